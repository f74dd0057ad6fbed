// The contact step against the contact rules worked out over every pair, and
// the cases where handlers change the world while events go out.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "engine_fixture.h"
#include "platform/physics.h"

namespace gftest {
namespace {

struct Heard {
  std::uint64_t own, other;  // collider sequence numbers
  int phase;                 // 0 end, 1 begin, 2 continue
  bool trigger;
  friend bool operator==(const Heard&, const Heard&) = default;
};
std::vector<Heard>& heard() {
  static std::vector<Heard> h;
  return h;
}
std::ostream& operator<<(std::ostream& os, const Heard& h) {
  static const char* phases[] = {"end", "begin", "continue"};
  return os << h.own << (h.trigger ? " trigger " : " contact ") << phases[h.phase] << " with " << h.other;
}

// Writes down every contact event its object hears.
class Listener : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Listener>&) {}
  void onContactBegin(const gf::Contact& c) override { note(c, 1, false); }
  void onContactStay(const gf::Contact& c) override { note(c, 2, false); }
  void onContactEnd(const gf::Contact& c) override { note(c, 0, false); }
  void onTriggerBegin(const gf::Contact& c) override { note(c, 1, true); }
  void onTriggerStay(const gf::Contact& c) override { note(c, 2, true); }
  void onTriggerEnd(const gf::Contact& c) override { note(c, 0, true); }

 private:
  static void note(const gf::Contact& c, int phase, bool trigger) {
    heard().push_back({c.ownCollider.seq(), c.otherCollider.seq(), phase, trigger});
  }
};
GF_REGISTER(Listener, "ContactListener");

bool live(const gf::Collider* c) {
  const gf::GameObject& o = c->object();
  return c->enabled() && !c->removed() && !o.destroyed() && o.activeInHierarchy();
}
bool leaving(const gf::Collider* c) { return c->removed() || c->object().destroyed(); }

// The rules over all pairs: what each step should make every listener hear.
class Reference {
 public:
  void track(gf::GameObject& o) {
    for (const auto& c : o.components())
      if (auto* col = dynamic_cast<gf::Collider*>(c.get())) colliders_.push_back(col);
    for (auto* ch : o.children()) track(*ch);
    std::sort(colliders_.begin(), colliders_.end(), [](auto* a, auto* b) { return a->seq() < b->seq(); });
  }
  void step(std::vector<Heard>& out) {
    Pairs now;
    for (std::size_t i = 0; i < colliders_.size(); ++i)
      for (std::size_t j = i + 1; j < colliders_.size(); ++j) {
        gf::Collider* a = colliders_[i];
        gf::Collider* b = colliders_[j];
        if (live(a) && live(b) && &a->object() != &b->object() && gf::touches(gf::footprintOf(*a), gf::footprintOf(*b)))
          now[{a->seq(), b->seq()}] = {a, b, a->trigger || b->trigger};
      }
    for (bool t : {false, true}) {
      for (auto& [k, p] : pairs_)
        if (!now.count(k) && p.trigger == t) tell(out, p, 0);
      for (auto& [k, p] : now)
        if (!pairs_.count(k) && p.trigger == t) tell(out, p, 1);
      for (auto& [k, p] : now)
        if (pairs_.count(k) && p.trigger == t) tell(out, p, 2);
    }
    pairs_ = std::move(now);
  }
  void endOfFrame(std::vector<Heard>& out) {
    for (bool t : {false, true})
      for (auto& [k, p] : pairs_)
        if (p.trigger == t && (leaving(p.a) || leaving(p.b))) tell(out, p, 0);
    std::erase_if(pairs_, [](const auto& kv) { return leaving(kv.second.a) || leaving(kv.second.b); });
    std::erase_if(colliders_, leaving);
  }

 private:
  struct Pair {
    gf::Collider* a;
    gf::Collider* b;
    bool trigger;
  };
  using Pairs = std::map<std::pair<std::uint64_t, std::uint64_t>, Pair>;
  static void tell(std::vector<Heard>& out, const Pair& p, int phase) {
    for (auto [own, other] : {std::pair{p.a, p.b}, std::pair{p.b, p.a}}) {
      auto* l = own->object().get<Listener>();
      if (l && l->isLive()) out.push_back({own->seq(), other->seq(), phase, p.trigger});
    }
  }
  std::vector<gf::Collider*> colliders_;
  Pairs pairs_;
};

// A kind of scene and of what happens to it between frames; probabilities
// are per object and frame.
struct Mix {
  const char* name;
  int objects;
  float side;              // objects start in [0, side)²
  float minHalf, maxHalf;  // collider sizes
  float giants;            // share of colliders a third of the scene wide
  float move, stepSize;    // how often and how far an object moves
  float jump;              // moves anywhere in the scene instead
  float still;             // share of objects that never move
  float churn;             // enable, activate, retag as trigger, resize
  float birth, death;      // created or cloned; destroyed or collider removed
  bool lattice;            // integer places, unit sizes, whole steps: equal edges
  int frames;
};

void PrintTo(const Mix& m, std::ostream* os) { *os << m.name; }

class Randomized : public ::testing::TestWithParam<Mix> {};

TEST_P(Randomized, EveryStepHearsWhatThePairwiseRulesSay) {
  const Mix& mix = GetParam();
  TestWorld t;
  gf::World& w = t.w();
  std::mt19937 rng(7);
  auto u = [&] { return static_cast<float>(rng() >> 8) / 16777216.0f; };
  auto pick = [&](float lo, float hi) { return lo + (hi - lo) * u(); };
  auto whole = [&](float lo, float hi) { return std::floor(pick(lo, hi)); };
  auto size = [&] {
    if (mix.lattice) return 0.5f;
    const float r = u();
    if (r < mix.giants) return pick(mix.side * 0.1f, mix.side * 0.3f);  // spans many cells
    if (r < mix.giants + 0.05f) return pick(0.0f, 0.01f);              // a speck
    return pick(mix.minHalf, mix.maxHalf);
  };
  auto place = [&] {
    return mix.lattice ? gf::Vec3{whole(0, mix.side), whole(0, mix.side), 0} : gf::Vec3{pick(0, mix.side), pick(0, mix.side), 0};
  };

  Reference ref;
  std::vector<std::uint64_t> objects;  // ids: destroyed ones are freed at the end of a frame
  std::vector<bool> still;
  auto addCollider = [&](gf::GameObject& o, gf::Vec3 offset) {
    gf::Collider* c;
    if (u() < 0.35f) {
      auto& s = w.add<gf::SphereCollider>(o);
      s.radius = size();
      c = &s;
    } else {
      auto& b = w.add<gf::BoxCollider>(o);
      b.half = {size(), mix.lattice ? 0.5f : size(), 0};
      c = &b;
    }
    c->offset = offset;
    c->trigger = u() < 0.1f;
  };
  auto create = [&] {
    gf::GameObject* parent = !objects.empty() && u() < 0.15f ? w.resolve(objects[rng() % objects.size()]) : nullptr;
    auto& o = w.createObject("o", parent && !parent->destroyed() ? parent : nullptr);
    o.setPosition(place());
    if (u() < 0.8f) w.add<Listener>(o);  // the others hear nothing
    addCollider(o, {});
    if (!mix.lattice && u() < 0.1f) addCollider(o, {pick(-0.5f, 0.5f), pick(-0.5f, 0.5f), 0});
    ref.track(o);
    objects.push_back(o.id());
    still.push_back(u() < mix.still);
  };
  for (int i = 0; i < mix.objects; ++i) create();

  std::vector<Heard> expected;
  for (int frame = 0; frame < mix.frames; ++frame) {
    const std::size_t count = objects.size();
    for (std::size_t i = 0; i < count; ++i) {
      gf::GameObject& o = *w.resolve(objects[i]);
      if (o.destroyed()) continue;
      if (!still[i] && u() < mix.move) {
        gf::Vec3 p = o.position();
        if (u() < mix.jump) p = place();
        else if (mix.lattice) p = p + gf::Vec3{whole(-1, 2), whole(-1, 2), 0};
        else p = p + gf::Vec3{pick(-mix.stepSize, mix.stepSize), pick(-mix.stepSize, mix.stepSize), 0};
        o.setPosition(p);
      }
      if (u() < mix.churn) {
        auto* c = o.get<gf::Collider>();
        switch (rng() % 6) {
          case 0: if (c) c->setEnabled(!c->enabled()); break;
          case 1: o.setActive(!o.activeSelf()); break;
          case 2: if (c) c->trigger = !c->trigger; break;
          case 3:
            if (auto* b = o.get<gf::BoxCollider>()) b->half = {size(), size(), 0};
            else if (auto* s = o.get<gf::SphereCollider>()) s->radius = size();
            break;
          case 4: if (c) c->offset = {pick(-1, 1), pick(-1, 1), 0}; break;
          case 5:
            if (auto* l = o.get<Listener>()) l->setEnabled(!l->enabled());
            break;
        }
      }
      if (u() < mix.death) {
        if (u() < 0.7f) w.destroy(&o);
        else if (auto* c = o.get<gf::Collider>()) w.removeComponent(c);
      }
      if (u() < mix.birth) {
        if (u() < 0.5f) {
          create();
        } else if (gf::GameObject* c = w.clone(o, place(), 0)) {
          ref.track(*c);
          objects.push_back(c->id());
          still.push_back(still[i]);
        }
      }
    }

    // Nothing changes during the frame: the listeners only listen.
    expected.clear();
    ref.step(expected);
    ref.endOfFrame(expected);
    heard().clear();
    w.frame(1.0f / 60.0f);
    ASSERT_EQ(heard(), expected) << mix.name << ", frame " << frame;
    for (std::size_t i = 0; i < objects.size(); ++i)
      if (!w.resolve(objects[i])) {
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
        still.erase(still.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, Randomized,
    ::testing::Values(
        //   name            objs side  half         giants move  step   jump   still churn  birth   death  lattice frames
        Mix{"crowd",          300, 18, 0.2f, 0.6f,   0.03f, 1.0f, 0.05f, 0.01f, 0.0f, 0.0f,  0.0f,   0.0f,   false, 120},
        Mix{"floor",          300, 20, 0.2f, 0.5f,   0.03f, 1.0f, 0.08f, 0.02f, 0.9f, 0.0f,  0.0f,   0.0f,   false, 120},
        Mix{"churn",          150, 12, 0.1f, 0.8f,   0.03f, 0.5f, 0.3f,  0.05f, 0.3f, 0.05f, 0.01f,  0.01f,  false, 200},
        Mix{"equal edges",    200, 14, 0.5f, 0.5f,   0.0f,  0.3f, 1.0f,  0.02f, 0.5f, 0.02f, 0.005f, 0.005f, true,  150},
        Mix{"sparse, jumpy",   80, 60, 0.1f, 2.0f,   0.03f, 1.0f, 1.0f,  0.2f,  0.0f, 0.02f, 0.0f,   0.0f,   false, 120},
        Mix{"specks, giants", 400, 30, 0.02f, 0.06f, 0.01f, 1.0f, 0.05f, 0.02f, 0.3f, 0.02f, 0.005f, 0.005f, false, 150}),
    [](const auto& param) {
      std::string n = param.param.name;
      std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return n;
    });

// On its first contact begin (or continue) with `target`, does one thing to
// the object `subject`.
class Meddler : public gf::Behaviour {
 public:
  std::string target, action, subject;
  bool onContinue = false;
  gf::World* world = nullptr;  // a test's meddler may do what behaviours may not
  static void bind(gf::ClassBinder<Meddler>&) {}
  void onContactBegin(const gf::Contact& c) override {
    if (!onContinue) meddle(c);
  }
  void onContactStay(const gf::Contact& c) override {
    if (onContinue) meddle(c);
  }

 private:
  void meddle(const gf::Contact& c) {
    if (done_ || c.other.name() != target) return;
    done_ = true;
    gf::World& w = *world;
    gf::GameObject* s = w.findAny(subject);
    if (action == "destroy") {
      w.destroy(s);
    } else if (action == "deactivate") {
      s->setActive(false);
    } else if (action == "disable") {
      s->get<gf::Collider>()->setEnabled(false);
    } else if (action == "listen") {
      w.add<Probe>(*s).label = s->name();
    } else if (action == "clone") {
      gf::GameObject* copy = w.clone(*s, self().position(), 0);
      copy->setName("Copy");
      copy->get<Probe>()->label = "Copy";
    }
  }
  bool done_ = false;
};
GF_REGISTER(Meddler, "Meddler");

struct Meddling {
  const char* name;
  const char* action;
  const char* subject;
  bool onContinue;
  std::vector<std::string> first, second;  // contact events of two frames
};

void PrintTo(const Meddling& m, std::ostream* os) { *os << m.name; }

class HandlersChangeTheWorld : public ::testing::TestWithParam<Meddling> {};

// Boxes A, B, C, D, F in a row, each touching its neighbours (A and C by
// their edges); D and F have no behaviour, E stands far off. A's first begin
// (or continue) with B does the case's thing while the step's events go out.
TEST_P(HandlersChangeTheWorld, LaterEventsOfTheStepSeeTheChange) {
  const Meddling& m = GetParam();
  TestWorld t;
  gf::World& w = t.w();
  for (auto [name, x] : {std::pair{"A", 0.0f}, {"B", 0.5f}, {"C", 1.0f}, {"D", 1.4f}, {"E", 50.0f}, {"F", 1.8f}}) {
    auto& o = w.createObject(name);
    o.setPosition({x, 0, 0});
    if (std::string(name) != "D" && std::string(name) != "F") w.add<Probe>(o).label = name;
    w.add<gf::BoxCollider>(o).half = {0.5f, 0.5f, 0};
  }
  auto& meddler = w.add<Meddler>(t.obj("A"));
  meddler.world = &w;
  meddler.target = "B";
  meddler.action = m.action;
  meddler.subject = m.subject;
  meddler.onContinue = m.onContinue;
  auto contactEvents = [] {
    std::vector<std::string> out;
    for (const auto& e : trace())
      if (e.find(" begin ") != std::string::npos || e.find(" stay ") != std::string::npos ||
          e.find(" end ") != std::string::npos)
        out.push_back(e);
    trace().clear();
    return out;
  };
  t.frames(1);
  EXPECT_EQ(contactEvents(), m.first) << m.name;
  t.frames(1);
  EXPECT_EQ(contactEvents(), m.second) << m.name;
}

INSTANTIATE_TEST_SUITE_P(
    Meddlings, HandlersChangeTheWorld,
    ::testing::Values(
        Meddling{"nothing", "nothing", "A", false,
                 {"A begin B box", "B begin A box", "A begin C box", "C begin A box", "B begin C box", "C begin B box",
                  "B begin D box", "C begin D box", "C begin F box"},
                 {"A stay B", "B stay A", "A stay C", "C stay A", "B stay C", "C stay B", "B stay D", "C stay D",
                  "C stay F"}},
        // C hears nothing more; the survivors hear its pairs end at the end of the frame.
        Meddling{"destroy", "destroy", "C", false,
                 {"A begin B box", "B begin A box", "A begin C box", "B begin C box", "B begin D box", "A end C",
                  "B end C"},
                 {"A stay B", "B stay A", "B stay D"}},
        // C hears nothing more; its pairs end at the next step.
        Meddling{"deactivate", "deactivate", "C", false,
                 {"A begin B box", "B begin A box", "A begin C box", "B begin C box", "B begin D box"},
                 {"A end C", "B end C", "A stay B", "B stay A", "B stay D"}},
        // C's object is still active: it hears this step out, and its pairs end at the next.
        Meddling{"disable", "disable", "C", false,
                 {"A begin B box", "B begin A box", "A begin C box", "C begin A box", "B begin C box", "C begin B box",
                  "B begin D box", "C begin D box", "C begin F box"},
                 {"A end C", "C end A", "B end C", "C end B", "C end D", "C end F", "A stay B", "B stay A",
                  "B stay D"}},
        // A behaviour added to D hears D's later events of the same step,
        // even the pair with F, which no one would have heard.
        Meddling{"listen", "listen", "D", false,
                 {"A begin B box", "B begin A box", "A begin C box", "C begin A box", "B begin C box", "C begin B box",
                  "B begin D box", "D begin B box", "C begin D box", "D begin C box", "C begin F box",
                  "D begin F box"},
                 {"A stay B", "B stay A", "A stay C", "C stay A", "B stay C", "C stay B", "B stay D", "D stay B",
                  "C stay D", "D stay C", "C stay F", "D stay F"}},
        Meddling{"listen_while_continuing", "listen", "D", true,
                 {"A begin B box", "B begin A box", "A begin C box", "C begin A box", "B begin C box", "C begin B box",
                  "B begin D box", "C begin D box", "C begin F box"},
                 {"A stay B", "B stay A", "A stay C", "C stay A", "B stay C", "C stay B", "B stay D", "D stay B",
                  "C stay D", "D stay C", "C stay F", "D stay F"}},
        // A clone made on A takes part from the next step, its pairs after the
        // older ones of the same collider.
        Meddling{"clone", "clone", "E", false,
                 {"A begin B box", "B begin A box", "A begin C box", "C begin A box", "B begin C box", "C begin B box",
                  "B begin D box", "C begin D box", "C begin F box"},
                 {"A begin Copy box", "Copy begin A box", "B begin Copy box", "Copy begin B box", "C begin Copy box",
                  "Copy begin C box", "A stay B", "B stay A", "A stay C", "C stay A", "B stay C", "C stay B",
                  "B stay D", "C stay D", "C stay F"}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ContactStep, SceneLoadDropsPairsWithoutEvents) {
  TestWorld t("engine_contacts");
  t.obj("Ball").setPosition({0.5f, 0, 0});
  t.frames(1);
  ASSERT_NE(std::find(trace().begin(), trace().end(), "Box begin Ball sphere"), trace().end());
  trace().clear();
  t.w().loadSceneNow("engine_contacts");
  t.frames(1);
  for (const auto& e : trace()) EXPECT_EQ(e.find(" end "), std::string::npos) << e;
  EXPECT_EQ(t.w().contacts().contactCount(), 0u);
}

}  // namespace
}  // namespace gftest
