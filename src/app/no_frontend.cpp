// Used when the build has no SDL2 front end: the headless runner still works.
#include <iostream>

#include "app/frontend.h"

namespace gf {

int runDesktop(const CommandLine&) {
  std::cerr << "goblin-floor: this build has no desktop front end; run it with --headless\n";
  return 2;
}

ScreenshotFn screenshotter() { return {}; }

}  // namespace gf
