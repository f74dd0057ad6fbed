// The presentation behaviours (src/look/) only draw and sound: every
// scenario, played again with all of them left out, ends with the same shared
// state and the same tags.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/runner.h"
#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The dump's statics, and each tagged object's name and tag in creation order.
json playedState(const fs::path& script, bool withoutLook, const fs::path& work) {
  const fs::path saves = work / (withoutLook ? "without" : "with");
  fs::remove_all(saves);
  fs::create_directories(saves);
  fs::path progress = script;
  progress.replace_extension(".progress.json");
  if (fs::exists(progress)) fs::copy_file(progress, saves / "progress.json");
  gf::RunnerOptions opts;
  opts.script = script.string();
  opts.saveDir = saves.string();
  opts.dump = (saves / "dump.json").string();
  opts.game.scenesDir = GF_SOURCE_DIR "/tests/fixtures/scenes";
  opts.game.withoutPresentation = withoutLook;
  std::ostringstream out, err;
  gf::runHeadless(opts, out, err);
  std::ifstream in(*opts.dump);
  if (!in) return json{{"no dump", err.str()}};
  const json d = json::parse(in);
  json tags = json::array();
  for (const auto& o : d["objects"])
    if (o["tag"] != "Untagged") tags.push_back(o["name"].get<std::string>() + " " + o["tag"].get<std::string>());
  return {{"scene", d["scene"]}, {"statics", d["statics"]}, {"tags", tags}};
}

}  // namespace

TEST(LookFree, EveryScenarioLeavesTheSameStateAndTags) {
  const fs::path work = fs::temp_directory_path() / ("gf-look-free-" + std::to_string(::getpid()));
  int played = 0;
  for (const auto& e : fs::recursive_directory_iterator(GF_SOURCE_DIR "/tests/scenarios")) {
    if (e.path().extension() != ".gfs") continue;
    SCOPED_TRACE(e.path().string());
    EXPECT_EQ(playedState(e.path(), true, work), playedState(e.path(), false, work));
    ++played;
  }
  EXPECT_GT(played, 0);
  fs::remove_all(work);
}
