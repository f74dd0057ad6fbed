// Box2D on the same collider sets as our contact step, in two ways:
// - its raw broad phase: a b2BroadPhase whose proxies move (MoveProxy) and
//   report the pairs that may be new (UpdatePairs), no more;
// - its contact path: a b2World of sensors, whose Step keeps every pair that
//   touches as we do; its solver's time (b2Profile) is left out.
// After measuring, each checks that Box2D and our step find the same pairs.
// Box2D grows its boxes (a fat margin, a skin on polygons), so its pairs are
// narrowed with our exact test before comparing.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <sstream>

#include "contact_scene.h"
#include "step_meter.h"

namespace gfbench {
namespace {

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

b2AABB boxOf(const ColliderSet& set, std::size_t i) {
  b2AABB b;
  b.lowerBound.Set(set.x(i) - set.body(i).hx, set.y(i) - set.body(i).hy);
  b.upperBound.Set(set.x(i) + set.body(i).hx, set.y(i) + set.body(i).hy);
  return b;
}

std::uint32_t indexOf(void* userData) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(userData)); }

// Skips the benchmark with what differs when Box2D's pairs are not ours.
void compare(benchmark::State& state, const ColliderSet& set, const Pairs& box2d) {
  const Pairs ours = ourPairs(set);
  if (ours == box2d) return;
  Pairs onlyOurs, onlyBox2d;
  std::set_difference(ours.begin(), ours.end(), box2d.begin(), box2d.end(), std::back_inserter(onlyOurs));
  std::set_difference(box2d.begin(), box2d.end(), ours.begin(), ours.end(), std::back_inserter(onlyBox2d));
  std::ostringstream m;
  m << "the pairs differ: " << onlyOurs.size() << " found by our step only, " << onlyBox2d.size()
    << " by Box2D only, of " << ours.size();
  state.SkipWithError(m.str().c_str());
}

struct PairCount {
  std::uint64_t pairs = 0;
  void AddPair(void*, void*) { ++pairs; }
};

void box2dBroadPhase(benchmark::State& state, float movingShare) {
  ColliderSet set(static_cast<int>(state.range(0)), movingShare);
  b2BroadPhase broadPhase;
  std::vector<std::int32_t> proxy;
  for (std::size_t i = 0; i < set.size(); ++i)
    proxy.push_back(broadPhase.CreateProxy(boxOf(set, i), reinterpret_cast<void*>(static_cast<std::uintptr_t>(i))));
  PairCount reported;
  auto step = [&] {
    for (std::uint32_t i : set.moving()) broadPhase.MoveProxy(proxy[i], boxOf(set, i), b2Vec2(set.dx(i), set.dy(i)));
    broadPhase.UpdatePairs(&reported);
  };
  broadPhase.UpdatePairs(&reported);
  for (int i = 0; i < kWarmSteps; ++i) {
    set.advance();
    step();
  }
  StepMeter meter(state);
  reported.pairs = 0;
  for (auto _ : state) {
    set.advance();
    meter.start();
    step();
    meter.stop();
  }
  meter.report();
  state.counters["reported/step"] = static_cast<double>(reported.pairs) / static_cast<double>(state.iterations());

  // Every proxy whose fat box reaches a collider's own box.
  struct Near {
    const b2BroadPhase* bp;
    std::uint32_t self;
    Pairs* out;
    bool QueryCallback(std::int32_t id) {
      out->emplace_back(self, indexOf(bp->GetUserData(id)));
      return true;
    }
  };
  Pairs candidates;
  for (std::uint32_t i = 0; i < set.size(); ++i) {
    Near near{&broadPhase, i, &candidates};
    broadPhase.Query(&near, boxOf(set, i));
  }
  std::erase_if(candidates, [](const auto& p) { return p.first == p.second; });
  compare(state, set, set.touchingAmong(std::move(candidates)));
}

void box2dContacts(benchmark::State& state, float movingShare) {
  ColliderSet set(static_cast<int>(state.range(0)), movingShare);
  b2World world(b2Vec2(0, 0));
  world.SetContinuousPhysics(false);  // sensors have no time of impact
  std::vector<b2Body*> bodies;
  for (std::size_t i = 0; i < set.size(); ++i) {
    const ColliderSet::Body& s = set.body(i);
    b2BodyDef def;
    def.type = b2_dynamicBody;  // only a pair with a dynamic body is tested
    def.position.Set(set.x(i), set.y(i));
    def.linearVelocity.Set(set.vx(i), set.vy(i));
    def.userData.pointer = i;
    b2Body* body = world.CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = s.hx;
    b2PolygonShape box;
    box.SetAsBox(s.hx, s.hy);
    b2FixtureDef fixture;
    fixture.shape = s.circle ? static_cast<b2Shape*>(&circle) : &box;
    fixture.isSensor = true;
    fixture.userData.pointer = i;
    body->CreateFixture(&fixture);
    bodies.push_back(body);
  }
  // Box2D moves the bodies itself, in its solver; the set follows the same
  // arithmetic, and turns are handed back as new velocities.
  auto turn = [&] {
    for (std::uint32_t i : set.turned()) bodies[i]->SetLinearVelocity(b2Vec2(set.vx(i), set.vy(i)));
  };
  for (int i = 0; i < kWarmSteps; ++i) {
    set.advance();
    world.Step(ColliderSet::kDt, 8, 3);
    turn();
  }
  StepMeter meter(state);
  for (auto _ : state) {
    set.advance();
    meter.start();
    world.Step(ColliderSet::kDt, 8, 3);
    const b2Profile& p = world.GetProfile();
    // The solver's share holds the broad phase's: keep that.
    meter.stop((p.step - p.solve + p.broadphase) / 1000.0);
    turn();
  }
  meter.report();

  std::size_t misplaced = 0;
  for (std::size_t i = 0; i < set.size(); ++i) {
    const b2Vec2 at = bodies[i]->GetPosition();
    misplaced += std::abs(at.x - set.x(i)) > 1e-4f || std::abs(at.y - set.y(i)) > 1e-4f;
  }
  if (misplaced) {
    state.SkipWithError((std::to_string(misplaced) + " bodies are not where the set has them").c_str());
    return;
  }
  Pairs candidates;
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
    candidates.emplace_back(c->GetFixtureA()->GetUserData().pointer, c->GetFixtureB()->GetUserData().pointer);
  state.counters["contacts"] = static_cast<double>(candidates.size());
  compare(state, set, set.touchingAmong(std::move(candidates)));
}

void BM_Box2DBroadPhase(benchmark::State& state) { box2dBroadPhase(state, 1.0f); }
void BM_Box2DContacts(benchmark::State& state) { box2dContacts(state, 1.0f); }
void BM_Box2DBroadPhaseStill(benchmark::State& state) { box2dBroadPhase(state, 0.1f); }
void BM_Box2DContactsStill(benchmark::State& state) { box2dContacts(state, 0.1f); }

}  // namespace

BENCHMARK(BM_Box2DBroadPhase)->Apply(contactSizes);
BENCHMARK(BM_Box2DContacts)->Apply(contactSizes);
BENCHMARK(BM_Box2DBroadPhaseStill)->Apply(contactSizes);
BENCHMARK(BM_Box2DContactsStill)->Apply(contactSizes);

}  // namespace gfbench
