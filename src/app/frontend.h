#pragma once
#include "app/cli.h"
#include "app/runner.h"

namespace gf {

// The desktop game in a window; returns the exit status.
int runDesktop(const CommandLine& cl);
// Draws a world to a PNG with the desktop drawing code, or nothing in a build
// without the front end.
ScreenshotFn screenshotter();

}  // namespace gf
