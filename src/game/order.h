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
// The meal counts its frames after the flow controller has counted the
// countdown down, so that the countdown stands still for exactly the meal:
// on its last frame the countdown was not lowered yet.
inline constexpr int kDiningTransition = kFlowController + 1;
// A goblin sent out on its way to its slot is put there before its walker's
// first step, in the same frame.
inline constexpr int kGoblinToItsSlot = kDefault - 1;

}  // namespace game::order
