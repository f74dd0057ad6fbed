#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/behaviour.h"

namespace gf {

namespace {
constexpr float kTouch = 1e-4f;  // touching edges count, whatever the rounding
// Cells are about twice the mean collider; a fat box reaches an eighth of a
// cell past its collider, so a collider walking a few hundredths of a unit a
// step leaves it every few steps.
constexpr float kCellPerExtent = 2.0f;
constexpr float kMarginPerCell = 0.125f;
// A fat box over more cells than this is not binned: it is tested against
// every collider when it looks for candidates, and every look tests it.
constexpr std::int64_t kLargeCells = 256;
constexpr float kCellLimit = 1 << 30;

bool leaving(const Collider* c) { return c->removed() || c->object().destroyed(); }

std::uint32_t bucketHash(std::int32_t x, std::int32_t y) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
  return h ^ (h >> 15);
}
}  // namespace

Footprint footprintOf(const Collider& c) {
  const Vec3 p = c.center();
  return {c.shape(), p.x, p.y, c.halfX(), c.halfY()};
}

bool touches(const Footprint& a, const Footprint& b) {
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

void ContactSystem::add(Collider* c) {
  colliders_.push_back(c);
  proxies_.emplace_back();
  proxies_.back().shape.kind = c->shape();
  slots_.emplace_back();
  slots_.back().object = &c->object();
}

void ContactSystem::step() {
  updateProxies();
  updateGrid();
  findNewCandidates();
  updateCandidates();
  deliverEvents();
}

// Reads every collider once: whether it takes part, where it is, whether it
// left its fat box.
void ContactSystem::updateProxies() {
  refat_.clear();
  leftGrid_.clear();
  const float m = margin();
  double extent = 0;
  std::size_t live = 0;
  for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
    const Collider& c = *colliders_[i];
    Proxy& p = proxies_[i];
    Slot& s = slots_[i];
    const GameObject& o = *s.object;
    p.queried = false;
    s.silent = s.listenersAge == listenersAge_ && s.listenersFrom == o.components().size() && s.listeners.empty();
    if (!c.enabled() || c.removed() || o.destroyed() || !o.activeInHierarchy()) {
      p.live = false;
      if (s.inGrid) leftGrid_.push_back(i);
      continue;
    }
    const Footprint f = footprintOf(c);
    p.trigger = c.trigger;
    p.moved = !p.live || !(f == p.shape);
    p.live = true;
    if (p.moved) {
      p.shape = f;
      const Box& b = p.fat;
      const bool inside = s.inGrid && f.x - f.hx >= b.minX && f.x + f.hx <= b.maxX && f.y - f.hy >= b.minY &&
                          f.y + f.hy <= b.maxY;
      // A collider that shrank gets a fitting box again.
      const bool tooBig = b.maxX - b.minX > 2 * (f.hx + 2 * m) || b.maxY - b.minY > 2 * (f.hy + 2 * m);
      if (!inside || tooBig) refat_.push_back(i);
    }
    extent += 2.0 * std::max(f.hx, f.hy);
    ++live;
  }
  meanExtent_ = live ? static_cast<float>(extent / static_cast<double>(live)) : 0.0f;
}

float ContactSystem::margin() const { return kMarginPerCell * cell_ + 4 * kTouch; }

ContactSystem::Box ContactSystem::fatBoxOf(const Footprint& f) const {
  const float m = margin();
  return {f.x - f.hx - m, f.y - f.hy - m, f.x + f.hx + m, f.y + f.hy + m};
}

std::int32_t ContactSystem::cellOf(float v) const {
  const float c = std::floor(v / cell_);
  if (!(c > -kCellLimit)) return -static_cast<std::int32_t>(kCellLimit);  // NaN too
  return static_cast<std::int32_t>(std::min(c, kCellLimit));
}

ContactSystem::CellRange ContactSystem::cellsOf(const Box& b) const {
  return {cellOf(b.minX), cellOf(b.minY), cellOf(b.maxX), cellOf(b.maxY)};
}

void ContactSystem::updateGrid() {
  for (std::uint32_t i : leftGrid_) unbin(i);
  const bool resize = cell_ == 0 ? !refat_.empty()
                                  : meanExtent_ > 2 * cellBuiltFor_ || meanExtent_ < 0.5f * cellBuiltFor_;
  if (resize) {
    // The cell size follows the colliders' sizes; every fat box is still
    // valid, only the bins change.
    cell_ = std::max(kCellPerExtent * meanExtent_, 1e-3f);
    cellBuiltFor_ = meanExtent_;
    for (std::uint32_t i : refat_) proxies_[i].fat = fatBoxOf(proxies_[i].shape);
    rebuildGrid();
  } else {
    for (std::uint32_t i : refat_) {
      Proxy& p = proxies_[i];
      Slot& s = slots_[i];
      p.fat = fatBoxOf(p.shape);
      if (s.inGrid) {
        const CellRange r = cellsOf(p.fat);
        if (!s.large && r == s.cells) continue;
        unbin(i);
      }
      bin(i);
    }
  }
  for (std::uint32_t i : refat_) proxies_[i].queried = true;
}

void ContactSystem::bin(std::uint32_t slot) {
  Slot& s = slots_[slot];
  s.cells = cellsOf(proxies_[slot].fat);
  s.inGrid = true;
  s.large = s.cells.count() > kLargeCells;
  if (s.large) {
    largeSlots_.push_back(slot);
    return;
  }
  for (std::int32_t x = s.cells.x0; x <= s.cells.x1; ++x)
    for (std::int32_t y = s.cells.y0; y <= s.cells.y1; ++y) {
      if (nodesInUse_ + 1 > buckets_.size()) growBuckets();
      std::uint32_t n = freeNode_;
      if (n != kNone) {
        freeNode_ = nodes_[n].next;
      } else {
        n = static_cast<std::uint32_t>(nodes_.size());
        nodes_.emplace_back();
      }
      std::uint32_t& head = buckets_[bucketHash(x, y) & (buckets_.size() - 1)];
      nodes_[n] = {x, y, slot, head};
      head = n;
      ++nodesInUse_;
    }
}

void ContactSystem::unbin(std::uint32_t slot) {
  Slot& s = slots_[slot];
  s.inGrid = false;
  if (s.large) {
    s.large = false;
    largeSlots_.erase(std::find(largeSlots_.begin(), largeSlots_.end(), slot));
    return;
  }
  for (std::int32_t x = s.cells.x0; x <= s.cells.x1; ++x)
    for (std::int32_t y = s.cells.y0; y <= s.cells.y1; ++y) {
      std::uint32_t* link = &buckets_[bucketHash(x, y) & (buckets_.size() - 1)];
      while (*link != kNone) {
        Node& n = nodes_[*link];
        if (n.slot == slot && n.x == x && n.y == y) {
          const std::uint32_t gone = *link;
          *link = n.next;
          nodes_[gone] = {0, 0, kNone, freeNode_};
          freeNode_ = gone;
          --nodesInUse_;
          break;
        }
        link = &n.next;
      }
    }
}

void ContactSystem::growBuckets() {
  buckets_.assign(std::max<std::size_t>(1024, buckets_.size() * 2), kNone);
  for (std::uint32_t n = 0; n < nodes_.size(); ++n) {
    Node& node = nodes_[n];
    if (node.slot == kNone) continue;
    std::uint32_t& head = buckets_[bucketHash(node.x, node.y) & (buckets_.size() - 1)];
    node.next = head;
    head = n;
  }
}

void ContactSystem::rebuildGrid() {
  std::fill(buckets_.begin(), buckets_.end(), kNone);
  nodes_.clear();
  freeNode_ = kNone;
  nodesInUse_ = 0;
  largeSlots_.clear();
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    slots_[i].inGrid = false;
    slots_[i].large = false;
    if (proxies_[i].live) bin(i);
  }
}

// New candidates can only involve a collider whose fat box changed: each of
// those looks in the cells its new box covers.
void ContactSystem::findNewCandidates() {
  for (std::uint32_t p : refat_) {
    const Slot& s = slots_[p];
    const Proxy& P = proxies_[p];
    if (s.large) {
      for (std::uint32_t q = 0; q < slots_.size(); ++q)
        if (q != p && slots_[q].inGrid && !(proxies_[q].queried && q < p)) consider(p, q);
      continue;
    }
    const std::size_t mask = buckets_.size() - 1;
    for (std::int32_t x = s.cells.x0; x <= s.cells.x1; ++x)
      for (std::int32_t y = s.cells.y0; y <= s.cells.y1; ++y)
        for (std::uint32_t n = buckets_[bucketHash(x, y) & mask]; n != kNone; n = nodes_[n].next) {
          const Node& node = nodes_[n];
          const std::uint32_t q = node.slot;
          if (node.x != x || node.y != y || q == p) continue;
          const Proxy& Q = proxies_[q];
          if (Q.queried && q < p) continue;  // q's own look found the pair
          // Two boxes share several cells: the pair is taken in the one
          // holding the corner where both begin.
          if (cellOf(std::max(P.fat.minX, Q.fat.minX)) != x || cellOf(std::max(P.fat.minY, Q.fat.minY)) != y)
            continue;
          consider(p, q);
        }
    for (std::uint32_t q : largeSlots_)
      if (!(proxies_[q].queried && q < p)) consider(p, q);
  }
}

void ContactSystem::consider(std::uint32_t p, std::uint32_t q) {
  const Box& a = proxies_[p].fat;
  const Box& b = proxies_[q].fat;
  if (a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY) return;
  if (slots_[p].object == slots_[q].object) return;
  addCandidate(std::min(p, q), std::max(p, q));
}

void ContactSystem::addCandidate(std::uint32_t lo, std::uint32_t hi) {
  Slot& s = slots_[lo];
  std::uint32_t k = 0;
  while (k < s.candCount && cands_[s.candBegin + k].other < hi) ++k;
  if (k < s.candCount && cands_[s.candBegin + k].other == hi) return;
  if (s.candCount == s.candRoom) {
    // The list moves to the end with twice the room; the room it leaves is
    // taken back when half the array is such room.
    const std::uint32_t room = std::max<std::uint32_t>(4, s.candRoom * 2);
    if (cands_.size() + room > cands_.capacity() && abandonedRoom_ * 2 > cands_.size()) compactCandidates();
    const auto begin = static_cast<std::uint32_t>(cands_.size());
    cands_.resize(cands_.size() + room);
    std::copy_n(cands_.begin() + s.candBegin, s.candCount, cands_.begin() + begin);
    abandonedRoom_ += s.candRoom;
    s.candBegin = begin;
    s.candRoom = room;
  }
  Candidate* list = &cands_[s.candBegin];
  std::copy_backward(list + k, list + s.candCount, list + s.candCount + 1);
  list[k] = {hi, 0, 0, 1};
  ++s.candCount;
}

void ContactSystem::compactCandidates() {
  spareCands_.clear();
  for (Slot& s : slots_) {
    const auto begin = static_cast<std::uint32_t>(spareCands_.size());
    spareCands_.insert(spareCands_.end(), cands_.begin() + s.candBegin, cands_.begin() + s.candBegin + s.candCount);
    spareCands_.resize(begin + s.candRoom);
    s.candBegin = begin;
  }
  cands_.swap(spareCands_);
  abandonedRoom_ = 0;
}

// Tests the candidates of colliders that moved and sorts the pairs into this
// step's events. Lists are walked by creation order, so each event list comes
// out in the fixed order.
void ContactSystem::updateCandidates() {
  for (auto& kind : events_)
    for (auto& list : kind) list.clear();
  contacts_ = 0;
  for (std::uint32_t p = 0; p < slots_.size(); ++p) {
    Slot& s = slots_[p];
    if (s.candCount == 0) continue;
    const Proxy& P = proxies_[p];
    Candidate* list = &cands_[s.candBegin];
    std::uint32_t kept = 0;
    for (std::uint32_t k = 0; k < s.candCount; ++k) {
      Candidate c = list[k];
      const Proxy& Q = proxies_[c.other];
      bool keep = P.live && Q.live;
      bool now = false;
      if (keep) {
        if (P.moved || Q.moved || c.fresh) {
          keep = !(P.fat.minX > Q.fat.maxX || Q.fat.minX > P.fat.maxX || P.fat.minY > Q.fat.maxY ||
                   Q.fat.minY > P.fat.maxY);
          now = keep && touches(P.shape, Q.shape);
        } else {
          now = c.touching;
        }
      }
      const bool trigger = P.trigger || Q.trigger;
      if (c.touching && !now) events_[c.trigger][End].push_back({p, c.other});
      else if (now) events_[trigger][c.touching ? Stay : Begin].push_back({p, c.other});
      if (!keep) continue;
      c.touching = now;
      c.trigger = trigger;
      c.fresh = 0;
      list[kept++] = c;
      contacts_ += now;
    }
    s.candCount = kept;
  }
}

void ContactSystem::deliverEvents() {
  handlersRan_ = false;
  for (bool trigger : {false, true}) {
    deliver(events_[trigger][End], End, trigger);
    deliver(events_[trigger][Begin], Begin, trigger);
    deliver(events_[trigger][Stay], Stay, trigger);
  }
}

void ContactSystem::deliver(const std::vector<Event>& events, Phase phase, bool trigger) {
  for (std::size_t i = 0; i < events.size(); ++i) {
    const Event e = events[i];
    deliverOne(e.a, e.b, phase, trigger);
    deliverOne(e.b, e.a, phase, trigger);
  }
}

const std::vector<Behaviour*>& ContactSystem::listenersOf(std::uint32_t slot) {
  Slot& s = slots_[slot];
  const auto& components = s.object->components();
  if (s.listenersAge != listenersAge_ || s.listenersFrom != components.size()) {
    s.listeners.clear();
    for (const auto& c : components)
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) s.listeners.push_back(b);
    s.listenersFrom = components.size();
    s.listenersAge = listenersAge_;
  }
  return s.listeners;
}

void ContactSystem::deliverOne(std::uint32_t own, std::uint32_t other, Phase phase, bool trigger) {
  // Until a handler runs, objects are as the step found them.
  if (!handlersRan_ && slots_[own].silent) return;
  GameObject& self = *slots_[own].object;
  if (self.destroyed() || !self.activeInHierarchy()) return;
  // Handlers may add components, and colliders; the ones there now hear it.
  const std::size_t count = listenersOf(own).size();
  if (count == 0) return;
  const Contact c{*slots_[other].object, proxies_[other].shape.kind, *colliders_[other], *colliders_[own]};
  for (std::size_t k = 0; k < count; ++k) {
    Behaviour* b = slots_[own].listeners[k];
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
void ContactSystem::dropCandidates(Leaving isLeaving, std::vector<Event>* solidEnds, std::vector<Event>* triggerEnds) {
  for (std::uint32_t p = 0; p < slots_.size(); ++p) {
    Slot& s = slots_[p];
    const bool pLeaves = isLeaving(p);
    std::uint32_t kept = 0;
    for (std::uint32_t k = 0; k < s.candCount; ++k) {
      const Candidate c = cands_[s.candBegin + k];
      if (!pLeaves && !isLeaving(c.other)) {
        cands_[s.candBegin + kept++] = c;
        continue;
      }
      if (!c.touching) continue;
      --contacts_;
      if (auto* ends = c.trigger ? triggerEnds : solidEnds) ends->push_back({p, c.other});
    }
    s.candCount = kept;
  }
}

void ContactSystem::endContactsOfLeaving() {
  auto& solid = events_[0][End];
  auto& trigger = events_[1][End];
  solid.clear();
  trigger.clear();
  dropCandidates([this](std::uint32_t i) { return leaving(colliders_[i]); }, &solid, &trigger);
  handlersRan_ = true;  // the world has run since the step
  deliver(solid, End, false);
  deliver(trigger, End, true);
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
  dropCandidates([&remap](std::uint32_t i) { return remap[i] == kNone; }, nullptr, nullptr);
  for (std::uint32_t i = 0; i < colliders_.size(); ++i)
    if (remap[i] == kNone) {
      if (slots_[i].inGrid) unbin(i);
      abandonedRoom_ += slots_[i].candRoom;
    }
  for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
    const std::uint32_t to = remap[i];
    if (to == kNone || to == i) continue;
    colliders_[to] = colliders_[i];
    proxies_[to] = proxies_[i];
    slots_[to] = std::move(slots_[i]);
  }
  colliders_.resize(kept);
  proxies_.resize(kept);
  slots_.resize(kept);
  for (Slot& s : slots_)
    for (std::uint32_t k = 0; k < s.candCount; ++k) cands_[s.candBegin + k].other = remap[cands_[s.candBegin + k].other];
  for (Node& n : nodes_)
    if (n.slot != kNone) n.slot = remap[n.slot];
  for (std::uint32_t& q : largeSlots_) q = remap[q];
}

}  // namespace gf
