#include <gtest/gtest.h>

#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "game/resets.h"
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
      {"Ingame.tutorial", T::String, std::string(), std::string("TutoLvl2")},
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

using Writes = std::map<std::string, gf::Value>;

Writes operator+(Writes a, const Writes& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// A value of the static's type that differs from what a reset list writes.
gf::Value untouched(const gf::Value& current, const gf::Value* written) {
  return std::visit(
      [&](const auto& x) -> gf::Value {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<X, bool>) return !(written && !std::get<bool>(*written));
        else if constexpr (std::is_same_v<X, std::int32_t>) return std::int32_t{77};
        else if constexpr (std::is_same_v<X, float>) return 77.5f;
        else if constexpr (std::is_same_v<X, std::string>) return std::string("left over");
        else return x;  // an object reference: no list writes one
      },
      current);
}

// The reset points of the shared state, as the level flow and the three
// tutorials define them: each writes its list and leaves every other static
// as it was.
TEST(SharedState, EachResetPointWritesItsListAndNothingElse) {
  using P = game::ResetPoint;
  const float countdownLeft = 77.5f;  // what the countdown held at the reset
  const Writes levelClocks = {
      {"UI_Ingame_Manager.tiempoNivel", 0.0f},
      {"UI_Ingame_Manager.tiempoEnPartida", 0.0f},
      {"UI_Ingame_Manager.tiempoDesdeRuta", 0.0f},
      {"UI_Ingame_Manager.tiempoDesdePlay", 0.0f},
      {"UI_Ingame_Manager.activarCronometroGoblinRuta", false},
      {"UI_Ingame_Manager.activarCronometroGoblinPlay", false},
      {"UI_Ingame_Manager.activarTiempoGeneral", false},
  };
  const Writes freshCountdown = {{"UI_Ingame_Manager.tiempo", 60.0f}};
  const Writes emptyStore = {{"AlmNumMesas.cantT1", 0}, {"AlmNumMesas.cantT2", 0}};
  const Writes routePhaseOff = {{"pGrilla.tocoRutaa", false}};
  const Writes levelStart = {
      {"UI_Ingame_Manager.tiempoNivel", countdownLeft},
      {"UI_Ingame_Manager.activarTiempoGeneral", true},
      {"Hink_IA.tiempoHink", 0.0f},     {"Hink_IA.stopHink", false},
      {"Grold_IA.tiempoGrold", 0.0f},   {"Grold_IA.stopGrold", false},
      {"Hagob_IA.tiempoHagob", 0.0f},   {"Hagob_IA.stopHagob", false},
      {"Shagal_IA.tiempoShagal", 0.0f}, {"Shagal_IA.stopShagal", false},
      {"Imox_IA.tiempoImox", 0.0f},     {"Imox_IA.stopImox", false},
  };
  const std::map<P, Writes> points = {
      {P::LevelStart, levelStart},
      {P::LevelExit, freshCountdown + levelClocks + emptyStore + routePhaseOff},
      {P::LevelReplay, freshCountdown + levelClocks + emptyStore + routePhaseOff},
      {P::NextLevel, levelClocks + routePhaseOff},
      {P::Tutorial1Start, {{"MesasTuto.cantT1", 0}, {"MesasTuto.cantT2", 0}}},
      {P::Tutorial1Exit, {{"Tutorial1.tiempo", 60.0f}}},
      {P::Tutorial1Replay, Writes{{"Tutorial1.tiempo", 60.0f}} + emptyStore},
      {P::Tutorial2Start, {{"MesasTuto2.cantT1", 0}, {"MesasTuto2.cantT2", 0}}},
      {P::Tutorial2Exit, {{"Tutorial2.tiempo", 60.0f}}},
      {P::Tutorial2Replay, Writes{{"Tutorial2.tiempo", 60.0f}} + emptyStore},
      {P::Tutorial3Start,
       {{"MesasTutorialUlti.AlmNumMesas.cantT1", 0}, {"MesasTutorialUlti.AlmNumMesas.cantT2", 0}}},
      {P::Tutorial3Exit, {{"Tutorial3.tiempo", 60.0f}}},
      {P::Tutorial3Replay, Writes{{"Tutorial3.tiempo", 60.0f}} + emptyStore},
      {P::TutorialClockStart,
       {{"DescontarTuto3.tiempo", 60.0f}, {"DescontarTuto3.tiempoNivel", 60.0f},
        {"DescontarTuto3.tiempoDesdePlay", 0.0f}, {"DescontarTuto3.activarCronometroGoblinPlay", false},
        {"DescontarTuto3.ganado", false}}},
  };
  ASSERT_EQ(points.size(), game::kResetPoints.size());

  auto& reg = gf::Registry::instance();
  for (const auto& [point, writes] : points) {
    SCOPED_TRACE(std::string(game::resetPointName(point)));
    std::map<std::string, gf::Value> before;
    for (const auto& s : reg.statics()) {
      auto w = writes.find(s.name);
      s.set(untouched(s.get(), w == writes.end() ? nullptr : &w->second));
      before[s.name] = s.get();
    }
    ASSERT_TRUE(same(before.at("UI_Ingame_Manager.tiempo"), gf::Value(countdownLeft)));

    game::applyReset(point);
    for (const auto& s : reg.statics()) {
      auto w = writes.find(s.name);
      const gf::Value& want = w == writes.end() ? before.at(s.name) : w->second;
      EXPECT_TRUE(same(s.get(), want)) << s.name << (w == writes.end() ? " was written" : " has the wrong value");
    }
    for (const auto& [name, value] : writes) EXPECT_NE(reg.findStatic(name), nullptr) << name;
  }
  reg.resetStatics();
}

}  // namespace

