/*
 * Turns the program's arguments into one settings object, or throws a usage error at the first
 * thing wrong. A single pass reads the options in any order, checking each value as it is met and
 * noting which options need a headless run. Only after the pass are combinations judged, because a
 * later argument can still make an earlier one valid.
 */
#include "app/cli.h"

#include "platform/format.h"

namespace gf {

const char* usageText() {
  return "usage:\n"
         "  goblin-floor [--scene NAME] [--windowed | --fullscreen] [--save-dir DIR] [--seed N] [--log]\n"
         "  goblin-floor --headless [--scene NAME] [--script FILE | --script -] [--fps N]\n"
         "               [--frames N] [--save-dir DIR] [--seed N] [--dump FILE] [--screenshot FILE.png] [--log]\n"
         "               [--without-look]\n"
         "  goblin-floor --check [--scenes-dir DIR]\n"
         "  goblin-floor --solve NAME [--script FILE] [--max-goblins K] [--scenes-dir DIR]\n"
         "  goblin-floor --help | --version\n"
         "  (--scenes-dir DIR looks for scenes in DIR before the game\'s own, for test fixtures)\n";
}

namespace {
// Read as a script reads its numbers: digits only.
std::uint64_t number(const std::string& opt, const std::string& v, std::uint64_t lo, std::uint64_t hi) {
  // Text that is no whole number and a number out of range get the same message: for
  // --max-goblins, whose range is 1 to 3, both "x" and "4" end here.
  const auto n = parseWhole(v);
  if (!n || *n < lo || *n > hi)
    throw UsageError(opt + " wants a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ", not '" + v + "'");
  return *n;
}
}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  bool windowFlag = false;
  std::vector<std::string> headlessOnly;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // A reference to the option's own element: it still names the option after value() has moved i
    // on, which the error messages and headlessOnly rely on.
    const std::string& a = args[i];
    // Steps i onto the value, so the loop's own ++i then lands on the next option. "--scene --log"
    // throws, since a value may not begin with two dashes, while the single "-" of "--script -"
    // passes.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1] != "-"))
        throw UsageError(a + " needs a value");
      return args[++i];
    };
    // Help does not end the pass: an unknown option after it still throws.
    if (a == "--help" || a == "-h") cl.help = true;
    else if (a == "--version") cl.version = true;
    else if (a == "--headless") cl.headless = true;
    else if (a == "--check") cl.check = true;
    else if (a == "--windowed" || a == "--fullscreen") {
      // The flag is shared, so the same option given twice is refused too.
      if (windowFlag) throw UsageError("--windowed and --fullscreen go one at a time");
      windowFlag = true;
      cl.fullscreen = a == "--fullscreen";
    } else if (a == "--scene") cl.run.game.scene = value();
    else if (a == "--save-dir") cl.run.saveDir = value();
    else if (a == "--scenes-dir") cl.run.game.scenesDir = value();
    else if (a == "--seed") cl.run.game.seed = number(a, value(), 0, kMaxSeed);
    else if (a == "--log") cl.run.game.log = true;
    else if (a == "--without-look") { cl.run.game.withoutPresentation = true; headlessOnly.push_back(a); }
    else if (a == "--solve") cl.solve = value();
    else if (a == "--max-goblins") cl.maxGoblins = static_cast<int>(number(a, value(), 1, 3));
    else if (a == "--script") { cl.run.script = value(); headlessOnly.push_back(a); }
    else if (a == "--fps") { cl.run.fps = static_cast<int>(number(a, value(), 1, 1000)); headlessOnly.push_back(a); }
    else if (a == "--frames") { cl.run.frames = static_cast<int>(number(a, value(), 0, kMaxScriptFrames)); headlessOnly.push_back(a); }
    else if (a == "--dump") { cl.run.dump = value(); headlessOnly.push_back(a); }
    else if (a == "--screenshot") {
      cl.run.screenshot = value();
      const std::string& s = *cl.run.screenshot;
      // The shortest name accepted has five characters, as "a.png"; a bare ".png" is refused, and
      // so is "a.PNG", as case counts.
      if (s.size() < 5 || s.substr(s.size() - 4) != ".png") throw UsageError("--screenshot wants a FILE.png");
    } else throw UsageError("unknown option '" + a + "'");
  }
  // Returns before the headless-only test below, which would otherwise refuse --script here.
  if (cl.solve) {
    // --script names the plan's script the solver writes.
    if (cl.headless) throw UsageError("--solve does not go with --headless");
    return cl;
  }
  // Tested after the loop, so "--fps 30 --headless" is accepted in that order; the message names
  // the first such option typed.
  if (!cl.headless && !headlessOnly.empty()) throw UsageError(headlessOnly.front() + " goes with --headless");
  if (cl.check && (cl.headless || windowFlag || cl.run.game.scene))
    throw UsageError("--check loads every scene itself: it goes alone, or with --scenes-dir");
  if (cl.headless && windowFlag) throw UsageError("--windowed and --fullscreen do not go with --headless");
  return cl;
}

}  // namespace gf
