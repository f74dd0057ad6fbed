#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

// The shared state lives for the whole process; what must start fresh is put
// back at fixed points of the game. Each point's list is data, written once
// here and applied by one function.
namespace game {

enum class ResetPoint {
  LevelStart,   // the flow controller's start step
  LevelExit,    // a level's exit button
  LevelReplay,  // a level's replay button
  NextLevel,    // a level's next-level button
  Tutorial1Start,  // a tutorial controller's start step
  Tutorial1Exit,
  Tutorial1Replay,
  Tutorial2Start,
  Tutorial2Exit,
  Tutorial2Replay,
  Tutorial3Start,
  Tutorial3Exit,
  Tutorial3Replay,
  TutorialClockStart,  // the tutorials' own clock, DescontarTuto3, starting
};

inline constexpr std::array kResetPoints{
    ResetPoint::LevelStart,      ResetPoint::LevelExit,       ResetPoint::LevelReplay,     ResetPoint::NextLevel,
    ResetPoint::Tutorial1Start,  ResetPoint::Tutorial1Exit,   ResetPoint::Tutorial1Replay, ResetPoint::Tutorial2Start,
    ResetPoint::Tutorial2Exit,   ResetPoint::Tutorial2Replay, ResetPoint::Tutorial3Start,  ResetPoint::Tutorial3Exit,
    ResetPoint::Tutorial3Replay, ResetPoint::TutorialClockStart,
};

// One registered static of a list: it takes `value`, or, when `copyOf` names
// another static, the value that one holds at the reset.
struct Reset {
  std::string field;  // "Class.field"
  gf::Value value;
  std::string copyOf;
};

std::string_view resetPointName(ResetPoint p);
const std::vector<Reset>& resetList(ResetPoint p);

// Writes the point's list in order. A list naming a static that is not
// registered, or giving one a value of another type, is a fault in the game's
// own code: the program stops with a message that names it.
void applyReset(ResetPoint p);

}  // namespace game
