/*
 * Turns the command line into one run of the program and its exit status. The modes are tried in a
 * fixed order and the first one asked for returns, so --check wins over --solve; with none, the
 * window opens.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/check.h"
#include "app/cli.h"
#include "app/data_folder.h"
#include "app/frontend.h"
#include "app/game.h"
#include "app/runner.h"
#include "solver/solver.h"

int main(int argc, char** argv) {
  using namespace gf;
  CommandLine cl;
  try {
    cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::cerr << "goblin-floor: " << e.what() << "\n" << usageText();
    return 2;
  }
  const DataFolder& data = gameDataFolder();
  if (cl.help) {
    std::cout << "Goblin Floor: run the floor of a goblin eatery.\n" << usageText()
              << escapeText("data folder: " + data.describe()) << "\n"
              << "  (GOBLIN_FLOOR_DATA=FOLDER plays the scenes and assets in FOLDER)\n";
    return 0;
  }
  if (cl.version) {
    std::cout << "goblin-floor " << GF_VERSION << "\n";
    return 0;
  }
  // Help and version return above this, so they still answer without a data folder; the modes
  // below need one.
  if (!data.found()) {
    std::cerr << escapeText("goblin-floor: " + data.describe()) << "\n";
    return 2;
  }
  if (cl.check) return checkContent(cl.run.game, std::cout, std::cerr);
  if (cl.solve) {
    std::vector<std::string> dirs;
    if (!cl.run.game.scenesDir.empty()) dirs.push_back(cl.run.game.scenesDir);
    // dataDir() throws when no folder was found, which the return above rules out. The order
    // matches makeWorldConfig: the given folder, then the game's own.
    dirs.push_back(dataDir() + "/scenes");
    solver::Options o;
    o.maxGoblins = cl.maxGoblins;
    std::optional<std::string> script;
    if (cl.run.script) script = *cl.run.script;
    return solver::run(*cl.solve, dirs, o, script, std::cout, std::cerr);
  }
  if (cl.headless) return runHeadless(cl.run, std::cout, std::cerr, screenshotter());
  return runDesktop(cl);
}
