#pragma once
#include <functional>
#include <optional>
#include <string>

struct SDL_Window;

namespace gf::desktop {

// Another program can destroy the game's window under it (with no window
// manager, `xdotool windowclose` does): the next drawing then fails with an
// X error, and Xlib's own handler would end the program on the spot, the
// progress unsaved and cairo's fonts asserting on the way out. The errors
// are noted instead, and the game ends as when its window is closed.
//
// The display itself can go too (the X server ends). Xlib then ends the
// program as soon as its handler returns; so the handler keeps the progress
// first and ends the program at once, saying why, past the destructors that
// would assert on fonts still in use.
struct XError {
  std::string text;
  bool windowGone = false;  // the window itself was destroyed: a close, not a fault
};

// From now on, when the window is on X11; `keepProgress` saves the game.
void noteXErrors(SDL_Window* window, std::function<void()> keepProgress);
// Takes in the errors still on their way (the window's own destruction, when
// it was already gone), before SDL_Quit puts Xlib's handler back.
void settleXErrors();
// The first X error noted, if any.
const std::optional<XError>& firstXError();

}  // namespace gf::desktop
