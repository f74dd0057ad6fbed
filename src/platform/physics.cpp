#include "platform/physics.h"

#include <bit>
#include <optional>

#include "platform/behaviour.h"

namespace gf {

namespace {
// Cells are about twice the mean collider. A fat box reaches a tenth of a
// cell past its collider and four steps further the way it last moved, so a
// collider walking straight leaves it every ten steps or so.
constexpr float kCellPerExtent = 2.0f;
constexpr float kMarginPerCell = 0.1f;
constexpr float kStepsAhead = 4.0f;
// A fat box over more cells than this is not binned: it is tested against
// every collider when it looks for candidates, and every look tests it.
constexpr std::int64_t kLargeCells = 256;
constexpr float kCellLimit = 1 << 30;

bool leaving(const Collider* c) { return c->removed() || c->object().destroyed(); }

bool overlap(const auto& a, const auto& b) {
  return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

// What a collider adds to the mean size the cells follow; nothing for one
// whose size is not a number.
double extentOf(const Footprint& f) {
  const double e = 2.0 * std::max(f.hx, f.hy);
  return std::isfinite(e) ? e : 0.0;
}

// Work lists get room for three times what a step can need at most when
// they grow, so that a scene settling after its first steps, and then a
// steady one, does not grow them again.
template <class T>
void reserveFor(std::vector<T>& v, std::size_t most) {
  if (v.capacity() < most) v.reserve(3 * most);
}
}  // namespace

Footprint footprintOf(const Collider& c) {
  const Vec3 p = c.center();
  return {c.shape(), p.x, p.y, c.halfX(), c.halfY()};
}

void Collider::changed() {
  if (contacts_) contacts_->touch(*this);
}

void ContactSystem::add(Collider* c) {
  c->contacts_ = this;
  c->slot_ = static_cast<std::uint32_t>(colliders_.size());
  colliders_.push_back(c);
  objects_.push_back(&c->object());
  Extents e;
  if (auto* box = dynamic_cast<BoxCollider*>(c)) e = {&box->half().x, &box->half().y};
  else if (auto* ball = dynamic_cast<SphereCollider*>(c)) e = {&ball->radius(), &ball->radius()};
  extents_.push_back(e);
  flags_.push_back(0);
  proxies_.push_back({{c->shape()}, {}});
  cells_.emplace_back();
  first_.push_back(kNone);
  mark_.push_back(0);
  listeners_.emplace_back();
  keyBits_ = std::max(1u, static_cast<unsigned>(std::bit_width(colliders_.size())));
  touch(*c);
}

void ContactSystem::touch(const Collider& c) {
  const std::uint32_t i = c.slot_;
  if (c.contacts_ != this || flags_[i] & kDirty) return;
  flags_[i] |= kDirty;
  dirty_.push_back(i);
}

template <class F>
void ContactSystem::forSlotsOf(const GameObject& o, F f) {
  for (const auto& c : o.components())
    if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->contacts_ == this) f(col->slot_);
}

void ContactSystem::touchColliders(const GameObject& o) {
  forSlotsOf(o, [this](std::uint32_t i) { touch(*colliders_[i]); });
}

void ContactSystem::listenersChanged(const GameObject& o, bool added) {
  forSlotsOf(o, [&](std::uint32_t i) {
    listeners_[i].current = false;
    flags_[i] &= ~kSilent;
    if (!added) return;  // a pair heard once may stay listed: delivery finds nobody
    bool touching = false;
    forEachPairOf(i, [&](std::uint32_t p) { touching = touching || pairs_[p].touching; });
    if (!touching) return;
    heardStale_ = true;
    if (delivering_) silenceBroken_ = true;
  });
}

template <class F>
void ContactSystem::forEachPairOf(std::uint32_t slot, F f) {
  for (std::uint32_t p = first_[slot]; p != kNone;) {
    const std::uint32_t next = pairs_[p].next[pairs_[p].a == slot ? 0 : 1];
    f(p);  // may unlink p
    p = next;
  }
}

std::uint32_t ContactSystem::link(std::uint32_t a, std::uint32_t b) {
  std::uint32_t id = freePair_;
  if (id != kNone) {
    freePair_ = pairs_[id].next[0];
  } else {
    id = static_cast<std::uint32_t>(pairs_.size());
    pairs_.emplace_back();
  }
  Pair& p = pairs_[id];
  p = {a, b, {first_[a], first_[b]}, {kNone, kNone}, 0, 0, 0};
  for (int side = 0; side < 2; ++side) {
    const std::uint32_t slot = side ? b : a;
    if (const std::uint32_t next = first_[slot]; next != kNone) pairs_[next].prev[pairs_[next].a == slot ? 0 : 1] = id;
    first_[slot] = id;
  }
  return id;
}

void ContactSystem::unlink(std::uint32_t id) {
  Pair& p = pairs_[id];
  for (int side = 0; side < 2; ++side) {
    const std::uint32_t slot = side ? p.b : p.a;
    const std::uint32_t prev = p.prev[side], next = p.next[side];
    if (prev != kNone) pairs_[prev].next[pairs_[prev].a == slot ? 0 : 1] = next;
    else first_[slot] = next;
    if (next != kNone) pairs_[next].prev[pairs_[next].a == slot ? 0 : 1] = prev;
  }
  p.a = kNone;
  p.next[0] = freePair_;
  freePair_ = id;
}

void ContactSystem::sortByKey(std::vector<std::uint32_t>& ids) const {
  std::sort(ids.begin(), ids.end(), [this](std::uint32_t x, std::uint32_t y) { return before(pairs_[x], pairs_[y]); });
}

void ContactSystem::step() {
  readChanges();
  updateGrid();
  findNewCandidates();
  testCandidates();
  deliverEvents();
}

// Reads the colliders that were touched: whether they take part, where they
// are, whether they left their fat box.
void ContactSystem::readChanges() {
  for (auto* list : {&changed_, &refat_, &leftGrid_}) {
    list->clear();
    reserveFor(*list, dirty_.size());
  }
  for (auto* list : {&stepX_, &stepY_}) {
    list->clear();
    reserveFor(*list, dirty_.size());
  }
  const float m = margin();
  for (std::uint32_t i : dirty_) {
    const std::uint8_t was = flags_[i] & ~kDirty;
    const Collider& c = *colliders_[i];
    const GameObject& o = *objects_[i];
    Proxy& p = proxies_[i];
    if (!c.enabled() || c.removed() || o.destroyed() || !o.activeInHierarchy()) {
      flags_[i] = was & ~kLive;
      if (!(was & kLive)) continue;
      extentSum_ -= extentOf(p.shape);
      if (--live_ == 0) extentSum_ = 0;
      if (was & kInGrid) leftGrid_.push_back(i);
      flags_[i] |= kChanged;
      changed_.push_back(i);
      continue;
    }
    // As footprintOf, without its virtual calls.
    Footprint f;
    f.kind = p.shape.kind;
    const Vec3 at = o.parent() ? o.position() : o.localPosition();
    const Vec3 offset = c.offset();
    f.x = at.x + offset.x;
    f.y = at.y + offset.y;
    const Extents& e = extents_[i];
    f.hx = e.hx ? *e.hx : c.halfX();
    f.hy = e.hy ? *e.hy : c.halfY();
    const std::uint8_t trigger = c.trigger() ? kTrigger : 0;
    const bool moved = !(was & kLive) || !(f == p.shape);
    if (!moved && trigger == (was & kTrigger)) {
      flags_[i] = was;
      continue;
    }
    if (moved) {
      const Box& b = p.fat;
      const bool inside = (was & kInGrid) && f.x - f.hx >= b.minX && f.x + f.hx <= b.maxX && f.y - f.hy >= b.minY &&
                          f.y + f.hy <= b.maxY;
      // A collider that shrank, or stopped, gets a fitting box again.
      const bool tooBig = b.maxX - b.minX > 2 * f.hx + 8 * m || b.maxY - b.minY > 2 * f.hy + 8 * m;
      if (!inside || tooBig) {
        refat_.push_back(i);
        stepX_.push_back(was & kLive ? f.x - p.shape.x : 0);
        stepY_.push_back(was & kLive ? f.y - p.shape.y : 0);
      }
      if (was & kLive) extentSum_ -= extentOf(p.shape);
      else ++live_;
      extentSum_ += extentOf(f);
      p.shape = f;
    }
    flags_[i] = static_cast<std::uint8_t>((was & ~kTrigger) | kLive | kChanged | trigger);
    changed_.push_back(i);
  }
  dirty_.clear();
}

float ContactSystem::margin() const { return kMarginPerCell * cell_ + 4e-4f; }

ContactSystem::Box ContactSystem::fatBoxOf(std::uint32_t slot, float dx, float dy) const {
  const Footprint& f = proxies_[slot].shape;
  const float m = margin();
  // Ahead by a few steps, but not past a few margins: a jump is no walk.
  const float ax = std::clamp(kStepsAhead * dx, -3 * m, 3 * m);
  const float ay = std::clamp(kStepsAhead * dy, -3 * m, 3 * m);
  return {f.x - f.hx - m + std::min(ax, 0.0f), f.y - f.hy - m + std::min(ay, 0.0f),
          f.x + f.hx + m + std::max(ax, 0.0f), f.y + f.hy + m + std::max(ay, 0.0f)};
}

std::int32_t ContactSystem::cellOf(float v) const {
  const float c = std::floor(v * perCell_);
  if (!(c > -kCellLimit)) return -static_cast<std::int32_t>(kCellLimit);  // NaN too
  return static_cast<std::int32_t>(std::min(c, kCellLimit));
}

ContactSystem::CellRange ContactSystem::cellsOf(const Box& b) const {
  return {cellOf(b.minX), cellOf(b.minY), cellOf(b.maxX), cellOf(b.maxY)};
}

std::size_t ContactSystem::homeOf(std::int32_t x, std::int32_t y) const {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  return h & (table_.size() - 1);
}

std::size_t ContactSystem::entryOf(std::int32_t x, std::int32_t y, std::uint32_t slot) const {
  std::size_t i = homeOf(x, y);
  while (table_[i].slot != slot || table_[i].x != x || table_[i].y != y) i = (i + 1) & (table_.size() - 1);
  return i;
}

void ContactSystem::insertEntry(const Entry& e) {
  std::size_t i = homeOf(e.x, e.y);
  while (table_[i].slot != kNone) i = (i + 1) & (table_.size() - 1);
  table_[i] = e;
  ++tableUsed_;
}

// Linear probing's deletion: later entries of the run move up into the gap
// unless their home lies after it.
void ContactSystem::eraseEntry(std::size_t gap) {
  const std::size_t mask = table_.size() - 1;
  for (std::size_t i = (gap + 1) & mask; table_[i].slot != kNone; i = (i + 1) & mask) {
    const std::size_t home = homeOf(table_[i].x, table_[i].y);
    if (((i - home) & mask) >= ((i - gap) & mask)) {
      table_[gap] = table_[i];
      gap = i;
    }
  }
  table_[gap].slot = kNone;
  --tableUsed_;
}

void ContactSystem::growTable(std::size_t size) {
  std::vector<Entry> old(std::max<std::size_t>(1024, size), Entry{0, 0, kNone, {}});
  old.swap(table_);
  tableUsed_ = 0;
  for (const Entry& e : old)
    if (e.slot != kNone) insertEntry(e);
}

void ContactSystem::updateGrid() {
  for (std::uint32_t i : leftGrid_) unbin(i);
  // The table is sized by the colliders, not by the cells they cover now,
  // so that a steady scene never grows it.
  if (table_.size() < 4 * live_) growTable(std::bit_ceil(8 * live_));
  const float mean = live_ ? static_cast<float>(extentSum_ / static_cast<double>(live_)) : 0.0f;
  const bool resize = cell_ == 0 ? !refat_.empty() : mean > 2 * cellChosenFor_ || mean < 0.5f * cellChosenFor_;
  if (resize) {
    // The cell size follows the colliders' sizes. Fat boxes stay valid; only
    // the bins change.
    cell_ = std::max(kCellPerExtent * mean, 1e-3f);
    perCell_ = 1 / cell_;
    cellChosenFor_ = mean;
    for (std::size_t k = 0; k < refat_.size(); ++k)
      proxies_[refat_[k]].fat = fatBoxOf(refat_[k], stepX_[k], stepY_[k]);
    rebuildGrid();
    return;
  }
  for (std::size_t k = 0; k < refat_.size(); ++k) {
    const std::uint32_t i = refat_[k];
    proxies_[i].fat = fatBoxOf(i, stepX_[k], stepY_[k]);
    if (flags_[i] & kInGrid) {
      const CellRange& r = cells_[i];
      if (!(flags_[i] & kLarge) && cellsOf(proxies_[i].fat) == r) {
        for (std::int32_t x = r.x0; x <= r.x1; ++x)
          for (std::int32_t y = r.y0; y <= r.y1; ++y) table_[entryOf(x, y, i)].fat = proxies_[i].fat;
        continue;
      }
      unbin(i);
    }
    bin(i);
  }
}

void ContactSystem::bin(std::uint32_t slot) {
  const CellRange r = cellsOf(proxies_[slot].fat);
  cells_[slot] = r;
  flags_[slot] |= kInGrid;
  if (r.count() > kLargeCells) {
    flags_[slot] |= kLarge;
    largeSlots_.push_back(slot);
    return;
  }
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t y = r.y0; y <= r.y1; ++y) {
      if (2 * (tableUsed_ + 1) > table_.size()) growTable(2 * table_.size());
      insertEntry({x, y, slot, proxies_[slot].fat});
    }
}

void ContactSystem::unbin(std::uint32_t slot) {
  const std::uint8_t was = flags_[slot];
  flags_[slot] &= ~(kInGrid | kLarge);
  if (was & kLarge) {
    largeSlots_.erase(std::find(largeSlots_.begin(), largeSlots_.end(), slot));
    return;
  }
  const CellRange& r = cells_[slot];
  for (std::int32_t x = r.x0; x <= r.x1; ++x)
    for (std::int32_t y = r.y0; y <= r.y1; ++y) eraseEntry(entryOf(x, y, slot));
}

void ContactSystem::rebuildGrid() {
  for (Entry& e : table_) e.slot = kNone;
  tableUsed_ = 0;
  largeSlots_.clear();
  for (std::uint32_t i = 0; i < flags_.size(); ++i) {
    flags_[i] &= ~(kInGrid | kLarge);
    if (flags_[i] & kLive) bin(i);
  }
}

// New candidates can only involve a collider whose fat box changed: each of
// those looks in the cells its new box covers. What it already pairs with is
// marked first, so a pair is listed once however many cells both boxes share.
void ContactSystem::findNewCandidates() {
  // The pool keeps room ahead, so that a steady scene does not grow it.
  reserveFor(pairs_, pairs_.size() + pairs_.size() / 4 + 64);
  for (std::uint32_t p : refat_) {
    if (++look_ == 0) {
      std::fill(mark_.begin(), mark_.end(), 0);
      look_ = 1;
    }
    mark_[p] = look_;
    forEachPairOf(p, [&](std::uint32_t id) { mark_[pairs_[id].a == p ? pairs_[id].b : pairs_[id].a] = look_; });
    const Box& a = proxies_[p].fat;
    if (flags_[p] & kLarge) {
      for (std::uint32_t q = 0; q < flags_.size(); ++q)
        if ((flags_[q] & kInGrid) && mark_[q] != look_ && overlap(a, proxies_[q].fat)) consider(p, q);
      continue;
    }
    const CellRange& r = cells_[p];
    const std::size_t mask = table_.size() - 1;
    for (std::int32_t x = r.x0; x <= r.x1; ++x)
      for (std::int32_t y = r.y0; y <= r.y1; ++y)
        for (std::size_t i = homeOf(x, y); table_[i].slot != kNone; i = (i + 1) & mask) {
          const Entry& e = table_[i];
          if (e.x == x && e.y == y && mark_[e.slot] != look_ && overlap(a, e.fat)) consider(p, e.slot);
        }
    for (std::uint32_t q : largeSlots_)
      if (mark_[q] != look_ && overlap(a, proxies_[q].fat)) consider(p, q);
  }
}

void ContactSystem::consider(std::uint32_t p, std::uint32_t q) {
  mark_[q] = look_;
  if (objects_[p] != objects_[q]) link(std::min(p, q), std::max(p, q));
}

// Tests the candidates of the colliders that changed, each pair once (by the
// earlier of its colliders when both changed), and gathers the step's ends
// and begins in the order they go out.
void ContactSystem::testCandidates() {
  events_.clear();
  const std::uint8_t* flags = flags_.data();
  const Proxy* proxies = proxies_.data();
  for (std::uint32_t s : changed_)
    forEachPairOf(s, [&](std::uint32_t id) {
      Pair& c = pairs_[id];
      const std::uint32_t other = c.a == s ? c.b : c.a;
      if ((flags[other] & kChanged) && other < s) return;
      const std::uint8_t fa = flags[c.a], fb = flags[c.b];
      bool keep = fa & fb & kLive;
      bool now = false;
      if (keep) {
        keep = overlap(proxies[c.a].fat, proxies[c.b].fat);
        now = keep && touches(proxies[c.a].shape, proxies[c.b].shape);
      }
      if (c.touching && !now) {
        events_.push_back({keyOf(c), c.a, c.b, kNone, c.trigger, End});
        --contacts_;
      } else if (now && !c.touching) {
        c.trigger = (fa | fb) & kTrigger ? 1 : 0;
        c.began = 1;
        events_.push_back({keyOf(c), c.a, c.b, id, c.trigger, Begin});
        ++contacts_;
      } else if (now) {
        c.trigger = (fa | fb) & kTrigger ? 1 : 0;
      }
      c.touching = now;
      if (!keep) unlink(id);
    });
  for (std::uint32_t s : changed_) flags_[s] &= ~kChanged;
  std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
}

void ContactSystem::dropUntouchedHeard() {
  std::erase_if(heard_, [this](std::uint32_t id) { return pairs_[id].a == kNone || !pairs_[id].touching; });
}

void ContactSystem::deliverEvents() {
  if (heardStale_) {
    // Listeners changed: every touching pair is looked at once.
    heardStale_ = false;
    heard_.clear();
    for (std::uint32_t i = 0; i < pairs_.size(); ++i) {
      const Pair& c = pairs_[i];
      if (c.a != kNone && c.touching && !c.began && (heard(c.a) || heard(c.b))) heard_.push_back(i);
    }
    sortByKey(heard_);
  } else {
    dropUntouchedHeard();
  }
  delivering_ = true;
  silenceBroken_ = false;
  all_.clear();
  for (bool trigger : {false, true}) {
    for (Phase phase : {End, Begin})
      for (const Event& e : events_)
        if (e.trigger == trigger && e.phase == phase) deliverPair(e.a, e.b, phase, trigger);
    deliverStays(trigger);
  }
  delivering_ = false;
  updateHeard();
}

// The pairs that began join the heard list, unless it is gathered again at
// the next step anyway.
void ContactSystem::updateHeard() {
  heardSpare_.clear();
  std::size_t from = 0;
  for (const Event& e : events_) {
    if (e.phase != Begin) continue;
    Pair& c = pairs_[e.pair];
    c.began = 0;
    if (heardStale_ || !(heard(c.a) || heard(c.b))) continue;
    // Both lists are in the pairs' order: merge.
    while (from < heard_.size() && before(pairs_[heard_[from]], c)) heardSpare_.push_back(heard_[from++]);
    heardSpare_.push_back(e.pair);
  }
  if (heardSpare_.empty()) return;
  heardSpare_.insert(heardSpare_.end(), heard_.begin() + static_cast<std::ptrdiff_t>(from), heard_.end());
  heard_.swap(heardSpare_);
}

// Continues go out from the heard list. Once a handler has given an object in
// a touching pair its first behaviour, the rest come from every touching pair.
void ContactSystem::deliverStays(bool trigger) {
  std::optional<Pair> told;
  for (std::size_t i = 0; i < heard_.size() && !silenceBroken_; ++i) {
    const Pair c = pairs_[heard_[i]];
    if (!c.touching || c.began || (c.trigger != 0) != trigger) continue;
    told = c;
    deliverPair(c.a, c.b, Stay, trigger);
  }
  if (!silenceBroken_) return;
  if (all_.empty()) {
    for (std::uint32_t i = 0; i < pairs_.size(); ++i)
      if (pairs_[i].a != kNone && pairs_[i].touching) all_.push_back(i);
    sortByKey(all_);
  }
  // Walk on after the last pair told.
  auto from = all_.begin();
  if (told)
    from = std::upper_bound(all_.begin(), all_.end(), *told,
                            [this](const Pair& t, std::uint32_t id) { return before(t, pairs_[id]); });
  for (std::size_t k = static_cast<std::size_t>(from - all_.begin()); k < all_.size(); ++k) {
    const Pair c = pairs_[all_[k]];
    if (c.touching && !c.began && (c.trigger != 0) == trigger) deliverPair(c.a, c.b, Stay, trigger);
  }
}

void ContactSystem::deliverPair(std::uint32_t a, std::uint32_t b, Phase phase, bool trigger) {
  deliverOne(a, b, phase, trigger);
  deliverOne(b, a, phase, trigger);
}

const std::vector<Behaviour*>& ContactSystem::listenersOf(std::uint32_t slot) {
  Listeners& l = listeners_[slot];
  if (!l.current) {
    l.list.clear();
    for (const auto& c : objects_[slot]->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) l.list.push_back(b);
    l.current = true;
    if (l.list.empty()) flags_[slot] |= kSilent;
  }
  return l.list;
}

void ContactSystem::deliverOne(std::uint32_t own, std::uint32_t other, Phase phase, bool trigger) {
  if (flags_[own] & kSilent) return;
  // Handlers may add components, and colliders; the ones there now hear it.
  const std::size_t count = listenersOf(own).size();
  if (count == 0) return;
  GameObject& self = *objects_[own];
  if (self.destroyed() || !self.activeInHierarchy()) return;
  const Contact c{*objects_[other], proxies_[other].shape.kind, *colliders_[other], *colliders_[own]};
  for (std::size_t k = 0; k < count; ++k) {
    Behaviour* b = listeners_[own].list[k];
    if (!b->isLive()) continue;
    switch (phase) {
      case Begin: trigger ? b->onTriggerBegin(c) : b->onContactBegin(c); break;
      case Stay: trigger ? b->onTriggerStay(c) : b->onContactStay(c); break;
      case End: trigger ? b->onTriggerEnd(c) : b->onContactEnd(c); break;
    }
  }
}

void ContactSystem::endPair(std::uint32_t id, std::vector<Event>* tell) {
  const Pair& c = pairs_[id];
  if (c.touching) {
    --contacts_;
    if (tell) tell->push_back({keyOf(c), c.a, c.b, kNone, c.trigger, End});
  }
  unlink(id);
}

// A collider leaves by being removed or its object destroyed, both of which
// touch it: the leaving ones are among the touched.
void ContactSystem::endContactsOfLeaving() {
  events_.clear();
  for (std::uint32_t i : dirty_)
    if (leaving(colliders_[i])) forEachPairOf(i, [this](std::uint32_t id) { endPair(id, &events_); });
  dropUntouchedHeard();
  std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
  for (bool trigger : {false, true})
    for (const Event& e : events_)
      if (e.trigger == trigger) deliverPair(e.a, e.b, End, trigger);
}

void ContactSystem::forgetLeaving() {
  std::vector<std::uint32_t> remap(colliders_.size(), kNone);  // slot -> new slot
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < colliders_.size(); ++i)
    if (!leaving(colliders_[i])) remap[i] = kept++;
  if (kept == colliders_.size()) return;
  for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
    if (remap[i] != kNone) continue;
    forEachPairOf(i, [this](std::uint32_t id) { endPair(id, nullptr); });
    if (flags_[i] & kInGrid) unbin(i);
    if (flags_[i] & kLive) {
      extentSum_ -= extentOf(proxies_[i].shape);
      if (--live_ == 0) extentSum_ = 0;
    }
    colliders_[i]->contacts_ = nullptr;  // it is freed next
  }
  dropUntouchedHeard();
  auto squeeze = [&](auto& v) {
    for (std::uint32_t i = 0; i < remap.size(); ++i)
      if (remap[i] != kNone && remap[i] != i) v[remap[i]] = std::move(v[i]);
    v.resize(kept);
  };
  squeeze(colliders_);
  squeeze(objects_);
  squeeze(extents_);
  squeeze(flags_);
  squeeze(proxies_);
  squeeze(cells_);
  squeeze(first_);
  squeeze(mark_);
  squeeze(listeners_);
  for (std::uint32_t i = 0; i < kept; ++i) colliders_[i]->slot_ = i;
  for (Pair& c : pairs_)
    if (c.a != kNone) {
      c.a = remap[c.a];
      c.b = remap[c.b];
    }
  for (Entry& e : table_)
    if (e.slot != kNone) e.slot = remap[e.slot];
  for (std::uint32_t& q : largeSlots_) q = remap[q];
  std::erase_if(dirty_, [&remap](std::uint32_t i) { return remap[i] == kNone; });
  for (std::uint32_t& i : dirty_) i = remap[i];
  keyBits_ = std::max(1u, static_cast<unsigned>(std::bit_width(colliders_.size())));
}

}  // namespace gf
