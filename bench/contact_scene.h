#pragma once
#include <unordered_map>

#include "collider_set.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/world.h"

namespace gfbench {

// Our engine holding a collider set: one object with one collider for each.
class ContactScene {
 public:
  explicit ContactScene(const ColliderSet& set);
  // Runs kWarmSteps steps of the set, moving and stepping.
  void warmUp(ColliderSet& set);
  // Puts the moving colliders' objects where the set has them now.
  void follow(const ColliderSet& set);
  gf::ContactSystem& contacts() { return world_.contacts(); }
  // The pairs in contact at the last step, as the set's indices.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs();

 private:
  gf::Log log_;
  gf::MemoryStoreBackend backend_;
  gf::Store store_{backend_, log_};
  gf::World world_{gf::WorldConfig{}, log_, store_};
  std::vector<gf::GameObject*> objects_;
  std::unordered_map<const gf::Collider*, std::uint32_t> index_;
};

// What our step finds on the set as it is now.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ourPairs(const ColliderSet& set);

}  // namespace gfbench
