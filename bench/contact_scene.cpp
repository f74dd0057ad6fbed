/*
 * Mirrors a collider set in an engine world, so that the contact step can run on it and its pairs
 * can be read back as set indices. Objects are made in index order: follow moves them by that
 * index, and pairs maps collider addresses back to it. Each step advances the set, then calls
 * follow, then steps the contacts.
 */
#include "contact_scene.h"

namespace gfbench {

ContactScene::ContactScene(const ColliderSet& set) {
  for (std::uint32_t i = 0; i < set.size(); ++i) {
    const ColliderSet::Body& s = set.body(i);
    gf::GameObject& o = world_.createObject("c" + std::to_string(i));
    o.setPosition({set.x(i), set.y(i), 0});
    gf::Collider* c;
    if (s.circle) {
      auto& sphere = world_.add<gf::SphereCollider>(o);
      sphere.setRadius(s.hx);
      c = &sphere;
    } else {
      auto& box = world_.add<gf::BoxCollider>(o);
      box.setHalf({s.hx, s.hy, 0});
      c = &box;
    }
    c->setTrigger(s.trigger);
    objects_.push_back(&o);
    index_[c] = i;
  }
}

void ContactScene::warmUp(ColliderSet& set) {
  for (int i = 0; i < kWarmSteps; ++i) {
    set.advance();
    follow(set);
    contacts().step();
  }
}

void ContactScene::follow(const ColliderSet& set) {
  for (std::uint32_t i : set.moving()) objects_[i]->setPosition({set.x(i), set.y(i), 0});
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> ContactScene::pairs() {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  world_.contacts().forEachContact([&](const gf::Collider& a, const gf::Collider& b, bool) {
    out.emplace_back(index_.at(&a), index_.at(&b));
  });
  return out;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> ourPairs(const ColliderSet& set) {
  // A fresh scene takes the set's current positions, so the result owes nothing to earlier steps.
  ContactScene scene(set);
  scene.contacts().step();
  auto pairs = scene.pairs();
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace gfbench
