#include "platform/physics.h"

#include <bit>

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

void ContactSystem::add(Collider* c) {
  colliders_.push_back(c);
  objects_.push_back(&c->object());
  Extents e;
  if (auto* box = dynamic_cast<BoxCollider*>(c)) e = {&box->half.x, &box->half.y};
  else if (auto* ball = dynamic_cast<SphereCollider*>(c)) e = {&ball->radius, &ball->radius};
  extents_.push_back(e);
  flags_.push_back(0);
  proxies_.push_back({{c->shape()}, {}});
  cells_.emplace_back();
  listeners_.emplace_back();
}

void ContactSystem::step() {
  updateProxies();
  updateGrid();
  findNewCandidates();
  sortFound();
  updateCandidates();
  deliverEvents();
}

// Reads every collider once: whether it takes part, where it is, whether it
// left its fat box.
void ContactSystem::updateProxies() {
  for (auto* list : {&refat_, &leftGrid_}) {
    list->clear();
    reserveFor(*list, colliders_.size());
  }
  for (auto* list : {&stepX_, &stepY_}) {
    list->clear();
    reserveFor(*list, colliders_.size());
  }
  if (silentAge_ != listenersAge_) {
    for (std::uint8_t& f : flags_) f &= ~kSilent;
    silentAge_ = listenersAge_;
  }
  const float m = margin();
  double extent = 0;
  std::size_t live = 0;
  for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
    const Collider& c = *colliders_[i];
    const GameObject& o = *objects_[i];
    const std::uint8_t was = flags_[i];
    const std::uint8_t kept = was & (kSilent | kInGrid | kLarge);
    if (!c.enabled() || c.removed() || o.destroyed() || !o.activeInHierarchy()) {
      flags_[i] = kept;
      if (was & kInGrid) leftGrid_.push_back(i);
      continue;
    }
    Proxy& p = proxies_[i];
    // As footprintOf, without its virtual calls.
    Footprint f;
    f.kind = p.shape.kind;
    const Vec3 at = o.parent() ? o.position() : o.localPosition();
    f.x = at.x + c.offset.x;
    f.y = at.y + c.offset.y;
    const Extents& e = extents_[i];
    f.hx = e.hx ? *e.hx : c.halfX();
    f.hy = e.hy ? *e.hy : c.halfY();
    const bool moved = !(was & kLive) || !(f == p.shape);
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
      p.shape = f;
    }
    flags_[i] = static_cast<std::uint8_t>(kept | kLive | (moved ? kMoved : 0) | (c.trigger ? kTrigger : 0));
    extent += 2.0 * std::max(f.hx, f.hy);
    ++live;
  }
  meanExtent_ = live ? static_cast<float>(extent / static_cast<double>(live)) : 0.0f;
  live_ = live;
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
  const bool resize = cell_ == 0 ? !refat_.empty()
                                  : meanExtent_ > 2 * cellChosenFor_ || meanExtent_ < 0.5f * cellChosenFor_;
  if (resize) {
    // The cell size follows the colliders' sizes. Fat boxes stay valid; only
    // the bins change.
    cell_ = std::max(kCellPerExtent * meanExtent_, 1e-3f);
    perCell_ = 1 / cell_;
    cellChosenFor_ = meanExtent_;
    for (std::size_t k = 0; k < refat_.size(); ++k)
      proxies_[refat_[k]].fat = fatBoxOf(refat_[k], stepX_[k], stepY_[k]);
    rebuildGrid();
  } else {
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
  for (std::uint32_t i : refat_) flags_[i] |= kQueried;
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
// those looks in the cells its new box covers.
void ContactSystem::findNewCandidates() {
  found_.clear();
  reserveFor(found_, live_);  // looks find a few pairs each, and few colliders look
  keyBits_ = std::max(1u, static_cast<unsigned>(std::bit_width(colliders_.size())));
  for (std::uint32_t p : refat_) {
    const CellRange& r = cells_[p];
    const Box& a = proxies_[p].fat;
    // A pair of two colliders that both look is taken by the earlier one.
    auto looksFirst = [&](std::uint32_t q) { return (flags_[q] & kQueried) && q < p; };
    if (flags_[p] & kLarge) {
      for (std::uint32_t q = 0; q < flags_.size(); ++q)
        if (q != p && (flags_[q] & kInGrid) && !looksFirst(q) && overlap(a, proxies_[q].fat)) consider(p, q);
      continue;
    }
    const std::size_t mask = table_.size() - 1;
    for (std::int32_t x = r.x0; x <= r.x1; ++x)
      for (std::int32_t y = r.y0; y <= r.y1; ++y)
        for (std::size_t i = homeOf(x, y); table_[i].slot != kNone; i = (i + 1) & mask) {
          const Entry& e = table_[i];
          const std::uint32_t q = e.slot;
          if (e.x != x || e.y != y || q == p || !overlap(a, e.fat) || looksFirst(q)) continue;
          // Boxes that share several cells meet in the one holding the
          // corner where both begin.
          if (cellOf(std::max(a.minX, e.fat.minX)) != x || cellOf(std::max(a.minY, e.fat.minY)) != y) continue;
          consider(p, q);
        }
    for (std::uint32_t q : largeSlots_)
      if (!looksFirst(q) && overlap(a, proxies_[q].fat)) consider(p, q);
  }
}

void ContactSystem::consider(std::uint32_t p, std::uint32_t q) {
  if (objects_[p] != objects_[q])
    found_.push_back(std::uint64_t{std::min(p, q)} << keyBits_ | std::max(p, q));
}

// A radix sort, a byte a pass, of as many bytes as the keys use: linear in
// what the looks found.
void ContactSystem::sortFound() {
  reserveFor(foundSpare_, live_);
  foundSpare_.resize(found_.size());
  for (unsigned shift = 0; shift < 2 * keyBits_; shift += 8) {
    std::size_t at[257] = {};
    for (std::uint64_t k : found_) ++at[((k >> shift) & 255) + 1];
    for (int d = 0; d < 256; ++d) at[d + 1] += at[d];
    for (std::uint64_t k : found_) foundSpare_[at[(k >> shift) & 255]++] = k;
    found_.swap(foundSpare_);
  }
  found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
}

// Tests the candidates, with the new ones merged in, and sorts the pairs
// into this step's events: in creation order, as the candidates are.
void ContactSystem::updateCandidates() {
  // Each candidate gives at most one event.
  events_.clear();
  reserveFor(events_, cands_.size() + found_.size());
  reserveFor(merged_, cands_.size() + found_.size());
  const std::uint8_t* flags = flags_.data();
  const Proxy* proxies = proxies_.data();
  merged_.resize(cands_.size() + found_.size());
  Candidate* out = merged_.data();
  std::size_t kept = 0, touching = 0, unheard[2] = {0, 0};
  const Candidate* in = cands_.data();
  const std::size_t count = cands_.size();
  const std::uint64_t bMask = (std::uint64_t{1} << keyBits_) - 1;
  std::size_t i = 0, next = 0;  // in cands_, in found_
  std::uint64_t nextKey = next < found_.size() ? found_[next] : ~std::uint64_t{0};
  while (i < count || next < found_.size()) {
    Candidate c;
    bool found = false;
    if (i < count && (std::uint64_t{in[i].a} << keyBits_ | in[i].b) <= nextKey) {
      c = in[i++];
      if ((std::uint64_t{c.a} << keyBits_ | c.b) == nextKey)  // a candidate already
        nextKey = ++next < found_.size() ? found_[next] : ~std::uint64_t{0};
    } else {
      c = {static_cast<std::uint32_t>(nextKey >> keyBits_), static_cast<std::uint32_t>(nextKey & bMask), 0, 0, 0};
      found = true;
      nextKey = ++next < found_.size() ? found_[next] : ~std::uint64_t{0};
    }
    const std::uint8_t both = flags[c.a] & flags[c.b], either = flags[c.a] | flags[c.b];
    const std::uint8_t trigger = either & kTrigger ? 1 : 0;
    bool keep = both & kLive;
    bool now = keep && c.touching;
    if (keep && (either & kMoved || found)) {
      keep = overlap(proxies[c.a].fat, proxies[c.b].fat);
      now = keep && touches(proxies[c.a].shape, proxies[c.b].shape);
    }
    if (c.touching && !now) events_.push_back({c.a, c.b, c.trigger, End});
    else if (now && !c.touching) events_.push_back({c.a, c.b, trigger, Begin});
    else if (now && both & kSilent) ++unheard[trigger];
    else if (now) events_.push_back({c.a, c.b, trigger, Stay});
    if (!keep) continue;
    c.began = now && !c.touching;
    c.touching = now;
    c.trigger = trigger;
    out[kept++] = c;
    touching += now;
  }
  merged_.resize(kept);
  cands_.swap(merged_);
  contacts_ = touching;
  unheardStays_[0] = unheard[0];
  unheardStays_[1] = unheard[1];
}

void ContactSystem::deliverEvents() {
  handlersRan_ = false;
  for (bool trigger : {false, true}) {
    for (Phase phase : {End, Begin})
      for (const Event& e : events_)
        if (e.trigger == trigger && e.phase == phase) deliverPair(e.a, e.b, phase, trigger);
    deliverStays(trigger);
  }
}

// Continues between colliders whose objects have no behaviour were only
// counted. Once a handler has run it may have given one a behaviour: from
// there on, the continues come from the candidate lists, all of them.
void ContactSystem::deliverStays(bool trigger) {
  auto mayBeHeard = [&] { return handlersRan_ && unheardStays_[trigger] > 0; };
  const Event* told = nullptr;
  for (std::size_t i = 0; i < events_.size() && !mayBeHeard(); ++i) {
    const Event& e = events_[i];
    if (e.trigger != trigger || e.phase != Stay) continue;
    deliverPair(e.a, e.b, Stay, trigger);
    told = &e;
  }
  if (!mayBeHeard()) return;
  // Walk on after the last pair told.
  auto from = cands_.begin();
  if (told)
    from = std::upper_bound(cands_.begin(), cands_.end(), *told, [](const Event& e, const Candidate& c) {
      return e.a != c.a ? e.a < c.a : e.b < c.b;
    });
  for (std::size_t k = static_cast<std::size_t>(from - cands_.begin()); k < cands_.size(); ++k) {
    const Candidate c = cands_[k];
    if (c.touching && !c.began && (c.trigger != 0) == trigger) deliverPair(c.a, c.b, Stay, trigger);
  }
}

void ContactSystem::deliverPair(std::uint32_t a, std::uint32_t b, Phase phase, bool trigger) {
  deliverOne(a, b, phase, trigger);
  deliverOne(b, a, phase, trigger);
}

const std::vector<Behaviour*>& ContactSystem::listenersOf(std::uint32_t slot) {
  Listeners& l = listeners_[slot];
  if (l.age != listenersAge_) {
    l.list.clear();
    for (const auto& c : objects_[slot]->components())
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) l.list.push_back(b);
    l.age = listenersAge_;
    if (l.list.empty() && silentAge_ == listenersAge_) flags_[slot] |= kSilent;
  }
  return l.list;
}

void ContactSystem::deliverOne(std::uint32_t own, std::uint32_t other, Phase phase, bool trigger) {
  // Until a handler runs, objects are as the step found them.
  if (!handlersRan_ && flags_[own] & kSilent) return;
  GameObject& self = *objects_[own];
  if (self.destroyed() || !self.activeInHierarchy()) return;
  // Handlers may add components, and colliders; the ones there now hear it.
  const std::size_t count = listenersOf(own).size();
  if (count == 0) return;
  const Contact c{*objects_[other], proxies_[other].shape.kind, *colliders_[other], *colliders_[own]};
  for (std::size_t k = 0; k < count; ++k) {
    Behaviour* b = listeners_[own].list[k];
    if (!b->isLive()) continue;
    handlersRan_ = true;
    switch (phase) {
      case Begin: trigger ? b->onTriggerBegin(c) : b->onContactBegin(c); break;
      case Stay: trigger ? b->onTriggerStay(c) : b->onContactStay(c); break;
      case End: trigger ? b->onTriggerEnd(c) : b->onContactEnd(c); break;
    }
  }
}

template <class Leaving>
void ContactSystem::dropCandidates(Leaving isLeaving, bool tell) {
  std::erase_if(cands_, [&](const Candidate& c) {
    if (!isLeaving(c.a) && !isLeaving(c.b)) return false;
    if (c.touching) {
      --contacts_;
      if (tell) events_.push_back({c.a, c.b, c.trigger, End});
    }
    return true;
  });
}

void ContactSystem::endContactsOfLeaving() {
  events_.clear();
  dropCandidates([this](std::uint32_t i) { return leaving(colliders_[i]); }, true);
  handlersRan_ = true;  // the world has run since the step
  for (bool trigger : {false, true})
    for (const Event& e : events_)
      if (e.trigger == trigger) deliverPair(e.a, e.b, End, trigger);
}

void ContactSystem::forgetLeaving() {
  // Removed components are freed next: every listener list is built again
  // before it is used.
  ++listenersAge_;
  std::vector<std::uint32_t> remap(colliders_.size(), kNone);  // slot -> new slot
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < colliders_.size(); ++i)
    if (!leaving(colliders_[i])) remap[i] = kept++;
  if (kept == colliders_.size()) return;
  dropCandidates([&remap](std::uint32_t i) { return remap[i] == kNone; }, false);
  for (std::uint32_t i = 0; i < colliders_.size(); ++i)
    if (remap[i] == kNone && flags_[i] & kInGrid) unbin(i);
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
  squeeze(listeners_);
  for (Candidate& c : cands_) {
    c.a = remap[c.a];
    c.b = remap[c.b];
  }
  for (Entry& e : table_)
    if (e.slot != kNone) e.slot = remap[e.slot];
  for (std::uint32_t& q : largeSlots_) q = remap[q];
}

}  // namespace gf
