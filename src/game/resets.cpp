/*
 * Keeps, for each reset point, an ordered list of writes to static fields, and carries them out
 * through the registry. The lists are put together once, at first use, from small builders that
 * several points share. Fields are held as names and looked up when a list is applied, so an
 * unregistered name or a value of the wrong type stops the program then, not when the lists are
 * built.
 */
#include "game/resets.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "game/goblins.h"
#include "platform/registry.h"

namespace game {

namespace {

using List = std::vector<Reset>;

// Takes the left list by value, so the shared pieces stay unchanged; the right one goes after it,
// which makes reading order the order of the writes.
List operator+(List a, const List& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What every way out of a level clears.
List levelClocks() {
  // UI_Ingame_Manager.tiempo is not among these: the points that also renew the countdown add
  // freshCountdown. Each literal must have its static's own type, as applyReset() does not
  // convert.
  return {
      {"UI_Ingame_Manager.tiempoNivel", 0.0f, {}},
      {"UI_Ingame_Manager.tiempoEnPartida", 0.0f, {}},
      {"UI_Ingame_Manager.tiempoDesdeRuta", 0.0f, {}},
      {"UI_Ingame_Manager.tiempoDesdePlay", 0.0f, {}},
      {"UI_Ingame_Manager.activarCronometroGoblinRuta", false, {}},
      {"UI_Ingame_Manager.activarCronometroGoblinPlay", false, {}},
      {"UI_Ingame_Manager.activarTiempoGeneral", false, {}},
  };
}

// The first entry copies the countdown as it stands when the list is applied, so the level's
// countdown must be written before that; with 90 in tiempo, tiempoNivel becomes 90.
List levelStart() {
  List l = {
      {"UI_Ingame_Manager.tiempoNivel", {}, "UI_Ingame_Manager.tiempo"},
      {"UI_Ingame_Manager.activarTiempoGeneral", true, {}},
  };
  for (Goblin g : byName()) {
    const std::string owner(goblin(g).walkerClass);
    l.push_back({owner + "." + std::string(goblin(g).tiempoStatic), 0.0f, {}});
    l.push_back({owner + "." + std::string(goblin(g).stopStatic), false, {}});
  }
  return l;
}

List tutorialClock(int n) { return {{"Tutorial" + std::to_string(n) + ".tiempo", 60.0f, {}}}; }

// A tutorial's own table store counts the contacts of its resting tables, and
// a scene load drops contacts without ending them: what the last visit left
// on the store would stay counted, and the store would never read empty.
List tutorialStore(const std::string& store) {
  return {{store + ".cantT1", std::int32_t{0}, {}}, {store + ".cantT2", std::int32_t{0}, {}}};
}

// The tutorials' countdown starts at 60 every time, and its play clock, which
// the tutorial's Play starts, from 0 and stopped.
List tutorialClockStart() {
  // The second entry reads what the first has just written, so tiempoNivel becomes 60; the other
  // way round it would take over the old countdown.
  return {
      {"DescontarTuto3.tiempo", 60.0f, {}},
      {"DescontarTuto3.tiempoNivel", {}, "DescontarTuto3.tiempo"},
      {"DescontarTuto3.tiempoDesdePlay", 0.0f, {}},
      {"DescontarTuto3.activarCronometroGoblinPlay", false, {}},
      {"DescontarTuto3.ganado", false, {}},
  };
}

const std::map<ResetPoint, List>& lists() {
  static const std::map<ResetPoint, List> m = [] {
    const List freshCountdown = {{"UI_Ingame_Manager.tiempo", 60.0f, {}}};
    const List emptyStore = {{"AlmNumMesas.cantT1", std::int32_t{0}, {}}, {"AlmNumMesas.cantT2", std::int32_t{0}, {}}};
    const List routePhaseOff = {{"pGrilla.tocoRutaa", false, {}}};
    // Each ResetPoint needs an entry here, since resetList() looks it up with at(), which throws
    // for a missing key. NextLevel leaves the countdown and the AlmNumMesas counts as they are,
    // while exit and replay reset both. A tutorial's replay clears AlmNumMesas; the tutorial's own
    // store is cleared by its start list.
    return std::map<ResetPoint, List>{
        {ResetPoint::LevelStart, levelStart()},
        {ResetPoint::LevelExit, freshCountdown + levelClocks() + emptyStore + routePhaseOff},
        {ResetPoint::LevelReplay, freshCountdown + levelClocks() + emptyStore + routePhaseOff},
        {ResetPoint::NextLevel, levelClocks() + routePhaseOff},
        {ResetPoint::Tutorial1Start, tutorialStore("MesasTuto")},
        {ResetPoint::Tutorial1Exit, tutorialClock(1)},
        {ResetPoint::Tutorial1Replay, tutorialClock(1) + emptyStore},
        {ResetPoint::Tutorial2Start, tutorialStore("MesasTuto2")},
        {ResetPoint::Tutorial2Exit, tutorialClock(2)},
        {ResetPoint::Tutorial2Replay, tutorialClock(2) + emptyStore},
        {ResetPoint::Tutorial3Start, tutorialStore("MesasTutorialUlti.AlmNumMesas")},
        {ResetPoint::Tutorial3Exit, tutorialClock(3)},
        {ResetPoint::Tutorial3Replay, tutorialClock(3) + emptyStore},
        {ResetPoint::TutorialClockStart, tutorialClockStart()},
    };
  }();
  return m;
}

// Being noreturn, it lets registered() dereference its pointer after the null test without another
// branch.
[[noreturn]] void broken(ResetPoint p, const std::string& what) {
  std::fprintf(stderr, "goblin-floor: reset list '%s': %s\n", std::string(resetPointName(p)).c_str(), what.c_str());
  std::abort();
}

const gf::StaticInfo& registered(ResetPoint p, const std::string& name) {
  const gf::StaticInfo* s = gf::Registry::instance().findStatic(name);
  if (!s) broken(p, "no static named '" + name + "' is registered");
  return *s;
}

}  // namespace

// The text goes into broken()'s message. With no default case, a compiler that warns about
// switches can point out an enumerator left out here.
std::string_view resetPointName(ResetPoint p) {
  switch (p) {
    case ResetPoint::LevelStart: return "level start";
    case ResetPoint::LevelExit: return "level exit";
    case ResetPoint::LevelReplay: return "level replay";
    case ResetPoint::NextLevel: return "next level";
    case ResetPoint::Tutorial1Start: return "tutorial 1 start";
    case ResetPoint::Tutorial1Exit: return "tutorial 1 exit";
    case ResetPoint::Tutorial1Replay: return "tutorial 1 replay";
    case ResetPoint::Tutorial2Start: return "tutorial 2 start";
    case ResetPoint::Tutorial2Exit: return "tutorial 2 exit";
    case ResetPoint::Tutorial2Replay: return "tutorial 2 replay";
    case ResetPoint::Tutorial3Start: return "tutorial 3 start";
    case ResetPoint::Tutorial3Exit: return "tutorial 3 exit";
    case ResetPoint::Tutorial3Replay: return "tutorial 3 replay";
    case ResetPoint::TutorialClockStart: return "tutorial clock start";
  }
  return "?";
}

const std::vector<Reset>& resetList(ResetPoint p) { return lists().at(p); }

void applyReset(ResetPoint p) {
  for (const Reset& r : resetList(p)) {
    const gf::StaticInfo& target = registered(p, r.field);
    // A non-empty copyOf wins over value. The source is read at this moment, after the list's
    // earlier entries have been written, and not when the list was built.
    const gf::Value v = r.copyOf.empty() ? r.value : registered(p, r.copyOf).get();
    // The getter answers in the static's own type.
    if (v.index() != target.get().index())
      broken(p, "'" + r.field + "' is a " + gf::fieldTypeName(target.type) + " and cannot take that value");
    // Entries are written one by one, so when a later one stops the program the earlier ones have
    // already taken effect.
    target.set(v);
  }
}

}  // namespace game
