#pragma once
#include <string_view>

// The tags every subsystem reads and writes: a tag is the working state of the
// object that carries it. The goblins' own tags (goblin, marker, start door)
// are in the family table, game/goblins.h.
namespace game {

// Grid points: the two colours of the checkerboard, and a point covered by or
// next to a placed table.
inline constexpr std::string_view kWhitePoint = "pgW";
inline constexpr std::string_view kBlackPoint = "pgB";
inline constexpr std::string_view kUnderTable = "pgRestricted";
inline constexpr std::string_view kNextToTable = "pgMesa";
// A route marker a goblin has consumed; also a point of the tutorials' route
// cursor, with "pgR".
inline constexpr std::string_view kConsumedMarker = "pg0";
inline constexpr std::string_view kTutorialPoint = kConsumedMarker;
inline constexpr std::string_view kTutorialRoutePoint = "pgR";  // where a tutorial route starts

// Tables: small and medium ones are dirty (or not yet cleaned) under these
// tags, and become "MesaLimpia" once a goblin has cleaned them.
inline constexpr std::string_view kSmallTable = "MesaT1";
inline constexpr std::string_view kMediumTable = "MesaT2";
inline constexpr std::string_view kCleanTable = "MesaLimpia";

inline constexpr std::string_view kExitZone = "ZonaSalida";
inline constexpr std::string_view kRouteCursor = "rManager";
inline constexpr std::string_view kObstacle = "Obstaculo";

// The goblin selection's buttons.
inline constexpr std::string_view kUnlocked = "Unlock";
inline constexpr std::string_view kLocked = "Lock";

// Every tag above: a behaviour may give any of them in play.
inline constexpr std::string_view kTags[] = {kWhitePoint,  kBlackPoint, kUnderTable,  kNextToTable, kConsumedMarker,
                                             kTutorialRoutePoint, kSmallTable, kMediumTable, kCleanTable, kExitZone,
                                             kRouteCursor, kObstacle,   kUnlocked,    kLocked};

inline bool isFreePoint(std::string_view tag) { return tag == kWhitePoint || tag == kBlackPoint; }
inline bool isTaken(std::string_view tag) { return tag == kUnderTable || tag == kNextToTable; }
inline bool isTable(std::string_view tag) { return tag == kSmallTable || tag == kMediumTable; }

}  // namespace game
