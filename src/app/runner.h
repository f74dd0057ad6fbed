#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/log.h"
#include "platform/math.h"

namespace gf {

class World;

// A bad script: file, line and why, escaped. The runner exits 2 with it.
struct ScriptError : std::runtime_error {
  explicit ScriptError(const std::string& what) : std::runtime_error(escapeText(shortenWords(what))) {}
};

// The bounds of a script's numbers (docs/runner.md).
inline constexpr std::uint64_t kMaxScriptFrames = 100000000;  // frames N, --frames, move and drag over N frames
inline constexpr double kMaxScriptSeconds = 100000;           // seconds S, within S
inline constexpr double kMaxScriptCoordinate = 1e6;           // world:X,Y
inline constexpr std::uint64_t kMaxSeed = 4294967295;         // seed N, --seed
inline constexpr std::size_t kMaxScriptBytes = 8u << 20;
inline constexpr std::uint64_t kMaxShotWidth = 7680, kMaxShotHeight = 4320;  // screenshot FILE.png W H

struct ScriptWord {
  std::string text;
  bool quoted = false;       // "..." in the script: a value that compares as text
  std::optional<Vec3> point;  // a world:X,Y selector, read
};

// One line, checked, its numbers read once as what they are used as.
struct ScriptLine {
  int line = 0;
  std::vector<ScriptWord> words;
  std::string text;
  std::uint64_t count = 0;  // frames N, seed N, move and drag over N frames
  double seconds = 0;       // seconds S; until ... within S (300 when not given)
  // expect and until: the value compared with, when it is an unquoted number.
  std::optional<double> number;
  int shotW = 0, shotH = 0;  // screenshot FILE.png [W H] (0: the window's); window W H
};

// What a script's `click WHAT` presses: the object of a selector (name:,
// newest:, tag:, path:), or the first visible pressable button bound to an
// operation; null when there is none.
GameObject* clickTarget(World& world, const std::string& what);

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

// Draws the current frame to a PNG of w x h pixels (the canvas letterboxed into
// it, as a window of that size shows it); returns an empty string or what went wrong.
using ScreenshotFn = std::function<std::string(World&, const std::string& path, int w, int h)>;

// A game played one checked line at a time, as `--script` plays a file: the
// runner, and the soak, which makes up its lines as it goes and writes them
// down so that a failure replays as a script.
class ScriptRun {
 public:
  // `startEmpty`: open no first scene (the script begins with `load`).
  ScriptRun(const RunnerOptions& opts, std::ostream& out, std::ostream& err, const ScreenshotFn& shot,
            std::string file, bool startEmpty);
  ~ScriptRun();
  // Throws ScriptError and SceneError as the runner's exit status 2.
  void run(const ScriptLine& line);
  // The game asked to quit: the lines after this one do not run.
  bool quit();
  // Expectations and commands that failed so far.
  int failed() const;
  Game& game();
  // The frames of --frames, the dump and screenshot asked for, the summary
  // line; returns the exit status.
  int finish();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Runs a script headless; returns the exit status (0 passed, 1 an expectation
// failed, 2 bad script, scene or command line).
int runHeadless(const RunnerOptions& opts, std::ostream& out, std::ostream& err, const ScreenshotFn& shot = {});

// The state dump as JSON text.
std::string dumpState(World& world);

}  // namespace gf
