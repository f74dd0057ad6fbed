#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"

namespace gf {

class World;

// A bad script: file, line and why. The runner exits 2 with it.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ScriptLine {
  int line = 0;
  std::vector<std::string> words;
  std::string text;
};

// Reads a script and checks every line before anything runs.
std::vector<ScriptLine> parseScript(const std::string& text, const std::string& file);

struct RunnerOptions {
  GameOptions game;
  std::string saveDir;                // empty: the default save folder
  std::optional<std::string> script;  // a file, or "-" for standard input
  std::string scriptText;             // used instead when set (tests)
  int fps = 60;
  int frames = 0;
  std::optional<std::string> dump;
  std::optional<std::string> screenshot;
};

// Draws the current frame to a PNG; returns an empty string or what went wrong.
using ScreenshotFn = std::function<std::string(World&, const std::string& path)>;

// Runs a script headless; returns the exit status (0 passed, 1 an expectation
// failed, 2 bad script, scene or command line).
int runHeadless(const RunnerOptions& opts, std::ostream& out, std::ostream& err, const ScreenshotFn& shot = {});

// The state dump as JSON text.
std::string dumpState(World& world);

}  // namespace gf
