#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

// The five goblin waiters and everything that differs between them. A rule
// that holds for every goblin is written once against this table; a class
// of a goblin family (walker, start door) is a thin registration over a base
// that reads its row.
namespace game {

enum class Goblin : std::uint8_t { Hink, Grold, Hagob, Shagal, Imox };

// The three process-wide values each goblin's walker owns, registered as
// "Hink_IA.distanciaHink", "Hink_IA.tiempoHink", "Hink_IA.stopHink" and so on.
struct GoblinMeasures {
  std::int32_t distancia = 0;  // route length in cells, written at the walker's first step
  float tiempo = 0;            // seconds walked in this level, raised by the flow controller
  bool stop = false;           // the goblin reached the exit zone
};

enum class DoorTurn : std::uint8_t { AfterTouchBegins, WhenTouchEnds };

struct GoblinRow {
  Goblin id;
  std::string_view name;
  std::string_view goblinTag;  // given when the goblin is released
  std::string_view markerTag;  // the colour of its route markers
  std::string_view routeCode;
  std::string_view doorTag;    // its start door before the route begins there
  std::string_view walkerClass;
  std::string_view doorClass;
  std::string_view animField;  // the walker's field for the goblin's animation player

  // When its start door turns into the route's first marker: a while after
  // the route cursor's touch begins, or when that touch ends.
  DoorTurn doorTurns;
  float doorDelay;  // seconds, for DoorTurn::AfterTouchBegins

  // Its members in the route planning: the route cursor's field for its
  // marker template, and the goblin selection's button, operation, route
  // template and door template.
  std::string_view markerTemplateField;
  std::string_view selectionButton;
  std::string_view selectionOp;
  std::string_view routeTemplateField;
  std::string_view doorTemplateField;

  float speed;  // world units per second of scaled time
  // How long the goblin stands at a table it touches; the table's cleaning
  // animation runs for the same time.
  float smallTablePause;
  float mediumTablePause;
  // Played for leftward and rightward steps; the left one also when walking starts.
  std::string_view leftState;
  std::string_view rightState;
  double threshold;  // per-frame displacement below which the walking state stays

  std::string_view cleaningState;    // played on the table it cleans
  std::string_view cleanOffCall;     // the table's delayed call that ends that cleaning
  std::string_view tableChildField;  // the table's field for the child that shows that cleaning

  // The goblin activator's list of the goblin's markers when it started.
  std::string_view activatorList;

  // Names of the measures' statics, under the walker class.
  std::string_view distanciaStatic;
  std::string_view tiempoStatic;
  std::string_view stopStatic;
};

// Played by every walker, whatever its row says.
inline constexpr std::string_view kWalkUp = "WalkUp";
inline constexpr std::string_view kWalkDown = "WalkDown";

// In the family's order: Hink, Grold, Hagob, Shagal, Imox.
inline constexpr std::array<GoblinRow, 5> kGoblins{{
    {Goblin::Hink, "Hink", "Hink", "BlueShade", "pg1", "pIncioHink", "Hink_IA", "HinkInicio", "HinkAnim",
     DoorTurn::AfterTouchBegins, 1.0f, "prefabBlueShade", "HinkBut", "OnClickHink", "prefab_RutaHink", "puertaHink",
     3.0f, 1.0f, 2.0f, "WalkX", "WalkX2", 0.05, "LimpiezaHink", "OnCleanOff_Hink", "Mesa_Child_Hink", "actHink",
     "distanciaHink", "tiempoHink", "stopHink"},
    {Goblin::Grold, "Grold", "Grold", "RedShade", "pg2", "pInicioGrold", "Grold_IA", "GroldIncio", "GroldAnim",
     DoorTurn::WhenTouchEnds, 0.0f, "prefabRedShade", "GroldBut", "OnClickGrold", "prefab_RutaGrold", "puertaGrold",
     2.0f, 0.5f, 1.5f, "WalkX", "WalkX2", 0.025, "LimpiezaGrold", "OnCleanOff_Grold", "Mesa_Child_Grold", "actGrold",
     "distanciaGrold", "tiempoGrold", "stopGrold"},
    {Goblin::Hagob, "Hagob", "Hagob", "GreenShade", "pg3", "pInicioHagob", "Hagob_IA", "HagobInicio", "HagobAnim",
     DoorTurn::WhenTouchEnds, 0.0f, "prefabGreenShade", "HagobBut", "OnClickHagob", "prefab_RutaHagob", "puertaHagob",
     2.5f, 0.75f, 1.75f, "WalkLeft", "WalkRight", 0.025, "LimpiezaHagob", "OnCleanOff_Hagob", "Mesa_Child_Hagob", "actHagob",
     "distanciaHagob", "tiempoHagob", "stopHagob"},
    {Goblin::Shagal, "Shagal", "Shagal", "PinkShade", "pg4", "pInicioShagal", "Shagal_IA", "ShagalInicio", "ShagalAnim",
     DoorTurn::WhenTouchEnds, 0.0f, "prefabPinkShade", "ShagalBut", "OnClickShagal", "prefab_RutaShagal", "puertaShagal",
     3.5f, 1.25f, 2.25f, "WalkLeft", "WalkRight", 0.05, "LimpiezaShagal", "OnCleanOff_Shagal", "Mesa_Child_Shagal", "actShagal",
     "distanciaShagal", "tiempoShagal", "stopShagal"},
    {Goblin::Imox, "Imox", "Imox", "LblueShade", "pg5", "pInicioImox", "Imox_IA", "ImoxInicio", "ImoxAnim",
     DoorTurn::WhenTouchEnds, 0.0f, "prefabLblueShade", "ImoxBut", "OnClickImox", "prefab_RutaImox", "puertaImox",
     4.0f, 1.5f, 2.5f, "WalkLeft", "WalkRight", 0.05, "LimpiezaImox", "OnCleanOff_Imox", "Mesa_Child_Imox", "actImox",
     "distanciaImox", "tiempoImox", "stopImox"},
}};

constexpr const GoblinRow& goblin(Goblin g) { return kGoblins[static_cast<std::size_t>(g)]; }
static_assert([] {
  for (std::size_t i = 0; i < kGoblins.size(); ++i)
    if (static_cast<std::size_t>(kGoblins[i].id) != i) return false;
  return true;
}(), "the rows stand in the order of the Goblin enumeration");
static_assert([] {
  for (const GoblinRow& g : kGoblins)
    if (g.smallTablePause != (g.speed - 1) / 2 || g.mediumTablePause != g.smallTablePause + 1) return false;
  return true;
}(), "a faster goblin stands longer at a table: (speed - 1) / 2 at a small one, a second more at a medium one");

// The row whose `column` reads `value` (a door tag, a route code, a goblin
// tag...), or null: `findGoblin(&GoblinRow::doorTag, tag)`.
constexpr const GoblinRow* findGoblin(std::string_view GoblinRow::*column, std::string_view value) {
  for (const GoblinRow& g : kGoblins)
    if (g.*column == value) return &g;
  return nullptr;
}

// The goblins in the alphabetical order of their names (Grold, Hagob, Hink,
// Imox, Shagal), the order in which the flow controller runs their clocks.
constexpr std::array<Goblin, 5> byName() {
  std::array<Goblin, 5> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = kGoblins[i].id;
  std::sort(out.begin(), out.end(), [](Goblin a, Goblin b) { return goblin(a).name < goblin(b).name; });
  return out;
}

// The goblin's measures, one set per process.
GoblinMeasures& measures(Goblin g);

}  // namespace game
