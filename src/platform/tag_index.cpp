/*
 * Keeps a list per tag of the objects active in the hierarchy, sorted by the place each was given
 * on joining the scene. adopted() has to come before the other calls for an object, since insert
 * and erase look its place up with at(), which throws when there is none.
 */
#include "platform/tag_index.h"

#include <algorithm>

#include "platform/object.h"

namespace gf {

void TagIndex::declare(std::string_view tag) { listOf(tag); }

// Room doubles, so that a scene of n objects reserves each list a few times
// as it loads, at most twice what it needs.
void TagIndex::adopted(const GameObject& o) {
  place_[&o] = next_++;
  if (place_.size() <= room_) return;
  // The first object makes the room 2, the third 6 and the seventh 14.
  room_ = 2 * place_.size();
  for (auto& [tag, list] : byTag_) list.reserve(room_);
}

std::vector<TagIndex::Entry>& TagIndex::listOf(std::string_view tag) {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) {
    it = byTag_.emplace(std::string(tag), std::vector<Entry>()).first;
    it->second.reserve(room_);
  }
  return it->second;
}

void TagIndex::activeChanged(GameObject& o) {
  if (o.activeInHierarchy()) insert(o, o.tag());
  else erase(o, o.tag());
}

void TagIndex::retagged(GameObject& o, std::string_view old) {
  if (!o.activeInHierarchy()) return;
  erase(o, old);
  insert(o, o.tag());
}

void TagIndex::forget(const GameObject& o) {
  if (o.activeInHierarchy()) erase(o, o.tag());
  place_.erase(&o);
}

void TagIndex::insert(GameObject& o, std::string_view tag) {
  const std::uint64_t place = place_.at(&o);
  auto& list = listOf(tag);
  auto at = std::lower_bound(list.begin(), list.end(), place, [](const Entry& e, std::uint64_t p) { return e.place < p; });
  list.insert(at, {place, &o});
}

void TagIndex::erase(const GameObject& o, std::string_view tag) {
  auto it = byTag_.find(tag);
  if (it == byTag_.end()) return;
  auto& list = it->second;
  const std::uint64_t place = place_.at(&o);
  auto at = std::lower_bound(list.begin(), list.end(), place, [](const Entry& e, std::uint64_t p) { return e.place < p; });
  // An object that is not in the list leaves it as it was: the search then ends on another entry
  // or at the end.
  if (at != list.end() && at->object == &o) list.erase(at);
}

}  // namespace gf
