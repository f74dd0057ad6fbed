#include "platform/physics.h"

#include <optional>
#include <stdexcept>

#include "platform/behaviour.h"

namespace gf {

namespace {
// Cells are about twice the mean collider. A fat box reaches a twentieth of
// a cell past its collider and eight steps further the way it last moved,
// at most three times that margin, so a collider walking straight leaves it
// every ten steps or so.
constexpr float kCellPerExtent = 2.0f;
constexpr float kMarginPerCell = 0.05f;
constexpr float kStepsAhead = 8.0f;
// A fat box over more cells than this is not binned: it is tested against
// every collider when it looks for candidates, and every look tests it.
constexpr std::int64_t kLargeCells = 256;
// About what a core keeps near at hand.
constexpr std::size_t kCachedBytes = 256 * 1024;

bool leaving(const Collider* c) { return c->removed() || c->object().destroyed(); }

// Half extents of the bounding box: one of the sums adds zero.
float halfX(const Reach& s) { return s.bx + s.r; }
float halfY(const Reach& s) { return s.by + s.r; }

// What a collider adds to the mean size the cells follow; nothing for one
// whose size is not a number.
double extentOf(const Reach& s) {
  const double e = 2.0 * std::max(halfX(s), halfY(s));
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

void Collider::moved() {
  if (contacts_) contacts_->moved(*this);
}

void ContactSystem::add(Collider* c) {
  if (colliders_.size() >= kMaxColliders) throw std::length_error("more colliders than the contact step can hold");
  c->contacts_ = this;
  c->slot_ = static_cast<std::uint32_t>(colliders_.size());
  colliders_.push_back(c);
  objects_.push_back(&c->object());
  Extents e;
  if (auto* box = dynamic_cast<BoxCollider*>(c)) e = {&box->half().x, &box->half().y};
  else if (auto* ball = dynamic_cast<SphereCollider*>(c)) e = {&ball->radius(), &ball->radius()};
  extents_.push_back(e);
  flags_.push_back(0);
  proxies_.push_back({reachOf({c->shape()}), {}});
  cells_.emplace_back();
  runs_.emplace_back();
  mark_.push_back(0);
  places_.emplace_back();
  listeners_.emplace_back();
  // Room for what its first delivery lists, made with the object, not then.
  listeners_.back().list.reserve(c->object().components().size());
  reserveFor(dirty_, colliders_.size());
  touch(*c);
}

void ContactSystem::touch(const Collider& c) {
  const std::uint32_t i = c.slot_;
  if (c.contacts_ != this) return;
  if (!(flags_[i] & kDirty)) dirty_.push_back(i);
  flags_[i] |= kDirty | kRead;
}

// The object was written to just now: reading its place here is cheap, and
// spares the step a visit.
void ContactSystem::moved(const Collider& c) {
  const std::uint32_t i = c.slot_;
  const Vec3 at = c.object().position();
  places_[i].x = at.x;
  places_[i].y = at.y;
  if (flags_[i] & kDirty) return;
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
    listeners_[i].list.reserve(o.components().size());
    flags_[i] &= ~kSilent;
    if (!added) return;  // a pair heard once may stay listed: delivery finds nobody
    const Run& r = runs_[i];
    if (std::none_of(links_.begin(r), links_.begin(r) + r.count, [](Link l) { return (l & kLinkTouching) != 0; }))
      return;
    heardStale_ = true;
    if (delivering_) silenceBroken_ = true;
  });
}

void ContactSystem::step() {
  readChanges();
  updateGrid();
  findNewCandidates();
  if (8 * links_.moved() > runs_.size()) packLinks();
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
    const std::uint8_t was = flags_[i] & ~(kDirty | kRead);
    Proxy& p = proxies_[i];
    Place& at = places_[i];
    Reach shape = p.shape;
    std::uint8_t trigger = was & kTrigger;
    if (flags_[i] & kRead) {
      const Collider& c = *colliders_[i];
      const GameObject& o = *objects_[i];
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
      const Vec3 pos = o.parent() ? o.position() : o.localPosition();
      const Vec3 offset = c.offset();
      at = {pos.x, pos.y, offset.x, offset.y};
      // As footprintOf, without its virtual calls.
      Footprint f;
      f.kind = p.shape.box ? ShapeKind::Box : ShapeKind::Sphere;
      const Extents& e = extents_[i];
      f.hx = e.hx ? *e.hx : c.halfX();
      f.hy = e.hy ? *e.hy : c.halfY();
      shape = reachOf(f);
      trigger = c.trigger() ? kTrigger : 0;
    } else if (!(was & kLive)) {
      flags_[i] = was;  // it moved while out of the contacts
      continue;
    }
    shape.x = at.x + at.offsetX;
    shape.y = at.y + at.offsetY;
    const bool moved = !(was & kLive) || !(shape == p.shape);
    if (!moved && trigger == (was & kTrigger)) {
      flags_[i] = was;
      continue;
    }
    if (moved) {
      const Box& b = p.fat;
      const float hx = halfX(shape), hy = halfY(shape);
      const bool inside = (was & kInGrid) && shape.x - hx >= b.minX && shape.x + hx <= b.maxX &&
                          shape.y - hy >= b.minY && shape.y + hy <= b.maxY;
      // A collider that shrank, or stopped, gets a fitting box again.
      const bool tooBig = b.maxX - b.minX > 2 * hx + 8 * m || b.maxY - b.minY > 2 * hy + 8 * m;
      if (!inside || tooBig) {
        refat_.push_back(i);
        stepX_.push_back(was & kLive ? shape.x - p.shape.x : 0);
        stepY_.push_back(was & kLive ? shape.y - p.shape.y : 0);
      }
      // Only a collider read again can have changed its size.
      if (flags_[i] & kRead) {
        if (was & kLive) extentSum_ -= extentOf(p.shape);
        else ++live_;
        extentSum_ += extentOf(shape);
      }
      p.shape = shape;
    }
    flags_[i] = static_cast<std::uint8_t>((was & ~kTrigger) | kLive | kChanged | trigger);
    changed_.push_back(i);
  }
  dirty_.clear();
}

float ContactSystem::margin() const { return kMarginPerCell * grid_.cellSize() + 4e-4f; }

Box ContactSystem::fatBoxOf(std::uint32_t slot, float dx, float dy) const {
  const Reach& f = proxies_[slot].shape;
  const float hx = halfX(f), hy = halfY(f);
  const float m = margin();
  // Ahead by a few steps, but not past a few margins: a jump is no walk.
  const float ax = std::clamp(kStepsAhead * dx, -3 * m, 3 * m);
  const float ay = std::clamp(kStepsAhead * dy, -3 * m, 3 * m);
  return {f.x - hx - m + std::min(ax, 0.0f), f.y - hy - m + std::min(ay, 0.0f),
          f.x + hx + m + std::max(ax, 0.0f), f.y + hy + m + std::max(ay, 0.0f)};
}

void ContactSystem::updateGrid() {
  for (std::uint32_t i : leftGrid_) unbin(i);
  // Sized by the colliders, not by the cells they cover now, so that a
  // steady scene never grows it.
  grid_.reserve(live_);
  const float mean = live_ ? static_cast<float>(extentSum_ / static_cast<double>(live_)) : 0.0f;
  const bool resize =
      grid_.cellSize() == 0 ? !refat_.empty() : mean > 2 * cellChosenFor_ || mean < 0.5f * cellChosenFor_;
  if (resize) {
    // The cell size follows the colliders' sizes. Fat boxes stay valid; only
    // the bins change.
    cellChosenFor_ = mean;
    rebuildGrid(std::max(kCellPerExtent * mean, 1e-3f));
    return;
  }
  for (std::size_t k = 0; k < refat_.size(); ++k) {
    const std::uint32_t i = refat_[k];
    proxies_[i].fat = fatBoxOf(i, stepX_[k], stepY_[k]);
    if (flags_[i] & kInGrid) {
      const CellRange& r = cells_[i];
      if (!(flags_[i] & kLarge) && grid_.cellsOf(proxies_[i].fat) == r) {
        grid_.update(i, proxies_[i].fat, r);
        continue;
      }
      unbin(i);
    }
    bin(i);
  }
}

void ContactSystem::bin(std::uint32_t slot) {
  const CellRange r = grid_.cellsOf(proxies_[slot].fat);
  cells_[slot] = r;
  flags_[slot] |= kInGrid;
  if (r.count() > kLargeCells) {
    flags_[slot] |= kLarge;
    largeSlots_.push_back(slot);
    return;
  }
  grid_.insert(slot, proxies_[slot].fat, r);
}

void ContactSystem::unbin(std::uint32_t slot) {
  const std::uint8_t was = flags_[slot];
  flags_[slot] &= ~(kInGrid | kLarge);
  if (was & kLarge) {
    largeSlots_.erase(std::find(largeSlots_.begin(), largeSlots_.end(), slot));
    return;
  }
  grid_.erase(slot, cells_[slot]);
}

void ContactSystem::rebuildGrid(float cell) {
  grid_.reset(cell);  // first: the margin of the new fat boxes follows it
  for (std::size_t k = 0; k < refat_.size(); ++k) proxies_[refat_[k]].fat = fatBoxOf(refat_[k], stepX_[k], stepY_[k]);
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
  for (std::uint32_t p : refat_) {
    if (++look_ == 0) {
      std::fill(mark_.begin(), mark_.end(), 0);
      look_ = 1;
    }
    mark_[p] = look_;
    const Run& run = runs_[p];
    const Link* links = links_.begin(run);
    for (std::uint32_t k = 0; k < run.count; ++k) mark_[links[k] & kLinkSlot] = look_;
    const Box a = proxies_[p].fat;
    if (flags_[p] & kLarge) {
      for (std::uint32_t q = 0; q < flags_.size(); ++q)
        if ((flags_[q] & kInGrid) && mark_[q] != look_ && overlap(a, proxies_[q].fat)) consider(p, q);
      continue;
    }
    // Whether an entry is new cannot be guessed (most are the collider
    // itself, its candidates or too far): the new ones are gathered without
    // a branch and looked at after, as one filed in two cells comes twice.
    std::uint32_t found[64];
    std::size_t n = 0;
    const std::uint32_t* mark = mark_.data();
    auto takeFound = [&] {
      for (std::size_t k = 0; k < n; ++k)
        if (mark_[found[k]] != look_) consider(p, found[k]);
      n = 0;
    };
    grid_.forEachIn(cells_[p], [&](const CellGrid::Entry& e) {
      found[n] = e.id;
      n += static_cast<std::size_t>((mark[e.id] != look_) & overlap(a, e.box));
      if (n == std::size(found)) takeFound();
    });
    takeFound();
    for (std::uint32_t q : largeSlots_)
      if (mark_[q] != look_ && overlap(a, proxies_[q].fat)) consider(p, q);
  }
}

void ContactSystem::consider(std::uint32_t p, std::uint32_t q) {
  mark_[q] = look_;
  if (objects_[p] == objects_[q]) return;
  addLink(p, q);
  addLink(q, p);
}

void ContactSystem::addLink(std::uint32_t slot, Link l) {
  links_.makeRoom(runs_[slot], runs_.size(), eachRun());
  Run& r = runs_[slot];
  Link* links = links_.begin(r);
  if ((l & kLinkSlot) > slot) {
    links[r.count] = links[r.later];
    links[r.later++] = l;
  } else {
    links[r.count] = l;
  }
  ++r.count;
}

// The last later partner fills the gap, the last earlier one its place.
void ContactSystem::removeLink(Run& r, std::uint32_t k) {
  if (k < r.later) {
    links_[r.at + k] = links_[r.at + r.later - 1];
    k = --r.later;
  }
  links_[r.at + k] = links_[r.at + r.count - 1];
  --r.count;
}

// Runs are first made in the order pairs are found, and move when they fill;
// the tests walk them in slot order, which in a large scene is only read at
// the speed of memory when they lie in that order too.
void ContactSystem::packLinks() { links_.pack(eachRun()); }

ContactSystem::Link& ContactSystem::mirrorOf(std::uint32_t partner, std::uint32_t slot) {
  const Run& r = runs_[partner];
  Link* l = &links_[r.at + (slot > partner ? 0 : r.later)];
  while ((*l & kLinkSlot) != slot) ++l;
  return *l;
}

ContactSystem::Link ContactSystem::linkTo(std::uint32_t a, std::uint32_t b) const {
  const Run& r = runs_[a];
  const Link* l = &links_[r.at + (b > a ? 0 : r.later)];
  while ((*l & kLinkSlot) != b) ++l;
  return *l;
}

void ContactSystem::dropMirror(std::uint32_t partner, std::uint32_t slot) {
  Run& r = runs_[partner];
  removeLink(r, static_cast<std::uint32_t>(&mirrorOf(partner, slot) - &links_[r.at]));
}

void ContactSystem::dropLinks(std::uint32_t slot, bool tell) {
  Run& r = runs_[slot];
  for (std::uint32_t k = r.at; k < r.at + r.count; ++k) {
    const Link l = links_[k];
    const std::uint32_t other = l & kLinkSlot;
    if (l & kLinkTouching) {
      --contacts_;
      if (tell) events_.push_back({keyOf(slot, other), (l & kLinkTrigger) ? std::uint8_t{1} : std::uint8_t{0}, End});
    }
    dropMirror(other, slot);
  }
  r.count = r.later = 0;
}

void ContactSystem::gatherTouching(std::vector<std::uint64_t>& keys) const {
  keys.clear();
  for (std::uint32_t a = 0; a < runs_.size(); ++a)
    for (std::uint32_t k = runs_[a].at; k < runs_[a].at + runs_[a].later; ++k)
      if (links_[k] & kLinkTouching) keys.push_back(keyOf(a, links_[k] & kLinkSlot));
  std::sort(keys.begin(), keys.end());
}

// Tests the candidates of the colliders that changed, each pair once, and
// gathers the step's ends and begins. A collider tests its pairs with later
// partners, and those with earlier ones that did not change themselves; when
// every collider changed (live or not: one that just left counts), the
// earlier ones are all left to their partners.
void ContactSystem::testCandidates() {
  events_.clear();
  const std::uint8_t* flags = flags_.data();
  const Proxy* proxies = proxies_.data();
  const bool allChanged = changed_.size() == flags_.size();
  // In a large scene the partners lie anywhere in memory, and waiting for
  // each in turn would cost more than the tests: those of a collider a few
  // ahead are asked for meanwhile. A small scene is in the cache already.
  constexpr std::size_t kAhead = 4;
  const bool ask = proxies_.size() * sizeof(Proxy) > kCachedBytes;
  auto askFor = [&](std::size_t j) {
    if (j >= changed_.size()) return;
    const Run& r = runs_[changed_[j]];
    const Link* links = links_.begin(r);
    for (std::uint32_t k = 0, n = allChanged ? r.later : r.count; k < n; ++k)
      __builtin_prefetch(&proxies[links[k] & kLinkSlot]);
  };
  if (ask)
    for (std::size_t j = 0; j < kAhead; ++j) askFor(j);
  for (std::size_t j = 0; j < changed_.size(); ++j) {
    if (ask) askFor(j + kAhead);
    const std::uint32_t s = changed_[j];
    Run& r = runs_[s];
    Link* links = links_.begin(r);
    const std::uint8_t fs = flags[s];
    const Proxy ps = proxies[s];
    // Most tests change nothing: they run without a branch that cannot be
    // guessed, and the rest is done apart, out of line. The test itself is
    // inlined: called, it would read its collider through memory each time.
    auto test = [&](std::uint32_t k, std::uint32_t o, std::uint8_t fo) __attribute__((always_inline)) {
      const Proxy& po = proxies[o];
      const bool keep = ((fs & fo & kLive) != 0) & overlap(ps.fat, po.fat);
      const bool now = keep & touches(ps.shape, po.shape);
      const bool trigger = now & (((fs | fo) & kTrigger) != 0);
      const Link state = Link{now} << 31 | Link{trigger} << 30;
      if (((links[k] & ~kLinkSlot) != state) | !keep) changePair(r, k, s, state, keep);
    };
    // Downwards, so that a candidate dropped takes the place of one done.
    if (allChanged) {
      for (std::uint32_t k = r.later; k-- > 0;) test(k, links[k] & kLinkSlot, flags[links[k] & kLinkSlot]);
      continue;
    }
    for (std::uint32_t k = r.count; k-- > 0;) {
      const std::uint32_t o = links[k] & kLinkSlot;
      if (k < r.later || !(flags[o] & kChanged)) test(k, o, flags[o]);
    }
  }
  for (std::uint32_t s : changed_) flags_[s] &= ~kChanged;
  sortEvents();
}

// A tested pair whose state changed, or that is no longer a candidate.
void ContactSystem::changePair(Run& r, std::uint32_t k, std::uint32_t s, Link state, bool keep) {
  Link& l = links_[r.at + k];
  const std::uint32_t o = l & kLinkSlot;
  const bool was = l & kLinkTouching, now = state & kLinkTouching;
  if (was && !now) {
    events_.push_back({keyOf(s, o), (l & kLinkTrigger) ? std::uint8_t{1} : std::uint8_t{0}, End});
    --contacts_;
  } else if (now && !was) {
    events_.push_back({keyOf(s, o), (state & kLinkTrigger) ? std::uint8_t{1} : std::uint8_t{0}, Begin});
    ++contacts_;
  }
  if (!keep) {
    dropMirror(o, s);
    removeLink(r, k);
    return;
  }
  l = o | state;
  mirrorOf(o, s) = s | state;
}

void ContactSystem::sortEvents() {
  std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
}

// Pairs that ended leave the heard list; both are in key order.
void ContactSystem::dropEndedHeard() {
  std::size_t out = 0;
  auto e = events_.begin();
  for (std::uint64_t key : heard_) {
    while (e != events_.end() && (e->key < key || e->phase != End)) ++e;
    if (e != events_.end() && e->key == key) continue;
    heard_[out++] = key;
  }
  heard_.resize(out);
}

void ContactSystem::deliverEvents() {
  if (heardStale_) {
    // Listeners changed: every touching pair is looked at once; this step's
    // begins join after it.
    heardStale_ = false;
    gatherTouching(heard_);
    auto e = events_.begin();
    std::erase_if(heard_, [&](std::uint64_t key) {
      while (e != events_.end() && e->key < key) ++e;
      if (e != events_.end() && e->key == key) return true;
      return !heard(firstOf(key)) && !heard(secondOf(key));
    });
  } else {
    dropEndedHeard();
  }
  delivering_ = true;
  silenceBroken_ = false;
  all_.clear();
  for (bool trigger : {false, true}) {
    for (Phase phase : {End, Begin})
      for (const Event& e : events_)
        if (e.trigger == trigger && e.phase == phase) deliverPair(firstOf(e.key), secondOf(e.key), phase, trigger);
    deliverStays(trigger);
  }
  delivering_ = false;
  updateHeard();
}

// The pairs that began join the heard list, unless it is gathered again at
// the next step anyway.
void ContactSystem::updateHeard() {
  if (heardStale_) return;
  heardSpare_.clear();
  std::size_t from = 0;
  for (const Event& e : events_) {
    if (e.phase != Begin || !(heard(firstOf(e.key)) || heard(secondOf(e.key)))) continue;
    while (from < heard_.size() && heard_[from] < e.key) heardSpare_.push_back(heard_[from++]);
    heardSpare_.push_back(e.key);
  }
  if (heardSpare_.empty()) return;
  heardSpare_.insert(heardSpare_.end(), heard_.begin() + static_cast<std::ptrdiff_t>(from), heard_.end());
  heard_.swap(heardSpare_);
}

// Continues go out from the heard list. Once a handler has given an object in
// a touching pair its first behaviour, the rest come from every touching pair.
void ContactSystem::deliverStays(bool trigger) {
  const Link kind = trigger ? kLinkTrigger : 0;
  std::optional<std::uint64_t> told;
  for (std::size_t i = 0; i < heard_.size() && !silenceBroken_; ++i) {
    const std::uint64_t key = heard_[i];
    if ((linkTo(firstOf(key), secondOf(key)) & kLinkTrigger) != kind) continue;
    told = key;
    deliverPair(firstOf(key), secondOf(key), Stay, trigger);
  }
  if (!silenceBroken_) return;
  if (all_.empty()) {
    gatherTouching(all_);
    auto e = events_.begin();  // less this step's begins
    std::erase_if(all_, [&](std::uint64_t key) {
      while (e != events_.end() && e->key < key) ++e;
      return e != events_.end() && e->key == key;
    });
  }
  // Walk on after the last pair told.
  for (auto k = told ? std::upper_bound(all_.begin(), all_.end(), *told) : all_.begin(); k != all_.end(); ++k)
    if ((linkTo(firstOf(*k), secondOf(*k)) & kLinkTrigger) == kind) deliverPair(firstOf(*k), secondOf(*k), Stay, trigger);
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
  const Contact c{*objects_[other], proxies_[other].shape.box ? ShapeKind::Box : ShapeKind::Sphere, *colliders_[other],
                  *colliders_[own]};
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

// A collider leaves by being removed or its object destroyed, both of which
// touch it: the leaving ones are among the touched.
void ContactSystem::endContactsOfLeaving() {
  events_.clear();
  for (std::uint32_t i : dirty_)
    if (leaving(colliders_[i])) dropLinks(i, true);
  sortEvents();
  dropEndedHeard();
  for (bool trigger : {false, true})
    for (const Event& e : events_)
      if (e.trigger == trigger) deliverPair(firstOf(e.key), secondOf(e.key), End, trigger);
}

// Removed behaviours were told (listenersChanged), so no listener list that
// is used again holds one.
void ContactSystem::forgetLeaving() {
  std::vector<std::uint32_t> remap(colliders_.size(), kNone);  // slot -> new slot
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < colliders_.size(); ++i)
    if (!leaving(colliders_[i])) remap[i] = kept++;
  if (kept == colliders_.size()) return;
  for (std::uint32_t i = 0; i < colliders_.size(); ++i) {
    if (remap[i] != kNone) continue;
    dropLinks(i, false);
    links_.release(runs_[i]);
    if (flags_[i] & kInGrid) unbin(i);
    if (flags_[i] & kLive) {
      extentSum_ -= extentOf(proxies_[i].shape);
      if (--live_ == 0) extentSum_ = 0;
    }
    colliders_[i]->contacts_ = nullptr;  // it is freed next
  }
  std::erase_if(heard_, [&](std::uint64_t k) { return remap[firstOf(k)] == kNone || remap[secondOf(k)] == kNone; });
  for (std::uint64_t& k : heard_) k = keyOf(remap[firstOf(k)], remap[secondOf(k)]);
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
  squeeze(runs_);
  squeeze(mark_);
  squeeze(places_);
  squeeze(listeners_);
  for (std::uint32_t i = 0; i < kept; ++i) {
    colliders_[i]->slot_ = i;
    Link* links = links_.begin(runs_[i]);
    for (std::uint32_t k = 0; k < runs_[i].count; ++k) links[k] = remap[links[k] & kLinkSlot] | (links[k] & ~kLinkSlot);
  }
  grid_.renumber(remap);
  for (std::uint32_t& q : largeSlots_) q = remap[q];
  std::erase_if(dirty_, [&remap](std::uint32_t i) { return remap[i] == kNone; });
  for (std::uint32_t& i : dirty_) i = remap[i];
}

}  // namespace gf
