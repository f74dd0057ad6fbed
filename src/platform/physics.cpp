#include "platform/physics.h"

#include <algorithm>

#include "platform/behaviour.h"
#include "platform/components.h"
#include "platform/world.h"

namespace gf {

namespace {
bool leaving(const Collider* c) { return c->removed() || c->object().destroyed(); }
bool live(const Collider* c) { return c->enabled() && !leaving(c) && c->object().activeInHierarchy(); }
std::uint64_t keyOf(const Collider* a, const Collider* b) {
  return (static_cast<std::uint64_t>(a->seq()) << 32) | static_cast<std::uint32_t>(b->seq());
}
}  // namespace

void ContactSystem::add(Collider* c) { colliders_.push_back(c); }

void ContactSystem::step() {
  const std::size_t n = colliders_.size();
  entries_.resize(n);
  double extent = 0;
  std::size_t liveCount = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Collider* c = colliders_[i];
    const Vec3 p = c->center();
    entries_[i] = {p.x - c->halfX(), p.x + c->halfX(), p.y - c->halfY(), p.y + c->halfY(), live(c)};
    if (entries_[i].live) {
      extent += 2.0 * std::max(c->halfX(), c->halfY());
      ++liveCount;
    }
  }
  constexpr float kSlack = 1e-4f;  // touching edges count
  current_.clear();
  if (liveCount == 0) return finishStep();
  // Broad phase on a uniform grid of cells about twice the average collider:
  // each collider goes into the cells its box covers, and a pair is tested only
  // in the cell holding the corner where both boxes start, so once.
  const float cell = static_cast<float>(std::max(2.0 * extent / static_cast<double>(liveCount), 1e-3));
  auto cellOf = [cell](float v) { return static_cast<std::int64_t>(std::floor(v / cell)); };
  auto keyOfCell = [](std::int64_t cx, std::int64_t cy) {
    return (static_cast<std::uint64_t>(cx + (1ll << 31)) << 32) | static_cast<std::uint32_t>(cy + (1ll << 31));
  };
  cells_.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const Entry& e = entries_[i];
    if (!e.live) continue;
    const std::int64_t x0 = cellOf(e.minX - kSlack), x1 = cellOf(e.maxX + kSlack);
    const std::int64_t y0 = cellOf(e.minY - kSlack), y1 = cellOf(e.maxY + kSlack);
    for (std::int64_t cx = x0; cx <= x1; ++cx)
      for (std::int64_t cy = y0; cy <= y1; ++cy) cells_.push_back({keyOfCell(cx, cy), static_cast<std::uint32_t>(i)});
  }
  std::sort(cells_.begin(), cells_.end(), [](const CellEntry& a, const CellEntry& b) {
    return a.cell != b.cell ? a.cell < b.cell : a.index < b.index;
  });
  for (std::size_t lo = 0; lo < cells_.size();) {
    std::size_t hi = lo;
    while (hi < cells_.size() && cells_[hi].cell == cells_[lo].cell) ++hi;
    for (std::size_t i = lo; i < hi; ++i) {
      const Entry& a = entries_[cells_[i].index];
      Collider* ca = colliders_[cells_[i].index];
      for (std::size_t j = i + 1; j < hi; ++j) {
        const Entry& b = entries_[cells_[j].index];
        if (b.minX > a.maxX + kSlack || a.minX > b.maxX + kSlack || b.minY > a.maxY + kSlack ||
            a.minY > b.maxY + kSlack)
          continue;
        if (keyOfCell(cellOf(std::max(a.minX, b.minX) - kSlack), cellOf(std::max(a.minY, b.minY) - kSlack)) !=
            cells_[lo].cell)
          continue;
        Collider* cb = colliders_[cells_[j].index];
        if (&ca->object() == &cb->object() || !overlaps(*ca, *cb)) continue;
        Collider* first = ca->seq() < cb->seq() ? ca : cb;
        Collider* second = first == ca ? cb : ca;
        current_.push_back({keyOf(first, second), first, second, first->trigger || second->trigger});
      }
    }
    lo = hi;
  }
  finishStep();
}

void ContactSystem::finishStep() {
  std::sort(current_.begin(), current_.end());

  std::vector<Pair> ends, begins, stays;
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < current_.size()) {
    if (j == current_.size() || (i < pairs_.size() && pairs_[i].key < current_[j].key)) ends.push_back(pairs_[i++]);
    else if (i == pairs_.size() || current_[j].key < pairs_[i].key) begins.push_back(current_[j++]);
    else {
      stays.push_back(current_[j++]);
      ++i;
    }
  }
  pairs_.swap(current_);
  for (bool trigger : {false, true}) {
    deliver(ends, Phase::End, trigger);
    deliver(begins, Phase::Begin, trigger);
    deliver(stays, Phase::Stay, trigger);
  }
}

void ContactSystem::deliver(const std::vector<Pair>& pairs, Phase phase, bool trigger) {
  for (const Pair& p : pairs) {
    if (p.trigger != trigger) continue;
    deliverOne(*p.a, *p.b, phase, trigger);
    deliverOne(*p.b, *p.a, phase, trigger);
  }
}

void ContactSystem::deliverOne(Collider& own, Collider& other, Phase phase, bool trigger) {
  GameObject& self = own.object();
  if (self.destroyed() || !self.activeInHierarchy()) return;
  const Contact c{other.object(), other.shape(), other, own};
  // Handlers may add components; walk by index over the ones there now.
  const std::size_t count = self.components().size();
  for (std::size_t k = 0; k < count; ++k) {
    auto* b = dynamic_cast<Behaviour*>(self.components()[k].get());
    if (!b || !b->isLive()) continue;
    switch (phase) {
      case Phase::Begin: trigger ? b->onTriggerBegin(c) : b->onContactBegin(c); break;
      case Phase::Stay: trigger ? b->onTriggerStay(c) : b->onContactStay(c); break;
      case Phase::End: trigger ? b->onTriggerEnd(c) : b->onContactEnd(c); break;
    }
  }
}

void ContactSystem::endContactsOfLeaving() {
  std::vector<Pair> ends;
  for (const Pair& p : pairs_)
    if (leaving(p.a) || leaving(p.b)) ends.push_back(p);
  if (ends.empty()) return;
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                              [](const Pair& p) { return leaving(p.a) || leaving(p.b); }),
               pairs_.end());
  for (bool trigger : {false, true}) deliver(ends, Phase::End, trigger);
}

void ContactSystem::forgetLeaving() {
  pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                              [](const Pair& p) { return leaving(p.a) || leaving(p.b); }),
               pairs_.end());
  colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(), leaving), colliders_.end());
}

}  // namespace gf
