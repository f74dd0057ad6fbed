/*
 * Checks that process-wide fields held in the registry start with known values and that each reset
 * point writes its expected list and nothing else. A hand-written table gives the type and start
 * value of shared fields, and a second one maps each reset point to the values it must write. For
 * the second check, resetFaults fills the registry's statics with telltale values, runs a reset
 * and compares each static with the expected write or with what it held before. The registry is
 * one instance shared by the tests, so they call resetStatics to start from, or leave behind,
 * clean values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "game/resets.h"
#include "platform/registry.h"

namespace {

// One row of the expected table. The alternative held by initial and other must match the field's
// type, since same() treats 0 and 0.0f as different. A default-constructed other has variant index
// 0 and means that the field is not dirtied.
struct Shared {
  const char* name;
  gf::FieldType type;
  gf::Value initial;
  gf::Value other;  // something a level could leave behind
};

// Strict equality: the held alternative must match before the values are compared. The index test
// also makes the std::get below valid, because by then b holds the same alternative as a.
bool same(const gf::Value& a, const gf::Value& b) {
  if (a.index() != b.index()) return false;
  return std::visit(
      [&](const auto& x) {
        using X = std::decay_t<decltype(x)>;
        // The comparison sits in the discarded branch for Bindings, so that type needs no
        // operator== here. Two Bindings thus count as different even when they are identical.
        if constexpr (std::is_same_v<X, gf::Bindings>) return false;  // no shared field holds one
        else return x == std::get<X>(b);
      },
      a);
}

// Every process-wide field the behaviours share, as a fresh start has it.
const std::vector<Shared>& sharedState() {
  using T = gf::FieldType;
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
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
  // An earlier test in the same process may have changed the statics, so the live values are only
  // meaningful after this reset.
  reg.resetStatics();
  for (const auto& s : sharedState()) {
    SCOPED_TRACE(s.name);
    // A missing name ends the test here, before the pointer is used.
    const gf::StaticInfo* info = reg.findStatic(s.name);
    ASSERT_NE(info, nullptr) << "not registered";
    EXPECT_EQ(info->type, s.type);
    // The registered start value and the live value are checked separately: the first could be
    // right while the reset fails to apply it.
    EXPECT_TRUE(same(info->initial, s.initial));
    EXPECT_TRUE(same(info->get(), s.initial));
  }
}

TEST(SharedState, AFreshStartPutsEveryFieldBack) {
  auto& reg = gf::Registry::instance();
  // All fields are dirtied before the single reset, so it has to restore them together.
  // BGSoundScript.instance has an empty other and is skipped.
  for (const auto& s : sharedState())
    if (s.other.index() != 0) reg.findStatic(s.name)->set(s.other);
  // Proves that set() took effect. If it did nothing, the fields would still hold their start
  // values and the checks after the reset would pass without testing it.
  ASSERT_TRUE(same(reg.findStatic("UI_Ingame_Manager.tiempo")->get(), gf::Value(42.5f)));
  reg.resetStatics();
  for (const auto& s : sharedState()) EXPECT_TRUE(same(reg.findStatic(s.name)->get(), s.initial)) << s.name;
}

using Writes = std::map<std::string, gf::Value>;

// Joins two expected lists. The left one is taken by value and extended, so the named lists stay
// reusable. insert keeps an existing key, so the left side would win on a duplicate.
Writes operator+(Writes a, const Writes& b) {
  a.insert(b.begin(), b.end());
  return a;
}

// A value of the static's type that the reset list does not write and no
// other static holds: a bool the opposite of what the list writes, a number
// or a text of its own for each static, so that a list that forgets an entry,
// or copies from the wrong static, leaves a value the check tells apart.
gf::Value untouched(const gf::Value& current, const gf::Value* written, std::size_t index) {
  // The index makes numbers and texts distinct: at index 7 an int becomes 1007, a float 1007.5 and
  // a string "left over 7".
  const auto k = static_cast<std::int32_t>(index);
  return std::visit(
      [&](const auto& x) -> gf::Value {
        using X = std::decay_t<decltype(x)>;
        // A bool has only two values, so it takes the opposite of the expected write: if the list
        // writes false, it starts true and a forgotten write shows. With no expected write, the
        // parity of the index picks the value.
        if constexpr (std::is_same_v<X, bool>) return written ? !std::get<bool>(*written) : index % 2 == 0;
        else if constexpr (std::is_same_v<X, std::int32_t>) return 1000 + k;
        else if constexpr (std::is_same_v<X, float>) return 1000.5f + static_cast<float>(k);
        else if constexpr (std::is_same_v<X, std::string>) return "left over " + std::to_string(k);
        else return x;  // an object reference: no list writes one
      },
      current);
}

// Differs from the 60 that some lists write and lies below the 1000.5 and up given to other
// floats, so a copy of the countdown can be recognised by its value.
constexpr float kCountdownLeft = 77.5f;  // what the countdown held at the reset

// Puts every static at a value of its own, runs `reset`, and names each
// static that does not hold what `writes` says (or, if it says nothing, what
// it held before).
std::vector<std::string> resetFaults(const Writes& writes, const std::function<void()>& reset) {
  // Returns one message per fault, and an empty vector when the reset did exactly what was
  // expected. The statics are left changed, so callers restore them afterwards.
  auto& reg = gf::Registry::instance();
  std::map<std::string, gf::Value> before;
  for (std::size_t i = 0; i < reg.statics().size(); ++i) {
    const gf::StaticInfo& s = reg.statics()[i];
    auto w = writes.find(s.name);
    // The countdown gets a fixed value instead of an indexed one because the level start list
    // expects a copy of it in tiempoNivel.
    s.set(s.name == "UI_Ingame_Manager.tiempo" ? gf::Value(kCountdownLeft)
                                               : untouched(s.get(), w == writes.end() ? nullptr : &w->second, i));
    // Read back after set(), so the later comparison uses what the static really holds.
    before[s.name] = s.get();
  }
  reset();
  std::vector<std::string> faults;
  for (const auto& s : reg.statics()) {
    auto w = writes.find(s.name);
    // Without an expected write, the value from before the reset is the one required, which is how
    // a stray write is caught.
    const gf::Value& want = w == writes.end() ? before.at(s.name) : w->second;
    if (!same(s.get(), want)) faults.push_back(s.name + (w == writes.end() ? " was written" : " has the wrong value"));
  }
  // The loop above visits registered statics only, so an expected name that the registry lacks
  // would otherwise go unnoticed.
  for (const auto& [name, value] : writes)
    if (!reg.findStatic(name)) faults.push_back(name + " is not registered");
  return faults;
}

// The lists as the level flow and the three tutorials define them.
std::map<game::ResetPoint, Writes> resetPoints() {
  using P = game::ResetPoint;
  // Shared by level exit, replay and next level. The countdown itself is kept apart because the
  // next level must leave it alone.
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
  // tiempoNivel is expected to equal the countdown at the moment of the reset, here 77.5. The
  // distancia fields are absent, so the check requires them to keep their values.
  const Writes levelStart = {
      {"UI_Ingame_Manager.tiempoNivel", kCountdownLeft},
      {"UI_Ingame_Manager.activarTiempoGeneral", true},
      {"Hink_IA.tiempoHink", 0.0f},     {"Hink_IA.stopHink", false},
      {"Grold_IA.tiempoGrold", 0.0f},   {"Grold_IA.stopGrold", false},
      {"Hagob_IA.tiempoHagob", 0.0f},   {"Hagob_IA.stopHagob", false},
      {"Shagal_IA.tiempoShagal", 0.0f}, {"Shagal_IA.stopShagal", false},
      {"Imox_IA.tiempoImox", 0.0f},     {"Imox_IA.stopImox", false},
  };
  // What a list omits matters as much as what it holds: NextLevel has neither the countdown nor
  // the AlmNumMesas counters, so writing either one there is a fault.
  return {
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
}

// Each reset point writes its list and leaves every other static as it was.
TEST(SharedState, EachResetPointWritesItsListAndNothingElse) {
  const auto points = resetPoints();
  // Catches a reset point that has no expected list here, which the loop below would silently pass
  // over.
  ASSERT_EQ(points.size(), game::kResetPoints.size());
  // Each pass refills the statics, so one reset point's writes cannot hide a fault in the next.
  // The point is copied into the lambda under a new name because it is a structured binding.
  for (const auto& [point, writes] : points)
    EXPECT_EQ(resetFaults(writes, [p = point] { game::applyReset(p); }), std::vector<std::string>())
        << game::resetPointName(point);
  // Removes the telltale values so that later tests in the process do not see them.
  gf::Registry::instance().resetStatics();
}

// The check sees a list that forgets a bool, and one that forgets a copy:
// the next level without its route-phase flag, the level start without the
// countdown's starting value.
TEST(SharedState, TheResetCheckSeesAForgottenBoolAndAForgottenCopy) {
  using P = game::ResetPoint;
  // Builds a reset that applies the real list except for one field. It captures by value because
  // the returned lambda outlives these parameters.
  auto without = [](P p, const std::string& forgotten) {
    return [p, forgotten] {
      for (const game::Reset& r : game::resetList(p)) {
        if (r.field == forgotten) continue;
        const gf::StaticInfo* s = gf::Registry::instance().findStatic(r.field);
        // An entry with copyOf takes its source's value at this step, so an earlier entry that
        // writes the source would change what is copied.
        s->set(r.copyOf.empty() ? r.value : gf::Registry::instance().findStatic(r.copyOf)->get());
      }
    };
  };
  const auto points = resetPoints();
  // The flag is expected to be false, so it was preset to true; skipping its write leaves it true.
  // Comparing the whole vector also shows that no other static is reported.
  EXPECT_EQ(resetFaults(points.at(P::NextLevel), without(P::NextLevel, "pGrilla.tocoRutaa")),
            std::vector<std::string>{"pGrilla.tocoRutaa has the wrong value"});
  // Without the copy, tiempoNivel keeps its indexed value of 1000.5 or more instead of 77.5.
  EXPECT_EQ(resetFaults(points.at(P::LevelStart), without(P::LevelStart, "UI_Ingame_Manager.tiempoNivel")),
            std::vector<std::string>{"UI_Ingame_Manager.tiempoNivel has the wrong value"});
  // The same flag is expected to be true at level start but false at level exit, so here it is
  // preset to true and the forgotten write shows.
  EXPECT_EQ(resetFaults(points.at(P::LevelExit), without(P::LevelExit, "UI_Ingame_Manager.activarTiempoGeneral")),
            std::vector<std::string>{"UI_Ingame_Manager.activarTiempoGeneral has the wrong value"});
  // The last simulated reset leaves telltale values in the registry, so they are cleared here too.
  gf::Registry::instance().resetStatics();
}

}  // namespace

