// Content faults found at load, every one of them, and the whole game's
// content checked the way `goblin-floor --check` does it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/check.h"
#include "engine_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path freshDir(const std::string& what) {
  const fs::path d = fs::temp_directory_path() / ("gf-" + what + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the one `from` of a file with `to`.
void rewrite(const fs::path& p, const std::string& from, const std::string& to) {
  std::string t = readFile(p);
  const auto at = t.find(from);
  ASSERT_NE(at, std::string::npos) << from << " in " << p;
  t.replace(at, from.size(), to);
  std::ofstream(p) << t;
}

std::vector<std::string> faultsOf(const gf::SceneError& e) {
  std::vector<std::string> out;
  if (const auto* all = dynamic_cast<const gf::SceneErrors*>(&e))
    for (const auto& one : all->all) out.push_back(one.what());
  else
    out.push_back(e.what());
  return out;
}

}  // namespace

// A load goes on past a bad value to name the next one too, each at its
// place, and still ends at a fault it cannot go past.
TEST(ContentFaults, OneLoadNamesEveryBadValueOfItsFile) {
  const fs::path dir = freshDir("faults");
  std::ofstream(dir / "Broken.json") << "{ \"objects\": [\n"
                                        " { \"name\": \"A\", \"components\": [ { \"type\": \"Sprite\", \"shape\": \"circel\" } ] },\n"
                                        " { \"name\": \"B\", \"components\": [ { \"type\": \"UIRect\" }, { \"type\": \"Text\", \"align\": \"centre\" } ] },\n"
                                        " { \"name\": \"C\", \"components\": [ { \"type\": \"AnimationPlayer\", \"anim\": \"anim/hink.json\", \"state\": \"Idel\" } ] },\n"
                                        " { \"name\": \"D\", \"components\": [ { \"type\": \"Nope\" } ] } ] }\n";
  gf::Log log;
  gf::MemoryStoreBackend mem;
  gf::Store store(mem, log);
  gf::WorldConfig cfg;
  cfg.scenesDirs = {dir.string()};
  cfg.assetsDir = GF_SOURCE_DIR "/assets";
  gf::World w(cfg, log, store);
  try {
    w.loadSceneNow("Broken");
    FAIL() << "loaded a broken scene";
  } catch (const gf::SceneError& e) {
    const std::string f = (dir / "Broken.json").string();
    const std::vector<std::string> want = {
        f + ":2: object 'A': field 'Sprite.shape': 'circel' is not one of: rect, circle",
        f + ":3: object 'B': field 'Text.align': 'centre' is not one of: left, center, right",
        f + ":5: object 'D': field 'components': unknown behaviour or component 'Nope'"};
    EXPECT_EQ(faultsOf(e), want);
    EXPECT_EQ(e.what(), want.front());
  }
  fs::remove_all(dir);
}

// The game's own scenes with a state renamed in one animation file: every
// level's tables are refused when the level loads, not when a table is lifted.
TEST(ContentFaults, AStateRenamedInAnAnimationFileFailsAtLoad) {
  const fs::path assets = freshDir("renamed-state");
  for (const char* kept : {"art", "sounds", "fonts"})
    fs::create_directory_symlink(GF_SOURCE_DIR "/assets/" + std::string(kept), assets / kept);
  fs::copy(GF_SOURCE_DIR "/assets/anim", assets / "anim");
  rewrite(assets / "anim/table_lift.json", "\"Lifted\"", "\"Raised\"");
  gf::Log log;
  gf::MemoryStoreBackend mem;
  gf::Store store(mem, log);
  gf::WorldConfig cfg;
  cfg.scenesDirs = {GF_SOURCE_DIR "/scenes"};
  cfg.assetsDir = assets.string();
  gf::World w(cfg, log, store);
  try {
    w.loadSceneNow("Taberna_LVL1");
    FAIL() << "loaded a level whose tables play a state their animation lacks";
  } catch (const gf::SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("scenes/templates/floor.json:"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("TableLift plays 'Lifted', which is not a state of anim/table_lift.json "
                                         "(it has: Raised, Resting, SentHome, Settled)"),
              std::string::npos)
        << e.what();
  }
  fs::remove_all(assets);
}

TEST(ContentCheck, TheGamesContentHasNoFault) {
  std::ostringstream out, err;
  EXPECT_EQ(gf::checkContent({}, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(std::regex_search(out.str(), std::regex("^checked [0-9]+ files: no faults\n$"))) << out.str();
}

// A broken copy of the scenes: faults in two tutorials (two in one), a level
// file and a template library, each named with its place, and the check goes on
// past each to the next.
TEST(ContentCheck, ABrokenCopyListsEveryFault) {
  const fs::path dir = freshDir("check");
  fs::copy(GF_SOURCE_DIR "/scenes", dir, fs::copy_options::recursive);
  rewrite(dir / "tutorials/TutoLvl1.json", "\"type\": \"Text\"", "\"type\": \"Text\", \"align\": \"centre\"");
  rewrite(dir / "tutorials/TutoLvl1.json", "\"image\": \"art/routes/lane_arrow.svg\"", "\"image\": \"art/routes/lane_arow.svg\"");
  rewrite(dir / "levels/Feria_LVL4.level", "\"chapter\": \"Feria\"", "\"chapter\": \"Castillo\"");
  rewrite(dir / "templates/menus.json", "{", "{ ,");
  rewrite(dir / "tutorials/TutoLvl2.json", "{ \"type\": \"Sprite\", \"image\": \"art/routes/door_hink.svg\"",
          "{ \"type\": \"Sprite\", \"shape\": \"circel\", \"image\": \"art/routes/door_hink.svg\"");
  gf::GameOptions opts;
  opts.scenesDir = dir.string();
  std::ostringstream out, err;
  EXPECT_EQ(gf::checkContent(opts, out, err), 2);
  const std::string said = err.str();
  for (const std::string& fault :
       {(dir / "tutorials/TutoLvl1.json").string() + ":", std::string("'centre' is not one of: left, center, right"),
        std::string("no art file assets/art/routes/lane_arow.svg"), (dir / "levels/Feria_LVL4.level").string() + ":",
        (dir / "templates/menus.json").string() + ":18: bad JSON", (dir / "tutorials/TutoLvl2.json").string() + ":",
        std::string("'circel' is not one of: rect, circle")})
    EXPECT_NE(said.find(fault), std::string::npos) << fault << "\n" << said;
  EXPECT_NE(out.str().find(" faults\n"), std::string::npos) << out.str();
  fs::remove_all(dir);
}
