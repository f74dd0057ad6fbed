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
// Each live collider keeps a fat box, its own box grown by a margin and
// stretched the way it last moved, binned in a spatial hash of cells. Pairs
// whose fat boxes overlap are candidates. A step tests only the candidates of
// colliders that moved, and looks for new candidates only around colliders
// that left their fat box, so a collider that stands still costs one look.
// Candidates are kept in one array by the creation order of their colliders,
// the order events go out in; a step merges the new ones in.
class ContactSystem {
 public:
  void add(Collider* c);
  // A behaviour joined some object: listener lists are looked at again.
  void listenerAdded() { ++listenersAge_; }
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
    for (const Candidate& c : cands_)
      if (c.touching) f(*colliders_[c.a], *colliders_[c.b], c.trigger != 0);
  }

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  enum Flag : std::uint8_t {
    kLive = 1,      // takes part in this step
    kMoved = 2,     // its footprint changed since the last step, or it just came
    kTrigger = 4,
    kQueried = 8,   // its fat box changed: it looks for new candidates
    kSilent = 16,   // its object has no behaviour (kept while no behaviour is added)
    kInGrid = 32,   // binned in the hash, or in largeSlots_
    kLarge = 64,    // too big to bin: kept in largeSlots_
  };
  struct Box {
    float minX, minY, maxX, maxY;
  };
  // What the candidate tests read of a collider.
  struct Proxy {
    Footprint shape;  // at the last step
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
  struct Candidate {
    std::uint32_t a, b;  // slots, a created before b
    std::uint8_t touching;
    std::uint8_t trigger;
    std::uint8_t began;  // touching since this step
  };
  // The object's behaviours in component order, as of listenersAge_ = age.
  struct Listeners {
    std::vector<Behaviour*> list;
    std::uint64_t age = 0;
  };
  enum Phase : std::uint8_t { End, Begin, Stay };
  struct Event {
    std::uint32_t a, b;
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

  void updateProxies();
  void updateGrid();
  void findNewCandidates();
  void updateCandidates();
  void deliverEvents();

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
  void sortFound();
  void deliverStays(bool trigger);
  void deliverPair(std::uint32_t a, std::uint32_t b, Phase phase, bool trigger);
  void deliverOne(std::uint32_t own, std::uint32_t other, Phase phase, bool trigger);
  const std::vector<Behaviour*>& listenersOf(std::uint32_t slot);
  template <class Leaving>
  void dropCandidates(Leaving leaving, bool tell);

  // One entry per collider in creation order: a collider's index is its slot.
  std::vector<Collider*> colliders_;
  std::vector<GameObject*> objects_;
  std::vector<Extents> extents_;
  std::vector<std::uint8_t> flags_;
  std::vector<Proxy> proxies_;
  std::vector<CellRange> cells_;  // the cells its fat box is binned in
  std::vector<Listeners> listeners_;

  // Spatial hash of the fat boxes of colliders that are not large: open
  // addressing, linear probing, at most half full.
  float cell_ = 0;           // 0 until the first step with a live collider
  float perCell_ = 0;        // 1 / cell_
  float cellChosenFor_ = 0;  // mean collider extent the cell size was chosen for
  float meanExtent_ = 0;
  std::size_t live_ = 0;  // live colliders at this step
  std::vector<Entry> table_;
  std::size_t tableUsed_ = 0;
  std::vector<std::uint32_t> largeSlots_;

  std::vector<Candidate> cands_;  // sorted by (a, b)
  std::vector<Candidate> merged_;
  std::size_t contacts_ = 0;

  // Work lists of one step, kept to reuse their room.
  std::vector<std::uint32_t> refat_;
  std::vector<std::uint32_t> leftGrid_;
  std::vector<float> stepX_, stepY_;  // how far each refattened collider went
  // Pairs this step's looks found, as keys a << keyBits_ | b, sorted.
  std::vector<std::uint64_t> found_, foundSpare_;
  unsigned keyBits_ = 0;
  std::vector<Event> events_;  // in creation order; continues nobody hears are only counted
  std::size_t unheardStays_[2] = {0, 0};
  // Changes whenever a listener list may have changed: a behaviour added, or
  // removed components about to be freed.
  std::uint64_t listenersAge_ = 1;
  std::uint64_t silentAge_ = 0;  // the age the kSilent flags hold for
  bool handlersRan_ = false;
};

}  // namespace gf
