#include "flow/TiemposNiveles.h"

#include <array>

#include "flow/UI_Ingame_Manager.h"
#include "game/order.h"
#include "outcome/ActivateDesempneoW.h"

namespace {

using L = TiemposNiveles::Level;
constexpr std::array<L, 27> kLevels{{
    {"Taberna_LVL1", 1, 60, 6, 100},   {"Taberna_LVL2", 1, 70, 6, 100},   {"Taberna_LVL3", 1, 80, 6, 100},
    {"Taberna_LVL4", 1, 90, 6, 100},   {"Taberna_LVL5", 1, 100, 8, 100},  {"Taberna_LVL6", 1, 110, 8, 100},
    {"Taberna_LVL7", 1, 120, 8, 100},  {"Taberna_LVL8", 1, 130, 8, 100},  {"Taberna_LVL9", 1, 140, 8, 100},
    {"Feria_LVL1", 2, 60, 8, 101},     {"Feria_LVL2", 2, 70, 8, 101},     {"Feria_LVL3", 2, 80, 8, 101},
    {"Feria_LVL4", 2, 90, 8, 101},     {"Feria_LVL5", 2, 100, 8, 101},    {"Feria_LVL6", 2, 110, 8, 101},
    {"Feria_LVL7", 2, 120, 8, 101},    {"Feria_LVL8", 2, 130, 8, 101},    {"Feria_LVL9", 2, 140, 8, 101},
    {"Castillo_LVL1", 3, 60, 6, 112},  {"Castillo_LVL2", 3, 70, 6, 112},  {"Castillo_LVL3", 3, 80, 6, 112},
    {"Castillo_LVL4", 3, 90, 6, 112},  {"Castillo_LVL5", 3, 100, 6, 112}, {"Castillo_LVL6", 3, 110, 6, 112},
    {"Castillo_LVL7", 3, 120, 6, 112}, {"Castillo_LVL8", 3, 130, 8, 112}, {"Castillo_LVL9", 3, 140, 8, 112},
}};

}  // namespace

void TiemposNiveles::bind(gf::ClassBinder<TiemposNiveles>& b) { b.order(game::order::kLevelCatalogue); }

std::span<const TiemposNiveles::Level> TiemposNiveles::levels() { return kLevels; }

const TiemposNiveles::Level* TiemposNiveles::find(std::string_view scene) {
  for (const auto& l : kLevels)
    if (l.scene == scene) return &l;
  return nullptr;
}

std::string TiemposNiveles::successor(std::string_view scene) {
  const Level* l = find(scene);
  if (!l) return {};
  const Level* next = l + 1;
  return std::string(next == kLevels.data() + kLevels.size() ? kMainMenu : next->scene);
}

void TiemposNiveles::onStart() {
  // A scene outside the catalogue keeps whatever the previous level left.
  const Level* l = find(activeScene());
  if (!l) return;
  UI_Ingame_Manager::tiempo = l->countdown;
  ActivateDesempñeoW::compensacion = l->compensation;
}

GF_REGISTER(TiemposNiveles, "TiemposNiveles");
