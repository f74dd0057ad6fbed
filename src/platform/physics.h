#pragma once
#include <cstdint>
#include <vector>

namespace gf {

class Collider;
class World;
class GameObject;

// Finds which collider pairs touch and tells both sides when a contact begins,
// continues and ends. A uniform grid keeps the cost close to linear.
class ContactSystem {
 public:
  explicit ContactSystem(World& world) : world_(world) {}
  void add(Collider* c);
  // Runs one step: computes contacts from the current positions and delivers
  // events in the fixed order (solid before trigger; ends, begins, continues).
  void step();
  // Ends the contacts of colliders about to be freed (removed, or on a destroyed
  // object), telling the side that stays.
  void endContactsOfLeaving();
  // Forgets colliders about to be freed, and their contacts, without events.
  void forgetLeaving();
  const std::vector<Collider*>& colliders() const { return colliders_; }
  std::size_t contactCount() const { return pairs_.size(); }

 private:
  struct Entry {
    float minX, maxX, minY, maxY;
    bool live;
  };
  struct Pair {
    std::uint64_t key;  // lower collider seq in the high half
    Collider* a;
    Collider* b;
    bool trigger;
    friend bool operator<(const Pair& l, const Pair& r) { return l.key < r.key; }
  };
  enum class Phase { Begin, Stay, End };
  void finishStep();
  void deliver(const std::vector<Pair>& pairs, Phase phase, bool trigger);
  void deliverOne(Collider& own, Collider& other, Phase phase, bool trigger);

  World& world_;
  std::vector<Collider*> colliders_;   // creation order
  struct CellEntry {
    std::uint64_t cell;
    std::uint32_t index;
  };
  std::vector<CellEntry> cells_;
  std::vector<Entry> entries_;
  std::vector<Pair> pairs_;            // touching at the last step, sorted by key
  std::vector<Pair> current_;
};

}  // namespace gf
