#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/data_folder.h"

namespace {

namespace fs = std::filesystem;

// A made-up machine: an installed tree, a build beside its sources, and
// folders that look like data but are not whole.
class AppDataFolder : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() / ("gf_data_folder_" + std::to_string(getpid()));
  void SetUp() override {
    fs::remove_all(root);
    for (const char* d : {"opt/share/goblin-floor/scenes", "opt/share/goblin-floor/assets", "usr/share/goblin-floor/scenes",
                          "usr/share/goblin-floor/assets", "src/scenes", "src/assets", "half/share/goblin-floor/scenes",
                          "empty", "opt/bin", "opt/games", "half/bin", "src/build/src/app", "src/build-asan"})
      fs::create_directories(root / d);
  }
  void TearDown() override { fs::remove_all(root); }
  std::string at(const std::string& p) const { return (root / p).string(); }
  // An installed program elsewhere, built for /usr, from src/ into src/build.
  gf::DataFolderPlaces places(const std::string& program) const {
    gf::DataFolderPlaces p;
    p.program = program.empty() ? "" : at(program);
    p.installed = at("usr/share/goblin-floor");
    p.buildTree = at("src/build");
    p.sourceTree = at("src");
    return p;
  }
};

TEST_F(AppDataFolder, EachRuleInItsTurn) {
  const struct {
    const char* why;
    std::string program;
    std::optional<std::string> variable;
    std::string installed;  // replaces the install prefix's folder when set
    std::string path, rule;
  } cases[] = {
      {"installed in bin/", "opt/bin/goblin-floor", {}, "", "opt/share/goblin-floor", "beside the program"},
      {"installed in games/", "opt/games/goblin-floor", {}, "", "opt/share/goblin-floor", "beside the program"},
      {"moved away from its data", "half/bin/goblin-floor", {}, "", "usr/share/goblin-floor", "the install prefix"},
      {"where /proc is missing", "", {}, "", "usr/share/goblin-floor", "the install prefix"},
      // The sources first: the prefix may hold an older copy.
      {"run from its build", "src/build/src/app/goblin-floor", {}, "", "src", "the source tree, run from its build"},
      // Another build folder whose name begins the same is not inside it.
      {"a folder named like the build", "src/build-asan/goblin-floor", {}, "", "usr/share/goblin-floor",
       "the install prefix"},
      {"the variable first", "opt/bin/goblin-floor", "src", "", "src", "GOBLIN_FLOOR_DATA"},
      {"an empty variable is not set", "opt/bin/goblin-floor", "", "", "opt/share/goblin-floor", "beside the program"},
      {"the variable alone decides", "opt/bin/goblin-floor", "empty", "", "", ""},
      {"a folder without assets/ is not data", "half/bin/goblin-floor", {}, "half/share/goblin-floor", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    gf::DataFolderPlaces p = places(c.program);
    if (c.variable) p.variable = c.variable->empty() ? "" : at(*c.variable);
    if (!c.installed.empty()) p.installed = at(c.installed);
    const gf::DataFolder d = gf::findDataFolder(p);
    EXPECT_EQ(d.path, c.path.empty() ? "" : at(c.path));
    EXPECT_EQ(d.rule, c.rule);
  }
}

// The player is told where the game looked, in its order, and what to set.
TEST_F(AppDataFolder, NoneFoundSaysWhereItLooked) {
  gf::DataFolderPlaces p = places("half/bin/goblin-floor");
  p.installed = at("empty");
  const gf::DataFolder d = gf::findDataFolder(p);
  ASSERT_FALSE(d.found());
  EXPECT_EQ(d.describe(), "no data folder (one that holds scenes/ and assets/) was found; looked in " +
                              at("half/share/goblin-floor") + " (beside the program), " + at("empty") +
                              " (the install prefix); GOBLIN_FLOOR_DATA=FOLDER names one");

  p.variable = at("empty") + "/";
  EXPECT_EQ(gf::findDataFolder(p).tried, std::vector<std::string>{at("empty") + " (GOBLIN_FLOOR_DATA)"});
}

// A relative GOBLIN_FLOOR_DATA is told as the full path it stands for.
TEST_F(AppDataFolder, ARelativeVariableIsShownInFull) {
  const fs::path was = fs::current_path();
  fs::current_path(root);
  gf::DataFolderPlaces p = places("opt/bin/goblin-floor");
  p.variable = "opt/share/../share/goblin-floor";
  const gf::DataFolder d = gf::findDataFolder(p);
  fs::current_path(was);
  EXPECT_EQ(d.describe(), at("opt/share/goblin-floor") + " (GOBLIN_FLOOR_DATA)");
}

}  // namespace
