#include "soak/invariants.h"

#include <algorithm>
#include <cstdint>

#include "app/game.h"
#include "game/levels.h"
#include "game/names.h"
#include "platform/format.h"
#include "platform/registry.h"

namespace soak {

namespace {

using game::LevelCatalogue;

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Every whole number the game keeps between objects: the table stores'
// counters, the menu's sound counts, the goblins' distances walked.
const std::vector<const gf::StaticInfo*>& counterStatics() {
  static const std::vector<const gf::StaticInfo*> found = [] {
    std::vector<const gf::StaticInfo*> out;
    for (const gf::StaticInfo& s : gf::Registry::instance().statics())
      if (s.type == gf::FieldType::Int) out.push_back(&s);
    return out;
  }();
  return found;
}

// By name, not path: the way up may be what is broken.
std::string objectName(const gf::GameObject& o) { return "'" + o.name() + "' (id " + std::to_string(o.id()) + ")"; }

}  // namespace

std::optional<Broken> Invariants::check(gf::Game& game) {
  const float scale = game.world->timeScale();
  if (scale != 0 && scale != 1)
    return Broken{"timescale", "the time scale is " + gf::formatNumber(scale) + ", not 0 or 1", {}};
  if (auto b = counters()) return b;
  if (auto b = helmets(game)) return b;
  if (auto b = sounds(game)) return b;
  if (auto b = hierarchy(game)) return b;
  return growth();
}

std::optional<Broken> Invariants::growth() const {
  if (objects_.size() <= loadedWith_ + kMostAdded) return std::nullopt;
  return Broken{"growth",
                std::to_string(objects_.size()) + " objects, " + std::to_string(objects_.size() - loadedWith_) +
                    " more than the scene had once loaded",
                {}};
}

std::optional<Broken> Invariants::helmets(gf::Game& game) {
  std::int64_t sum = 0;
  for (const auto& level : LevelCatalogue::levels()) sum += game.store.get(std::string(level.scene), 0);
  const std::string totalKey(LevelCatalogue::kHelmetTotal);
  const std::int64_t total = game.store.get(totalKey, 0);
  // A store altered outside the game may start with a total of its own; once
  // it agrees, every write the game makes keeps it so.
  if (total == sum) {
    helmetsHeld_ = true;
    return std::nullopt;
  }
  if (!helmetsHeld_) return std::nullopt;
  return Broken{"helmets",
                "\"" + totalKey + "\" is " + std::to_string(total) + " but the levels' ratings add up to " +
                    std::to_string(sum),
                {"expect store " + totalKey + " == " + std::to_string(sum)}};
}

std::optional<Broken> Invariants::counters() {
  for (const gf::StaticInfo* s : counterStatics()) {
    const std::int32_t v = std::get<std::int32_t>(s->get());
    if (v < 0)
      return Broken{"counters", s->name + " is " + std::to_string(v) + ", below zero",
                    {"expect static " + s->name + " >= 0"}};
  }
  return std::nullopt;
}

std::optional<Broken> Invariants::sounds(gf::Game& game) {
  gf::World& world = *game.world;
  if (fromFirstScene_ && world.sceneName() == LevelCatalogue::kMainMenu) menuRan_ = true;
  if (!menuRan_) return std::nullopt;
  for (std::string_view name : {game::kMenuMusic, game::kClickSound}) {
    int n = 0;
    for (const gf::GameObject* o : world.objects()) n += o->name() == name;
    if (n != 1)
      return Broken{"sounds", std::to_string(n) + " objects named \"" + std::string(name) + "\", not one",
                    // They carry their names as tags, for this.
                    {"expect count " + std::string(name) + " == 1"}};
  }
  return std::nullopt;
}

std::optional<Broken> Invariants::hierarchy(gf::Game& game) {
  gf::World& world = *game.world;
  // What a load's created steps destroy leaves at the end of the next frame:
  // until then it is as good as gone, and so is all that it holds.
  objects_.clear();
  for (gf::GameObject* o : world.objects())
    if (!o->destroyed()) objects_.push_back(o);
  const auto& objects = objects_;
  // Sorted copies, kept from frame to frame: a check after every frame must
  // not cost more than the frame.
  live_.assign(objects.begin(), objects.end());
  std::sort(live_.begin(), live_.end());
  auto index = [&](const gf::GameObject* o) -> std::ptrdiff_t {
    const auto it = std::lower_bound(live_.begin(), live_.end(), o);
    return it != live_.end() && *it == o ? it - live_.begin() : -1;
  };
  claimed_.assign(live_.size(), 0);
  for (const gf::GameObject* o : objects) {
    if (const gf::GameObject* p = o->parent()) {
      const std::ptrdiff_t i = index(p);
      if (i < 0) return Broken{"hierarchy", objectName(*o) + " has a parent that is not in the world", {}};
      ++claimed_[static_cast<std::size_t>(i)];
    }
  }
  for (const gf::GameObject* o : objects) {
    std::size_t held = 0;
    for (const gf::GameObject* c : o->children()) {
      if (c->destroyed()) continue;
      if (index(c) < 0 || c->parent() != o)
        return Broken{"hierarchy", objectName(*o) + " holds a child that is not in the world as its child", {}};
      ++held;
    }
    // Every child it holds names it as its parent: as many as name it, so
    // none is left out.
    const std::size_t claimed = claimed_[static_cast<std::size_t>(index(o))];
    if (claimed != held)
      return Broken{"hierarchy", objectName(*o) + " holds " + std::to_string(held) + " children, but " +
                                     std::to_string(claimed) + " objects name it as their parent",
                    {}};
    const bool activeUp = o->activeSelf() && (!o->parent() || o->parent()->activeInHierarchy());
    if (o->activeInHierarchy() != activeUp)
      return Broken{"hierarchy",
                    objectName(*o) + " is " + (o->activeInHierarchy() ? "" : "not ") +
                        "active in the hierarchy, but its own flag and its parent's say otherwise",
                    {}};
  }

  // The world says when a scene replaced the one before; whatever of the old
  // one is still there then was lost on the way.
  bool replaced = false;
  const auto& log = game.log.texts();
  for (; logRead_ < log.size(); ++logRead_)
    if (log[logRead_].rfind("scene '", 0) == 0 && endsWith(log[logRead_], "' loaded")) {
      replaced = true;
      ++scenesLoaded_;
    }
  sceneNow_.clear();
  for (const gf::GameObject* o : objects) {
    const gf::GameObject* at = o;
    for (std::size_t up = 0; at->parent(); ++up, at = at->parent())
      if (up > objects.size()) return Broken{"hierarchy", objectName(*o) + " has a parent chain that loops", {}};
    if (at->persistent()) continue;
    if (replaced && std::binary_search(sceneObjects_.begin(), sceneObjects_.end(), o->id()))
      return Broken{"hierarchy", "'" + o->path() + "' of the scene before outlived the load of '" + world.sceneName() + "'",
                    {}};
    sceneNow_.push_back(o->id());
  }
  std::sort(sceneNow_.begin(), sceneNow_.end());
  std::swap(sceneObjects_, sceneNow_);
  if (replaced) loadedWith_ = objects.size();
  return std::nullopt;
}

}  // namespace soak
