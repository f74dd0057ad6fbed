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

void ContactSystem::add(Collider* c) {
  colliders_.push_back(c);
  sweep_.push_back(static_cast<std::uint32_t>(colliders_.size() - 1));
}

void ContactSystem::step() {
  const std::size_t n = colliders_.size();
  entries_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Collider* c = colliders_[i];
    const Vec3 p = c->center();
    entries_[i] = {p.x - c->halfX(), p.x + c->halfX(), p.y - c->halfY(), p.y + c->halfY(), live(c)};
  }
  // Insertion sort: the order of the last step is almost right when things move
  // a little, so this is close to linear.
  for (std::size_t i = 1; i < sweep_.size(); ++i) {
    const std::uint32_t v = sweep_[i];
    const float key = entries_[v].minX;
    std::size_t j = i;
    while (j > 0 && entries_[sweep_[j - 1]].minX > key) {
      sweep_[j] = sweep_[j - 1];
      --j;
    }
    sweep_[j] = v;
  }
  constexpr float kSlack = 1e-4f;  // touching edges count
  current_.clear();
  for (std::size_t i = 0; i < sweep_.size(); ++i) {
    const Entry& a = entries_[sweep_[i]];
    if (!a.live) continue;
    Collider* ca = colliders_[sweep_[i]];
    for (std::size_t j = i + 1; j < sweep_.size(); ++j) {
      const Entry& b = entries_[sweep_[j]];
      if (b.minX > a.maxX + kSlack) break;
      if (!b.live || b.minY > a.maxY + kSlack || a.minY > b.maxY + kSlack) continue;
      Collider* cb = colliders_[sweep_[j]];
      if (&ca->object() == &cb->object() || !overlaps(*ca, *cb)) continue;
      Collider* lo = ca->seq() < cb->seq() ? ca : cb;
      Collider* hi = lo == ca ? cb : ca;
      current_.push_back({keyOf(lo, hi), lo, hi, lo->trigger || hi->trigger});
    }
  }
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
  std::vector<std::uint32_t> remap(colliders_.size(), UINT32_MAX);
  std::vector<Collider*> kept;
  for (std::size_t i = 0; i < colliders_.size(); ++i)
    if (!leaving(colliders_[i])) {
      remap[i] = static_cast<std::uint32_t>(kept.size());
      kept.push_back(colliders_[i]);
    }
  if (kept.size() == colliders_.size()) return;
  std::vector<std::uint32_t> sweep;
  for (std::uint32_t s : sweep_)
    if (remap[s] != UINT32_MAX) sweep.push_back(remap[s]);
  colliders_.swap(kept);
  sweep_.swap(sweep);
}

}  // namespace gf
