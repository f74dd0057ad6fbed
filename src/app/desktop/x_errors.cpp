// Kept apart: Xlib's header defines names (None, Bool) that the game's own
// headers use.
#include "app/desktop/x_errors.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#ifdef GF_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace gf::desktop {

namespace {
std::optional<XError> first;
#ifdef GF_HAVE_X11
Display* windowDisplay = nullptr;
std::function<void()> keep;
#endif

#ifdef GF_HAVE_X11
int noted(Display* display, XErrorEvent* e) {
  // Errors after the first return 0 without touching it, so firstXError() reports the one that
  // came before the rest.
  if (!first) {
    char text[256] = "";
    XGetErrorText(display, e->error_code, text, sizeof text);
    first = XError{text, e->error_code == BadWindow || e->error_code == BadDrawable};
  }
  return 0;
}

int lost(Display*) {
  std::cerr << "goblin-floor: the connection to the display is lost; the progress is kept and the game ends\n";
  if (keep) keep();
  std::_Exit(1);
}
#endif
}  // namespace

void noteXErrors(SDL_Window* window, std::function<void()> keepProgress) {
#ifdef GF_HAVE_X11
  SDL_SysWMinfo wm;
  // SDL reads this version to learn the layout of the struct it fills, so it must be set before
  // the call.
  SDL_VERSION(&wm.version);
  // On another window system nothing is installed, and windowDisplay stays null for
  // settleXErrors() to test.
  if (SDL_GetWindowWMInfo(window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
    windowDisplay = wm.info.x11.display;
    keep = std::move(keepProgress);
    XSetErrorHandler(noted);
    XSetIOErrorHandler(lost);
  }
#else
  (void)window;
  (void)keepProgress;
#endif
}

void settleXErrors() {
#ifdef GF_HAVE_X11
  // XSync waits until the server has handled the requests sent so far, so noted() has run for
  // their errors when it returns.
  if (windowDisplay) XSync(windowDisplay, False);
#endif
}

const std::optional<XError>& firstXError() { return first; }

}  // namespace gf::desktop
