#pragma once
#include <algorithm>
#include <cmath>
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

// Two footprints overlap when they share a point: touching edges count,
// whatever the rounding.
inline bool touches(const Footprint& a, const Footprint& b) {
  constexpr float kTouch = 1e-4f;
  const float dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box)
    return dx <= a.hx + b.hx + kTouch && dy <= a.hy + b.hy + kTouch;
  if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
    const float r = a.hx + b.hx + kTouch;
    return dx * dx + dy * dy <= r * r;
  }
  const Footprint& box = a.kind == ShapeKind::Box ? a : b;
  const Footprint& ball = a.kind == ShapeKind::Box ? b : a;
  // Distance from the circle's centre to the nearest point of the box.
  const float ex = std::max(0.0f, dx - box.hx), ey = std::max(0.0f, dy - box.hy);
  const float r = ball.hx + kTouch;
  return ex * ex + ey * ey <= r * r;
}

// Finds which collider pairs touch and tells both sides when a contact begins,
// continues and ends.
//
// Colliders say when they change (they moved, were resized, enabled,
// deactivated, destroyed): a step reads those alone. Each live collider keeps
// a fat box, its own box grown by a margin and stretched the way it last
// moved, binned in a spatial hash of cells; pairs whose fat boxes overlap are
// candidates, each listed with both of its colliders. A step tests the
// candidates of the colliders that changed, and looks for new ones only
// around colliders that left their fat box, so a collider that stands still
// costs nothing. Continues go out from a list, in the order of the pairs, of
// the touching pairs that a behaviour may hear.
class ContactSystem {
 public:
  void add(Collider* c);
  // The collider may have changed: the next step reads it again.
  void touch(const Collider& c);
  // The same for every collider of the object (it is being destroyed).
  void touchColliders(const GameObject& o);
  // A behaviour joined the object (`added`) or is leaving it: whom its
  // colliders' events reach is looked at again.
  void listenersChanged(const GameObject& o, bool added);
  // Runs one step: computes contacts from the current positions and delivers
  // events in the fixed order (solid before trigger; ends, begins, continues).
  void step();
  // Ends the contacts of colliders about to be freed (removed, or on a destroyed
  // object), telling the side that stays.
  void endContactsOfLeaving();
  // Forgets colliders about to be freed, and their contacts, without events.
  // Runs before removed components are freed.
  void forgetLeaving();
  const std::vector<Collider*>& colliders() const { return colliders_; }
  std::size_t contactCount() const { return contacts_; }
  // Calls f(a, b, trigger) for each pair in contact at the last step, in the
  // order their events go out within a kind (a created before b).
  template <class F>
  void forEachContact(F f) const {
    std::vector<std::uint32_t> touching;
    for (std::uint32_t i = 0; i < pairs_.size(); ++i)
      if (pairs_[i].a != kNone && pairs_[i].touching) touching.push_back(i);
    sortByKey(touching);
    for (std::uint32_t i : touching) f(*colliders_[pairs_[i].a], *colliders_[pairs_[i].b], pairs_[i].trigger != 0);
  }

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  enum Flag : std::uint8_t {
    kLive = 1,      // takes part in the contacts
    kTrigger = 2,
    kDirty = 4,     // in dirty_: read it at the next step
    kChanged = 8,   // its footprint, kind or part changed in this step: its candidates are tested
    kSilent = 16,   // its object has no behaviour (as of its listener list, which is current)
    kInGrid = 32,   // binned in the hash, or in largeSlots_
    kLarge = 64,    // too big to bin: kept in largeSlots_
  };
  struct Box {
    float minX, minY, maxX, maxY;
  };
  // What the candidate tests read of a collider.
  struct Proxy {
    Footprint shape;  // as of its last change
    Box fat;
  };
  // Where a collider's size is read without a virtual call.
  struct Extents {
    const float* hx = nullptr;
    const float* hy = nullptr;
  };
  struct CellRange {
    std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    friend bool operator==(const CellRange&, const CellRange&) = default;
    std::int64_t count() const { return (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1); }
  };
  // A candidate: two colliders whose fat boxes overlap. It is in a list of
  // each of its colliders: [0] in a's, [1] in b's.
  struct Pair {
    std::uint32_t a, b;  // slots, a created before b; a == kNone: free, next[0] links the free list
    std::uint32_t next[2], prev[2];
    std::uint8_t touching;
    std::uint8_t trigger;
    std::uint8_t began;  // touching since this step
  };
  // The object's behaviours in component order.
  struct Listeners {
    std::vector<Behaviour*> list;
    bool current = false;
  };
  enum Phase : std::uint8_t { End, Begin, Stay };
  struct Event {
    std::uint64_t key;
    std::uint32_t a, b;
    std::uint32_t pair;  // a begin's pair
    std::uint8_t trigger;
    Phase phase;
  };
  // A cell a collider's fat box covers, with the box, so that a look in the
  // cell reads one place. Entries of a cell lie in one run of the table.
  struct Entry {
    std::int32_t x, y;
    std::uint32_t slot;  // kNone: the entry is free
    Box fat;
  };

  void readChanges();
  void updateGrid();
  void findNewCandidates();
  void testCandidates();
  void deliverEvents();
  void updateHeard();

  std::uint64_t keyOf(std::uint32_t a, std::uint32_t b) const { return std::uint64_t{a} << keyBits_ | b; }
  std::uint64_t keyOf(const Pair& p) const { return keyOf(p.a, p.b); }
  // The order events go out in: by the earlier collider, then the later.
  static bool before(const Pair& p, const Pair& q) { return p.a != q.a ? p.a < q.a : p.b < q.b; }
  void sortByKey(std::vector<std::uint32_t>& pairs) const;
  float margin() const;
  Box fatBoxOf(std::uint32_t slot, float dx, float dy) const;
  CellRange cellsOf(const Box& b) const;
  std::int32_t cellOf(float v) const;
  std::size_t homeOf(std::int32_t x, std::int32_t y) const;
  std::size_t entryOf(std::int32_t x, std::int32_t y, std::uint32_t slot) const;
  void insertEntry(const Entry& e);
  void eraseEntry(std::size_t at);
  void bin(std::uint32_t slot);
  void unbin(std::uint32_t slot);
  void rebuildGrid();
  void growTable(std::size_t size);
  void consider(std::uint32_t p, std::uint32_t q);
  std::uint32_t link(std::uint32_t a, std::uint32_t b);
  void unlink(std::uint32_t pair);
  template <class F>
  void forEachPairOf(std::uint32_t slot, F f);
  void endPair(std::uint32_t pair, std::vector<Event>* tell);
  void deliverEnds(bool trigger);
  void deliverStays(bool trigger);
  void deliverPair(std::uint32_t a, std::uint32_t b, Phase phase, bool trigger);
  void deliverOne(std::uint32_t own, std::uint32_t other, Phase phase, bool trigger);
  const std::vector<Behaviour*>& listenersOf(std::uint32_t slot);
  bool heard(std::uint32_t slot) { return !listenersOf(slot).empty(); }
  void dropUntouchedHeard();
  template <class F>
  void forSlotsOf(const GameObject& o, F f);

  // One entry per collider in creation order: a collider's index is its slot.
  std::vector<Collider*> colliders_;
  std::vector<GameObject*> objects_;
  std::vector<Extents> extents_;
  std::vector<std::uint8_t> flags_;
  std::vector<Proxy> proxies_;
  std::vector<CellRange> cells_;      // the cells its fat box is binned in
  std::vector<std::uint32_t> first_;  // its first candidate
  std::vector<std::uint32_t> mark_;   // the look that last met it
  std::vector<Listeners> listeners_;
  std::vector<std::uint32_t> dirty_;  // in the order they were touched

  // Spatial hash of the fat boxes of colliders that are not large: open
  // addressing, linear probing, at most half full.
  float cell_ = 0;           // 0 until the first step with a live collider
  float perCell_ = 0;        // 1 / cell_
  float cellChosenFor_ = 0;  // mean collider extent the cell size was chosen for
  double extentSum_ = 0;     // of the live colliders
  std::size_t live_ = 0;
  std::vector<Entry> table_;
  std::size_t tableUsed_ = 0;
  std::vector<std::uint32_t> largeSlots_;

  std::vector<Pair> pairs_;
  std::uint32_t freePair_ = kNone;
  std::size_t contacts_ = 0;
  // Touching pairs of which one side has a behaviour, sorted by key: the
  // continues that may be heard.
  std::vector<std::uint32_t> heard_, heardSpare_;
  bool heardStale_ = false;  // listeners changed: heard_ is gathered again
  unsigned keyBits_ = 1;
  std::uint32_t look_ = 0;  // numbers the looks, for mark_

  // Work lists of one step, kept to reuse their room.
  std::vector<std::uint32_t> changed_;
  std::vector<std::uint32_t> refat_;
  std::vector<std::uint32_t> leftGrid_;
  std::vector<float> stepX_, stepY_;  // how far each refattened collider went
  std::vector<Event> events_;         // ends and begins, sorted by key
  std::vector<std::uint32_t> all_;    // every touching pair, sorted, when a handler made one heard
  bool delivering_ = false;
  // A behaviour joined an object with candidates while events went out: the
  // rest of the step's continues come from every touching pair.
  bool silenceBroken_ = false;
};

}  // namespace gf
