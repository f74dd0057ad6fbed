#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gf {

class GameObject;

// The objects active in the hierarchy, by tag, in creation order (the order
// objects joined the scene, clones after what existed before them), so that
// lookups by tag need not scan every object.
//
// A tag's list can hold every object there is without growing: its room
// follows the number of objects as they are made, so that objects changing
// tags in play never grow one.
class TagIndex {
 public:
  // A tag objects may take later (a working state the game gives): its list
  // is made now, not when the first object takes it.
  void declare(std::string_view tag);
  // An object joined the scene: it takes the next place in creation order.
  void adopted(const GameObject& o);
  // The object became active in the hierarchy, or stopped being so.
  void activeChanged(GameObject& o);
  // The object's tag changed from `old`.
  void retagged(GameObject& o, std::string_view old);
  // The object is about to be freed.
  void forget(const GameObject& o);
  // Active objects with the tag, in creation order; destroyed ones until they are freed.
  template <class F>
  void forEach(std::string_view tag, F f) const {
    if (auto it = byTag_.find(tag); it != byTag_.end())
      for (const Entry& e : it->second)
        if (!f(*e.object)) return;
  }

 private:
  struct Entry {
    std::uint64_t place;
    GameObject* object;
  };
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void insert(GameObject& o, std::string_view tag);
  void erase(const GameObject& o, std::string_view tag);
  std::vector<Entry>& listOf(std::string_view tag);

  std::unordered_map<std::string, std::vector<Entry>, Hash, std::equal_to<>> byTag_;
  std::unordered_map<const GameObject*, std::uint64_t> place_;
  std::uint64_t next_ = 0;
  std::size_t room_ = 0;  // every list's capacity, at least the objects there are
};

}  // namespace gf
