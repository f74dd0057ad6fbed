#include "game/level_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "game/goblins.h"
#include "game/levels.h"
#include "game/tags.h"
#include "platform/scene.h"

namespace game {

using json = nlohmann::json;

namespace {

// The store's geometry, which the "TableStore" template of floor.json is drawn
// for: tables rest 1.3 apart along y (more than the 1.0 that keeps them from
// touching), and its box reaches 0.8 past the outer ones so that both solid
// colliders of every table touch it.
constexpr double kTableGap = 1.3;
constexpr double kStoreHalfWidth = 0.8, kStoreReach = 0.8;
constexpr double kStorePictureWidth = 2.3, kStorePictureOverhang = 0.2;
// Each count stands left of the store, level with its kind's tables.
constexpr double kCountOffset = 2.0;
constexpr float kCountW = 80, kCountH = 48;
// How much floor the camera shows around the grid points and around the rest.
constexpr double kGridMargin = 2.0, kMargin = 0.5;
// How far round a door, a resting table and a grid point a press takes it
// (a door's box, the medium table's body, a point's circle); the HUD must
// leave all of that free, and the view widens by steps until it does.
constexpr float kDoorHalf = 0.3f, kTableReach = 0.38f, kPointReach = 0.2f;
constexpr int kHudWidenings = 60;
constexpr float kHudWidening = 1.02f;
// How much floor the camera shows below a goblin's feet; a goblin not
// offered waits dimmed.
constexpr double kGoblinMargin = 0.1, kRestingAlpha = 0.45;

json pos(double x, double y) { return json::array({x, y}); }
json pos(const gf::Vec3& p) { return pos(p.x, p.y); }

std::string pointName(std::int32_t c, std::int32_t r) { return "gp_" + std::to_string(c) + "_" + std::to_string(r); }

// The tables' resting places, small ones first, from the top, centred on the store.
std::vector<double> restingYs(const LevelFile& level) {
  const std::int32_t n = level.small + level.medium;
  const double top = level.store.y + (n - 1) * kTableGap / 2;
  std::vector<double> ys;
  for (std::int32_t i = 0; i < n; ++i) ys.push_back(top - i * kTableGap);
  return ys;
}

// The space score's cells of the level's chapter, which the outcome takes
// from the catalogue; a level outside it has them from its file's chapter.
std::int32_t chapterCells(const std::string& chapter) {
  for (const LevelCatalogue::Level& l : LevelCatalogue::levels())
    if (LevelCatalogue::chapterName(l.chapter) == chapter) return l.gridCells;
  return 0;
}

bool offers(const LevelFile& level, const GoblinRow& g) {
  return std::find(level.goblins.begin(), level.goblins.end(), g.name) != level.goblins.end();
}

double storeHalfHeight(const LevelFile& level) { return (level.small + level.medium - 1) * kTableGap / 2 + kStoreReach; }

// The size of the first sprite of a template's own components.
std::optional<gf::Vec3> spriteSize(const json* def) {
  if (!def || !def->is_object() || !def->contains("components") || !(*def)["components"].is_array()) return {};
  for (const json& c : (*def)["components"]) {
    if (!c.is_object() || c.value("type", "") != "Sprite" || !c.contains("size")) continue;
    const json& s = c["size"];
    if (!s.is_array() || s.size() < 2 || !s[0].is_number() || !s[1].is_number()) return {};
    return gf::Vec3{s[0].get<float>(), s[1].get<float>(), 0};
  }
  return {};
}

// A UI element's canvas rect as a template (or an element in one) gives it:
// its base's, then its own UIRect, then what it sets; on a short screen,
// each field its ShortScreenLayout gives (the same way) instead.
struct LaidRect {
  std::optional<gf::Rect> rect;
  std::array<std::optional<float>, 4> shortFields;
  std::optional<gf::Rect> on(bool shortScreen) const {
    if (!rect || !shortScreen) return rect;
    gf::Rect r = *rect;
    float* fields[] = {&r.x, &r.y, &r.w, &r.h};
    for (std::size_t i = 0; i < shortFields.size(); ++i)
      if (shortFields[i]) *fields[i] = *shortFields[i];
    return r;
  }
};
LaidRect uiRect(const gf::TemplateSource& templates, const char* library, const json& def, int depth = 0) {
  if (!def.is_object() || depth > 8) return {};
  LaidRect laid;
  if (def.contains("use") && def["use"].is_string())
    if (const json* base = templates(library, def["use"].get<std::string>()))
      laid = uiRect(templates, library, *base, depth + 1);
  constexpr std::array<const char*, 4> keys = {"x", "y", "w", "h"};
  auto take = [&](const json& from, const std::string& prefix) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      const std::string k = prefix + keys[i];
      if (!from.contains(k) || !from[k].is_number()) continue;
      if (!laid.rect) laid.rect = gf::Rect{};
      gf::Rect& r = *laid.rect;
      *std::array<float*, 4>{&r.x, &r.y, &r.w, &r.h}[i] = from[k].get<float>();
    }
  };
  auto takeShort = [&](const json& from, const std::string& prefix) {
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (const std::string k = prefix + keys[i]; from.contains(k) && from[k].is_number())
        laid.shortFields[i] = from[k].get<float>();
  };
  if (def.contains("components") && def["components"].is_array())
    for (const json& c : def["components"]) {
      if (!c.is_object()) continue;
      if (c.value("type", "") == "UIRect") {
        if (!laid.rect) laid.rect = gf::Rect{};
        take(c, "");
      } else if (c.value("type", "") == "ShortScreenLayout") {
        takeShort(c, "");
      }
    }
  if (def.contains("set") && def["set"].is_object()) {
    take(def["set"], "UIRect.");
    takeShort(def["set"], "ShortScreenLayout.");
  }
  return laid;
}

}  // namespace

PictureSizes pictureSizes(const gf::TemplateSource& templates, const std::string& path) {
  auto missing = [&](const std::string& what) {
    return gf::SceneError(path, 0, "", "", what + ", which frames the level, is missing or has no size");
  };
  auto size = [&](const char* library, const char* name) {
    const auto s = spriteSize(templates(library, name));
    if (!s)
      throw gf::SceneError(path, 0, "", "",
                           std::string("the template '") + name + "' of templates/" + library +
                               ".json, which frames the level, has no sprite with a size");
    return *s;
  };
  // The HUD's panels that take a press while the level is planned, in both layouts.
  PictureSizes sizes{size("level", "ZonaSalida"), size("goblins", "Goblin"), {}, {}};
  auto panel = [&](const char* library, const json* def, const std::string& what) {
    const LaidRect laid = def ? uiRect(templates, library, *def) : LaidRect{};
    for (bool shortScreen : {false, true}) {
      const auto r = laid.on(shortScreen);
      if (!r || r->w <= 0 || r->h <= 0) throw missing(what);
      (shortScreen ? sizes.shortHud : sizes.hud).push_back(*r);
    }
  };
  panel("routes", templates("routes", "SeleccionGoblins"), "the goblin selection of templates/routes.json");
  panel("ui", templates("ui", "BotonRutaHUD"), "the route button of templates/ui.json");
  panel("ui", templates("ui", "BotonPlayHUD"), "the Play button of templates/ui.json");
  const json* hud = templates("ui", "LevelHUD");
  const json* pause = nullptr;
  if (hud && hud->contains("children") && (*hud)["children"].is_array())
    for (const json& c : (*hud)["children"])
      if (c.is_object() && c.value("name", "") == "BotonPausa") pause = &c;
  panel("ui", pause, "the pause button of LevelHUD in templates/ui.json");
  return sizes;
}

gf::Camera levelCamera(const LevelFile& level, const PictureSizes& sizes, bool shortScreen) {
  const std::vector<gf::Rect>& hud = shortScreen ? sizes.shortHud : sizes.hud;
  const double exitHalfW = sizes.exitZone.x / 2, exitHalfH = sizes.exitZone.y / 2;
  const double goblinHalf = std::max(sizes.goblin.x, sizes.goblin.y) / 2;
  // The box of everything the view must show, each thing with its margin.
  double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
  auto show = [&](double x, double y, double hw, double hh, double margin = kMargin) {
    left = std::min(left, x - hw - margin), right = std::max(right, x + hw + margin);
    bottom = std::min(bottom, y - hh - margin), top = std::max(top, y + hh + margin);
  };
  for (std::int32_t r = 0; r < level.rows; ++r)
    for (std::int32_t c = 0; c < level.columns; ++c)
      if (level.isPoint(c, r)) show(c, r, 0, 0, kGridMargin);
  show(level.store.x, level.store.y, kStorePictureWidth / 2, storeHalfHeight(level) + kStorePictureOverhang);
  show(level.exitZone.x, level.exitZone.y, exitHalfW, exitHalfH);
  show(level.exitDoor.x, level.exitDoor.y, 0, 0);
  for (const auto& s : level.slots) {
    show(s.route.x, s.route.y, 0, 0);
    show(s.start.x, s.start.y, 0, 0);
    show(s.wait.x, s.wait.y, goblinHalf, goblinHalf, kGoblinMargin);
  }
  for (const auto& h : level.homes) show(h.x, h.y, goblinHalf, goblinHalf, kGoblinMargin);

  gf::Camera cam;
  cam.centerX = static_cast<float>((left + right) / 2);
  cam.centerY = static_cast<float>((bottom + top) / 2);
  cam.halfHeight = 1;
  const double aspect = cam.viewSize().x / cam.viewSize().y;
  cam.halfHeight = static_cast<float>(std::max((top - bottom) / 2, (right - left) / 2 / aspect));

  // What the player presses while planning, with how far round it a press
  // takes it: the doors, the resting tables, the grid points. Where one
  // would lie under a HUD panel, the view widens until it does not.
  struct Kept {
    gf::Vec3 at;
    float halfW, halfH;
  };
  std::vector<Kept> kept;
  for (const auto& s : level.slots) kept.push_back({s.start, kDoorHalf, kDoorHalf});
  kept.push_back({level.exitDoor, kDoorHalf, kDoorHalf});
  for (double y : restingYs(level))
    kept.push_back({{static_cast<float>(level.store.x), static_cast<float>(y), 0}, kTableReach, kTableReach});
  for (std::int32_t r = 0; r < level.rows; ++r)
    for (std::int32_t c = 0; c < level.columns; ++c)
      if (level.isPoint(c, r)) kept.push_back({{static_cast<float>(c), static_cast<float>(r), 0}, kPointReach, kPointReach});
  auto underHud = [&] {
    for (const auto& [p, hw, hh] : kept) {
      const gf::Vec3 a = cam.worldToScreen({p.x - hw, p.y + hh, 0});
      const gf::Vec3 b = cam.worldToScreen({p.x + hw, p.y - hh, 0});
      for (const gf::Rect& r : hud)
        if (a.x < r.x + r.w && b.x > r.x && a.y < r.y + r.h && b.y > r.y) return true;
    }
    return false;
  };
  for (int i = 0; i < kHudWidenings && underHud(); ++i) cam.halfHeight *= kHudWidening;
  return cam;
}

json levelScene(const LevelFile& level, const PictureSizes& sizes) {
  const gf::Camera cam = levelCamera(level, sizes, false);
  const gf::Camera shortCam = levelCamera(level, sizes, true);
  json objects = json::array();
  const json centre = pos(cam.centerX, cam.centerY);
  objects.push_back({{"use", "Fondo" + level.chapter}});
  objects.push_back({{"use", "ZonaSalida"},
                     {"position", pos(level.exitZone)},
                     {"set", {{"ActivateDesempñeoW.celdasEstapa", chapterCells(level.chapter)}}}});
  objects.push_back({{"use", "RouteCursor"}, {"position", centre}});
  objects.push_back({{"use", "Comiendo"}, {"position", centre}});

  json points = json::array();
  for (std::int32_t r = 0; r < level.rows; ++r)
    for (std::int32_t c = 0; c < level.columns; ++c)
      if (level.isPoint(c, r))
        points.push_back({{"name", pointName(c, r)},
                          {"use", ((c + r) % 2 == 0 ? "GridPointW" : "GridPointB") + level.chapter},
                          {"position", pos(c, r)}});
  objects.push_back({{"name", "Grilla"}, {"children", points}});

  // The store, and each count on the canvas level with the middle of its
  // kind's tables (a kind the level has none of: where its first would rest).
  const std::vector<double> ys = restingYs(level);
  auto countAt = [&](const gf::Camera& through, std::size_t first, std::size_t n) {
    const double y = n > 0 ? (ys[first] + ys[first + n - 1]) / 2
                           : ys.front() - (first == 0 ? -1.0 : static_cast<double>(first)) * kTableGap;
    const gf::Vec3 s = through.worldToScreen({static_cast<float>(level.store.x - kCountOffset), static_cast<float>(y), 0});
    return std::pair<float, float>{s.x - kCountW / 2, s.y - kCountH / 2};
  };
  const auto small = static_cast<std::size_t>(level.small), medium = static_cast<std::size_t>(level.medium);
  const auto [t1x, t1y] = countAt(cam, 0, small);
  const auto [t2x, t2y] = countAt(cam, small, medium);
  const auto [s1x, s1y] = countAt(shortCam, 0, small);
  const auto [s2x, s2y] = countAt(shortCam, small, medium);
  const double half = storeHalfHeight(level);
  objects.push_back({{"name", "AlmacenMesas"},
                     {"use", "TableStore"},
                     {"position", pos(level.store)},
                     {"set",
                      {{"BoxCollider.half", pos(kStoreHalfWidth, half)},
                       {"Sprite.size", pos(kStorePictureWidth, 2 * half + 2 * kStorePictureOverhang)},
                       {"AlmNumMesas.BotonRuta", "/Level/HUD/BotonRuta"},
                       {"mt1:UIRect.x", t1x},
                       {"mt1:UIRect.y", t1y},
                       {"mt2:UIRect.x", t2x},
                       {"mt2:UIRect.y", t2y},
                       {"mt1:ShortScreenLayout.x", s1x},
                       {"mt1:ShortScreenLayout.y", s1y},
                       {"mt2:ShortScreenLayout.x", s2x},
                       {"mt2:ShortScreenLayout.y", s2y}}}});
  for (std::size_t i = 0; i < ys.size(); ++i) {
    const bool isSmall = i < small;
    const std::size_t n = isSmall ? i + 1 : i - small + 1;
    objects.push_back({{"name", std::string(isSmall ? "MesaT1_" : "MesaT2_") + std::to_string(n)},
                       {"use", isSmall ? "MesaT1" : "MesaT2"},
                       {"position", pos(level.store.x, ys[i])}});
  }
  // The goblin selection, with a button per goblin tagged from the file:
  // before the HUD and the panels, which draw over it.
  json buttons = json::array();
  for (const GoblinRow& g : kGoblins) {
    buttons.push_back({{"name", g.selectionButton},
                       {"use", "Boton" + std::string(g.name)},
                       {"tag", std::string(offers(level, g) ? kUnlocked : kLocked)}});
  }
  objects.push_back({{"use", "SeleccionGoblins"}, {"children", buttons}});
  // Last of what every level had, so that the HUD and the panels draw over
  // the floor's own texts.
  objects.push_back({{"use", "Level"}});

  for (std::int32_t r = 0; r < level.rows; ++r)
    for (std::int32_t c = 0; c < level.columns; ++c)
      if (level.at(c, r) == LevelFile::Cell::Obstacle)
        objects.push_back({{"name", "Obstaculo_" + std::to_string(c) + "_" + std::to_string(r)},
                           {"use", "Obstaculo"},
                           {"position", pos(c, r)}});
  if (!level.candidates.empty()) {
    json obstacle = {{"type", "obstaculo"}, {"ObstaculoPrefab1", "Obstaculo"}};
    for (std::size_t i = 0; i < level.candidates.size(); ++i) {
      const gf::Vec3& p = level.candidates[i];
      obstacle["p" + std::to_string(i + 1)] =
          "/Grilla/" + pointName(static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y));
    }
    objects.push_back({{"name", "Evento"}, {"components", json::array({obstacle})}});
  }

  // Where the goblin selection puts its clones, and where the goblins wait.
  json anchors = json::array();
  for (std::size_t i = 0; i < level.slots.size(); ++i)
    anchors.push_back({{"name", "gPunto" + std::to_string(i + 1)}, {"position", pos(level.slots[i].route)}});
  for (std::size_t i = 0; i < level.slots.size(); ++i)
    anchors.push_back({{"name", "gP_" + std::to_string(i + 1)}, {"position", pos(level.slots[i].start)}});
  anchors.push_back({{"name", "gP_PuertaSalida"}, {"position", pos(level.exitDoor)}});
  for (std::size_t i = 0; i < level.slots.size(); ++i)
    anchors.push_back({{"name", "gEspera" + std::to_string(i + 1)}, {"position", pos(level.slots[i].wait)}});
  objects.push_back({{"name", "Anclas"}, {"children", anchors}});
  // The plan's ends, faint from the start: the slots' doors and the exit.
  json plan = json::array();
  for (std::size_t i = 0; i < level.slots.size(); ++i)
    plan.push_back({{"name", "PlanoPuerta" + std::to_string(i + 1)}, {"use", "PlanoPuerta"}, {"position", pos(level.slots[i].start)}});
  plan.push_back({{"name", "PlanoZonaSalida"}, {"use", "PlanoSalida"}, {"position", pos(level.exitZone)}});
  plan.push_back({{"name", "PlanoPuertaSalida"}, {"use", "PlanoPuerta"}, {"position", pos(level.exitDoor)}});
  objects.push_back({{"name", "Planos"}, {"children", plan}});
  json homes = json::array();
  for (std::size_t g = 0; g < kGoblins.size(); ++g)
    homes.push_back({{"name", "Casa" + std::string(kGoblins[g].name)}, {"position", pos(level.homes[g])}});
  objects.push_back({{"name", "Casas"}, {"children", homes}});
  // The goblins themselves, each at its home until a pick sends it to a slot.
  for (std::size_t g = 0; g < kGoblins.size(); ++g) {
    const GoblinRow& row = kGoblins[g];
    json goblin = {{"use", std::string(row.name)}, {"position", pos(level.homes[g])}};
    if (!offers(level, row)) goblin["set"] = {{"Sprite.color", json::array({1, 1, 1, kRestingAlpha})}};
    objects.push_back(goblin);
  }

  return {{"import", json::array({"level", "floor"})},
          {"camera",
           {{"center", centre},
            {"halfHeight", cam.halfHeight},
            {"short", {{"center", pos(shortCam.centerX, shortCam.centerY)}, {"halfHeight", shortCam.halfHeight}}}}},
          {"objects", objects}};
}

namespace {
[[maybe_unused]] const bool kLevelFilesAreScenes = gf::registerSceneKind(
    ".level", [](const std::string& path, const std::string& text, const gf::TemplateSource& templates) {
      return levelScene(readLevelFile(path, text), pictureSizes(templates, path));
    });
}  // namespace

}  // namespace game
