#pragma once

// Execution orders: within a phase of the frame, lower runs first; classes
// that bind no order run at kDefault. Only the orders the game relies on are
// here.
namespace game::order {

inline constexpr int kDefault = 0;
// The level catalogue writes the countdown before the flow controller's start
// step copies it.
inline constexpr int kLevelCatalogue = -10;
inline constexpr int kFlowController = kDefault;
static_assert(kLevelCatalogue < kFlowController);

}  // namespace game::order
