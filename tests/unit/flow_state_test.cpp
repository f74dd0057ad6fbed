#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/registry.h"

namespace {

struct Shared {
  const char* name;
  gf::FieldType type;
  gf::Value initial;
  gf::Value other;  // something a level could leave behind
};

bool same(const gf::Value& a, const gf::Value& b) {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, gf::Bindings>) return false;  // no shared field holds one
        else return x == std::get<X>(b);
      },
      a);
}

// Every process-wide field the behaviours share, as a fresh start has it.
const std::vector<Shared>& sharedState() {
  using T = gf::FieldType;
  static const std::vector<Shared> s = {
      {"UI_Ingame_Manager.tiempo", T::Float, 0.0f, 42.5f},
      {"UI_Ingame_Manager.tiempoNivel", T::Float, 0.0f, 60.0f},
      {"UI_Ingame_Manager.tiempoEnPartida", T::Float, 0.0f, 12.0f},
      {"UI_Ingame_Manager.tiempoDesdeRuta", T::Float, 0.0f, 3.0f},
      {"UI_Ingame_Manager.tiempoDesdePlay", T::Float, 0.0f, 9.0f},
      {"UI_Ingame_Manager.activarCronometroGoblinRuta", T::Bool, false, true},
      {"UI_Ingame_Manager.activarCronometroGoblinPlay", T::Bool, false, true},
      {"UI_Ingame_Manager.activarTiempoGeneral", T::Bool, false, true},
      {"Hink_IA.distanciaHink", T::Int, 0, 10},
      {"Hink_IA.tiempoHink", T::Float, 0.0f, 4.0f},
      {"Hink_IA.stopHink", T::Bool, false, true},
      {"Grold_IA.distanciaGrold", T::Int, 0, 10},
      {"Grold_IA.tiempoGrold", T::Float, 0.0f, 4.0f},
      {"Grold_IA.stopGrold", T::Bool, false, true},
      {"Hagob_IA.distanciaHagob", T::Int, 0, 10},
      {"Hagob_IA.tiempoHagob", T::Float, 0.0f, 4.0f},
      {"Hagob_IA.stopHagob", T::Bool, false, true},
      {"Shagal_IA.distanciaShagal", T::Int, 0, 10},
      {"Shagal_IA.tiempoShagal", T::Float, 0.0f, 4.0f},
      {"Shagal_IA.stopShagal", T::Bool, false, true},
      {"Imox_IA.distanciaImox", T::Int, 0, 10},
      {"Imox_IA.tiempoImox", T::Float, 0.0f, 4.0f},
      {"Imox_IA.stopImox", T::Bool, false, true},
      {"AlmNumMesas.cantT1", T::Int, 0, 4},
      {"AlmNumMesas.cantT2", T::Int, 0, -3},
      {"MesasTuto.cantT1", T::Int, 0, 2},
      {"MesasTuto.cantT2", T::Int, 0, 2},
      {"MesasTuto2.cantT1", T::Int, 0, 2},
      {"MesasTuto2.cantT2", T::Int, 0, 2},
      {"MesasTutorialUlti.AlmNumMesas.cantT1", T::Int, 0, 2},
      {"MesasTutorialUlti.AlmNumMesas.cantT2", T::Int, 0, 2},
      {"ActivateDesempñeoW.nombreNivel", T::String, std::string(), std::string("Feria_LVL3")},
      {"ActivateDesempñeoW.compensacion", T::Int, 0, 8},
      {"pGrilla.tocoRutaa", T::Bool, false, true},
      {"MainMenu_Man.contS", T::Int, 0, 1},
      {"MainMenu_Man.contM", T::Int, 0, 1},
      {"BGSoundScript.instance", T::Object, gf::ObjRef(), gf::Value()},
      {"DescontarTuto3.tiempo", T::Float, 60.0f, 12.0f},
      {"DescontarTuto3.tiempoNivel", T::Float, 0.0f, 60.0f},
      {"DescontarTuto3.tiempoEnPartida", T::Float, 0.0f, 5.0f},
      {"DescontarTuto3.tiempoDesdePlay", T::Float, 0.0f, 5.0f},
      {"DescontarTuto3.activarCronometroGoblinPlay", T::Bool, false, true},
      {"Tutorial1.tiempo", T::Float, 60.0f, 0.0f},
      {"Tutorial2.tiempo", T::Float, 60.0f, 0.0f},
      {"Tutorial3.tiempo", T::Float, 60.0f, 0.0f},
  };
  return s;
}

TEST(SharedState, EveryFieldHasItsTypeAndStartValue) {
  auto& reg = gf::Registry::instance();
  reg.resetStatics();
  for (const auto& s : sharedState()) {
    SCOPED_TRACE(s.name);
    const gf::StaticInfo* info = reg.findStatic(s.name);
    ASSERT_NE(info, nullptr) << "not registered";
    EXPECT_EQ(info->type, s.type);
    EXPECT_TRUE(same(info->initial, s.initial));
    EXPECT_TRUE(same(info->get(), s.initial));
  }
}

TEST(SharedState, AFreshStartPutsEveryFieldBack) {
  auto& reg = gf::Registry::instance();
  for (const auto& s : sharedState())
    if (s.other.index() != 0) reg.findStatic(s.name)->set(s.other);
  ASSERT_TRUE(same(reg.findStatic("UI_Ingame_Manager.tiempo")->get(), gf::Value(42.5f)));
  reg.resetStatics();
  for (const auto& s : sharedState()) EXPECT_TRUE(same(reg.findStatic(s.name)->get(), s.initial)) << s.name;
}

}  // namespace
