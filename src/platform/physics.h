#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/cell_grid.h"
#include "platform/compat.h"
#include "platform/components.h"
#include "platform/run_pool.h"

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

// A footprint as the contact rules read it: a box's half extents in bx and
// by, a circle's radius in r, the others zero, so that the sums the rules
// take need no choosing of what to add.
struct Reach {
  float x = 0, y = 0;
  float bx = 0, by = 0, r = 0;
  bool box = true;
  friend bool operator==(const Reach&, const Reach&) = default;
};
inline Reach reachOf(const Footprint& f) {
  const bool box = f.kind == ShapeKind::Box;
  return {f.x, f.y, box ? f.hx : 0.0f, box ? f.hy : 0.0f, box ? 0.0f : f.hx, box};
}

// v when above zero, else zero (a NaN too), without a branch.
inline float positivePart(float v) {
  return bitCast<float>(bitCast<std::uint32_t>(v) & (0u - std::uint32_t{v > 0.0f}));
}

// Two shapes overlap when they share a point: touching edges count, whatever
// the rounding. All three tests are worked out and one is taken: which one
// cannot be guessed, and a wrong guess costs more than the sums.
inline bool touches(const Reach& a, const Reach& b) {
  constexpr float kTouch = 1e-4f;
  const float dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
  const float hx = a.bx + b.bx, hy = a.by + b.by, r = a.r + b.r + kTouch;
  const bool boxes = (dx <= hx + kTouch) & (dy <= hy + kTouch);
  const bool circles = dx * dx + dy * dy <= r * r;
  // A box and a circle: the distance from the circle's centre to the nearest
  // point of the box.
  const float ex = positivePart(dx - hx), ey = positivePart(dy - hy);
  const bool mixed = ex * ex + ey * ey <= r * r;
  return (a.box & b.box & boxes) | ((a.box ^ b.box) & mixed) | (!a.box & !b.box & circles);
}
inline bool touches(const Footprint& a, const Footprint& b) { return touches(reachOf(a), reachOf(b)); }

// Finds which collider pairs touch and tells both sides when a contact begins,
// continues and ends.
//
// Colliders say when they change (they moved, were resized, enabled,
// deactivated, destroyed): a step reads those alone. Each live collider keeps
// a fat box, its own box grown by a margin and stretched the way it last
// moved, filed in a grid of cells (CellGrid); pairs whose fat boxes overlap
// are candidates, and each collider keeps its candidates in a run of one
// array.
// A step tests the candidates of the colliders that changed, and looks for
// new ones only around colliders that left their fat box, so a collider that
// stands still costs nothing. Continues go out from a list, in the pairs'
// order, of the touching pairs that a behaviour may hear.
class ContactSystem {
 public:
  // At most this many colliders at once: a candidate keeps its partner's
  // slot in the low bits of a word.
  static constexpr std::uint32_t kMaxColliders = 1u << 30;

  void add(Collider* c);
  // The collider may have changed: the next step reads it again.
  void touch(const Collider& c);
  // Its object, or an ancestor, moved: the next step takes its new place.
  void moved(const Collider& c);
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
    std::vector<std::uint64_t> keys;
    gatherTouching(keys);
    for (std::uint64_t k : keys) {
      const std::uint32_t a = firstOf(k), b = secondOf(k);
      f(*colliders_[a], *colliders_[b], (linkTo(a, b) & kLinkTrigger) != 0);
    }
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
    kRead = 128,    // more than its place changed: the next step reads the collider itself
  };
  // A candidate as one of its colliders keeps it: the partner's slot, and
  // the pair's state, the same on both sides.
  using Link = std::uint32_t;
  static constexpr Link kLinkTouching = 1u << 31;
  static constexpr Link kLinkTrigger = 1u << 30;
  static constexpr Link kLinkSlot = kLinkTrigger - 1;
  using Links = RunPool<Link, 16>;
  // A collider's candidates: links_[at, at + count), with room for `room`;
  // the first `later` are partners created after it, whose pairs it tests
  // when it changed.
  struct Run : Links::Span {
    std::uint32_t later = 0;
  };
  // What the candidate tests read of a collider.
  struct Proxy {
    Reach shape;  // as of its last change
    Box fat;
  };
  // Where a collider's size is read without a virtual call.
  struct Extents {
    const float* hx = nullptr;
    const float* hy = nullptr;
  };
  // The object's behaviours in component order.
  struct Listeners {
    std::vector<Behaviour*> list;
    bool current = false;
  };
  enum Phase : std::uint8_t { End, Begin, Stay };
  // A pair as events and lists name it: the earlier slot in the high half,
  // so that keys sort in the order events go out.
  static std::uint64_t keyOf(std::uint32_t a, std::uint32_t b) {
    return std::uint64_t{std::min(a, b)} << 32 | std::max(a, b);
  }
  static std::uint32_t firstOf(std::uint64_t key) { return static_cast<std::uint32_t>(key >> 32); }
  static std::uint32_t secondOf(std::uint64_t key) { return static_cast<std::uint32_t>(key); }
  struct Event {
    std::uint64_t key;
    std::uint8_t trigger;
    Phase phase;
  };
  void readChanges();
  void updateGrid();
  void findNewCandidates();
  void testCandidates();
  void changePair(Run& r, std::uint32_t k, std::uint32_t s, Link state, bool keep);
  void deliverEvents();
  void updateHeard();

  float margin() const;
  Box fatBoxOf(std::uint32_t slot, float dx, float dy) const;
  void bin(std::uint32_t slot);
  void unbin(std::uint32_t slot);
  // Bins every live collider again in cells of this size.
  void rebuildGrid(float cell);
  void consider(std::uint32_t p, std::uint32_t q);

  void addLink(std::uint32_t slot, Link l);
  void removeLink(Run& r, std::uint32_t k);
  void packLinks();
  // The runs in slot order, the order they are packed in.
  auto eachRun() {
    return [this](auto f) {
      for (Run& r : runs_) f(r);
    };
  }
  // The partner's link back to `slot`.
  Link& mirrorOf(std::uint32_t partner, std::uint32_t slot);
  Link linkTo(std::uint32_t a, std::uint32_t b) const;
  void dropMirror(std::uint32_t partner, std::uint32_t slot);
  // Ends every candidate of the slot; touching ones are told when `tell`.
  void dropLinks(std::uint32_t slot, bool tell);
  void gatherTouching(std::vector<std::uint64_t>& keys) const;
  void sortEvents();
  void dropEndedHeard();

  void deliverStays(bool trigger);
  void deliverPair(std::uint32_t a, std::uint32_t b, Phase phase, bool trigger);
  void deliverOne(std::uint32_t own, std::uint32_t other, Phase phase, bool trigger);
  const std::vector<Behaviour*>& listenersOf(std::uint32_t slot);
  bool heard(std::uint32_t slot) { return !(flags_[slot] & kSilent) && !listenersOf(slot).empty(); }
  template <class F>
  void forSlotsOf(const GameObject& o, F f);

  // One entry per collider in creation order: a collider's index is its slot.
  std::vector<Collider*> colliders_;
  std::vector<GameObject*> objects_;
  std::vector<Extents> extents_;
  std::vector<std::uint8_t> flags_;
  std::vector<Proxy> proxies_;
  std::vector<CellRange> cells_;  // the cells its fat box is binned in
  std::vector<Run> runs_;
  std::vector<std::uint32_t> mark_;  // the look that last met it
  std::vector<Listeners> listeners_;
  std::vector<std::uint32_t> dirty_;  // in the order they were touched
  // Where its object is, as told when it moved, and its offset as last read:
  // a collider that only moved is not read at all.
  struct Place {
    float x, y, offsetX, offsetY;
  };
  std::vector<Place> places_;

  // The fat boxes of colliders that are not large, by cell.
  CellGrid grid_;
  float cellChosenFor_ = 0;  // mean collider extent the cell size was chosen for
  double extentSum_ = 0;     // of the live colliders
  std::size_t live_ = 0;
  std::vector<std::uint32_t> largeSlots_;

  // The runs of candidates, packed in slot order.
  Links links_;
  std::size_t contacts_ = 0;
  std::uint32_t look_ = 0;  // numbers the looks, for mark_

  // Touching pairs of which one side has a behaviour, by key: the continues
  // that may be heard.
  std::vector<std::uint64_t> heard_, heardSpare_;
  bool heardStale_ = false;  // listeners changed: heard_ is gathered again

  // Work lists of one step, kept to reuse their room.
  std::vector<std::uint32_t> changed_;
  std::vector<std::uint32_t> refat_;
  std::vector<std::uint32_t> leftGrid_;
  std::vector<float> stepX_, stepY_;  // how far each refattened collider went
  std::vector<Event> events_;         // ends and begins, sorted by key
  std::vector<std::uint64_t> all_;    // every touching pair, when a handler made one heard
  bool delivering_ = false;
  // A behaviour joined an object in a touching pair while events went out:
  // the rest of the step's continues come from every touching pair.
  bool silenceBroken_ = false;
};

}  // namespace gf
