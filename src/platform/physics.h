#pragma once
#include <cstdint>
#include <vector>

#include "platform/components.h"

namespace gf {

class Behaviour;
class GameObject;

// A collider's shape in the plane at one moment: what the contact rules test.
struct Footprint {
  ShapeKind kind = ShapeKind::Box;
  float x = 0, y = 0;    // centre
  float hx = 0, hy = 0;  // half extents; a circle's radius in both
  friend bool operator==(const Footprint&, const Footprint&) = default;
};
Footprint footprintOf(const Collider& c);
// Two footprints overlap when they share a point: touching edges count.
bool touches(const Footprint& a, const Footprint& b);

// Finds which collider pairs touch and tells both sides when a contact begins,
// continues and ends.
//
// Each live collider keeps a fat box, its own box grown by a margin, binned in
// a spatial hash. Pairs whose fat boxes overlap are candidates; a step tests
// only the candidates of colliders that moved, and looks for new candidates
// only around colliders that left their fat box, so the colliders that stand
// still cost one look each. Candidates are kept per collider, by creation
// order, which is the order the events go out in.
class ContactSystem {
 public:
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
  std::size_t contactCount() const { return contacts_; }
  // Calls f(a, b, trigger) for each pair in contact at the last step, in the
  // order their events go out within a kind (a created before b).
  template <class F>
  void forEachContact(F f) const {
    for (std::uint32_t p = 0; p < slots_.size(); ++p)
      for (std::uint32_t k = 0; k < slots_[p].candCount; ++k) {
        const Candidate& c = cands_[slots_[p].candBegin + k];
        if (c.touching) f(*colliders_[p], *colliders_[c.other], c.trigger != 0);
      }
  }

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  struct CellRange {
    std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    friend bool operator==(const CellRange&, const CellRange&) = default;
    std::int64_t count() const { return (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1); }
  };
  struct Box {
    float minX, minY, maxX, maxY;
  };
  // What the candidate test reads of a collider, packed together.
  struct Proxy {
    Footprint shape;
    Box fat{};
    bool live = false;
    bool moved = false;
    bool trigger = false;
    bool queried = false;  // looks for new candidates this step
  };
  // The rest of what a collider's slot holds.
  struct Slot {
    GameObject* object = nullptr;
    bool inGrid = false;
    bool large = false;  // too big to bin: kept in largeSlots_ instead
    bool silent = false;  // no listeners, as of the last look at the object
    CellRange cells;
    // Its candidate list in cands_: pairs with colliders created after it.
    std::uint32_t candBegin = 0, candCount = 0, candRoom = 0;
    // The object's behaviours in component order, and what they were built from.
    std::vector<Behaviour*> listeners;
    std::size_t listenersFrom = 0;
    std::uint64_t listenersAge = 0;
  };
  struct Candidate {
    std::uint32_t other;  // slot of the collider created later
    std::uint8_t touching;
    std::uint8_t trigger;
    std::uint8_t fresh;   // found this step, not tested yet
  };
  struct Event {
    std::uint32_t a, b;
  };
  enum Phase { End, Begin, Stay };
  // One spatial-hash entry: a cell a collider's fat box covers.
  struct Node {
    std::int32_t x, y;
    std::uint32_t slot;
    std::uint32_t next;
  };

  void updateProxies();
  void updateGrid();
  void findNewCandidates();
  void updateCandidates();
  void deliverEvents();

  float margin() const;
  Box fatBoxOf(const Footprint& f) const;
  CellRange cellsOf(const Box& b) const;
  std::int32_t cellOf(float v) const;
  void bin(std::uint32_t slot);
  void unbin(std::uint32_t slot);
  void rebuildGrid();
  void growBuckets();
  void consider(std::uint32_t p, std::uint32_t q);
  void addCandidate(std::uint32_t lo, std::uint32_t hi);
  void compactCandidates();
  void deliver(const std::vector<Event>& events, Phase phase, bool trigger);
  void deliverOne(std::uint32_t own, std::uint32_t other, Phase phase, bool trigger);
  const std::vector<Behaviour*>& listenersOf(std::uint32_t slot);
  template <class Leaving>
  void dropCandidates(Leaving leaving, std::vector<Event>* solidEnds, std::vector<Event>* triggerEnds);

  std::vector<Collider*> colliders_;  // creation order; a collider's index is its slot
  std::vector<Proxy> proxies_;
  std::vector<Slot> slots_;

  // Spatial hash of the fat boxes of colliders that are not large.
  float cell_ = 0;             // 0 until the first step with a live collider
  float cellBuiltFor_ = 0;     // mean collider extent the cell size was chosen for
  float meanExtent_ = 0;
  std::vector<std::uint32_t> buckets_;
  std::vector<Node> nodes_;
  std::uint32_t freeNode_ = kNone;
  std::size_t nodesInUse_ = 0;
  std::vector<std::uint32_t> largeSlots_;

  std::vector<Candidate> cands_;
  std::vector<Candidate> spareCands_;
  std::size_t abandonedRoom_ = 0;
  std::size_t contacts_ = 0;

  // Work lists of one step, kept to reuse their room.
  std::vector<std::uint32_t> refat_;
  std::vector<std::uint32_t> leftGrid_;
  std::vector<Event> events_[2][3];  // [trigger][phase]
  // Counts the times listener lists may have lost a component (each time
  // removed components are about to be freed).
  std::uint64_t listenersAge_ = 1;
  bool handlersRan_ = false;
};

}  // namespace gf
