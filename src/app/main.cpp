#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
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
  if (cl.help) {
    std::cout << "Goblin Floor: run the floor of a goblin eatery.\n" << usageText();
    return 0;
  }
  if (cl.version) {
    std::cout << "goblin-floor " << GF_VERSION << "\n";
    return 0;
  }
  if (cl.solve) {
    std::vector<std::string> dirs;
    if (!cl.run.game.scenesDir.empty()) dirs.push_back(cl.run.game.scenesDir);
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
