/*
 * Defines the tag strings for points, tables and obstacles, with tests that sort them into groups
 * by exact, case-sensitive comparison.
 */
#pragma once
#include <string_view>

// The tags through which grid points, tables and obstacles talk to each other.
namespace placement {

inline constexpr std::string_view kWhitePoint = "pgW";
inline constexpr std::string_view kBlackPoint = "pgB";
inline constexpr std::string_view kUnderTable = "pgRestricted";
inline constexpr std::string_view kNextToTable = "pgMesa";
inline constexpr std::string_view kSmallTable = "MesaT1";
inline constexpr std::string_view kMediumTable = "MesaT2";
inline constexpr std::string_view kObstacle = "Obstaculo";

// Both colours count alike. A point marked "pgMesa" or "pgRestricted" is not free until it gets
// its own tag back.
inline bool isFreePoint(std::string_view tag) { return tag == kWhitePoint || tag == kBlackPoint; }
inline bool isTaken(std::string_view tag) { return tag == kUnderTable || tag == kNextToTable; }
inline bool isTable(std::string_view tag) { return tag == kSmallTable || tag == kMediumTable; }

}  // namespace placement
