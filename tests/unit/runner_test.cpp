#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli.h"
#include "app/runner.h"
#include "engine_fixture.h"

namespace gftest {
namespace {

struct RunResult {
  int code;
  std::string out, err;
};

RunResult run(const std::string& script, const std::string& scene = "engine_runner",
              std::optional<std::string> dump = std::nullopt) {
  gf::RunnerOptions o;
  o.game.scene = scene;
  o.game.scenesDir = GF_SOURCE_DIR "/tests/fixtures/scenes";
  o.saveDir = ::testing::TempDir() + "gf_runner_saves";
  o.scriptText = script;
  o.dump = dump;
  std::ostringstream out, err;
  const int code = gf::runHeadless(o, out, err);
  return {code, out.str(), err.str()};
}

TEST(Runner, PlaysAScriptThatPasses) {
  const std::string dump = ::testing::TempDir() + "gf_dump.json";
  auto r = run(R"(# a comment line
expect scene == engine_runner
expect text name:Clock == " 60"
expect color name:Clock == 1.00,0.92,0.02,1.00
click Ping
click name:Add
expect field name:Counter Probe.pings == 2
drag name:Crate to name:Spot frames 5
expect x name:Crate ~= 2
expect y path:Crate ~= 1
expect tag tag:crate == crate
expect active name:Spot == true
expect frame >= 8
until frame >= 20 within 1
expect log "scene 'engine_runner' loaded"
)",
               "engine_runner", dump);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("passed, 0 failed"), std::string::npos) << r.out;
  std::ifstream in(dump);
  const auto j = nlohmann::json::parse(in);
  EXPECT_EQ(j["scene"], "engine_runner");
  EXPECT_TRUE(j["statics"].is_object());
  bool sawCounter = false;
  for (const auto& o : j["objects"])
    if (o["name"] == "Counter") {
      sawCounter = true;
      EXPECT_EQ(o["components"][0]["type"], "Probe");
      EXPECT_EQ(o["components"][0]["fields"]["pings"], 2);
    }
  EXPECT_TRUE(sawCounter);
}

TEST(Runner, FailedExpectationExitsOneWithLineAndBothValues) {
  auto r = run("frames 2\nexpect text name:Clock == \"61\"\nclick NoSuchOp\nexpect frame == 2\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("script:2: expected text name:Clock == \"61\", got \" 60\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("script:3: click: no visible pressable button is bound to 'NoSuchOp'"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("1 passed, 2 failed"), std::string::npos) << "later lines still run: " << r.out;
}

TEST(Runner, BadScriptsExitTwoNamingTheLine) {
  struct Case {
    std::string script, message;
  };
  for (const Case& c : {Case{"frames 1\njump 3\n", "script:2: unknown command 'jump'"},
                        Case{"expect colour name:A == 1\n", "script:1: unknown query 'colour'"},
                        Case{"expect text name:A 3\n", "script:1: expected an operator"},
                        Case{"expect text Clock == 3\n", "script:1: 'Clock' is not a selector"},
                        Case{"expect log \"open\n", "script:1: a quoted string is not closed"},
                        Case{"frames -2\n", "script:1: usage: frames N"},
                        Case{"\n\ndrag name:A name:B\n", "script:3: usage: drag SELECTOR to SELECTOR"},
                        Case{"expect static Nobody.here == 1\n", "script:1: no static named 'Nobody.here'"},
                        Case{"load NoSuchScene\n", "script:1: load: there is no scene named 'NoSuchScene'"}}) {
    auto r = run(c.script);
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave: " << r.err;
  }
  auto unwritable = run("frames 1\n", "engine_runner", std::string("/nonexistent-dir/state.json"));
  EXPECT_EQ(unwritable.code, 2);
  EXPECT_NE(unwritable.err.find("cannot write /nonexistent-dir/state.json"), std::string::npos) << unwritable.err;
  auto missing = run("frames 1\n", "NoSuchScene");
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("no scene named 'NoSuchScene'"), std::string::npos) << missing.err;
}

TEST(CommandLine, BadOptionsAreUsageErrors) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"--seed", "x"}, {"--fps", "0", "--headless"}, {"--scene"},
        {"--script", "a.gfs"}, {"--headless", "--fullscreen"}, {"--windowed", "--fullscreen"},
        {"--headless", "--screenshot", "a.jpg"}}) {
    EXPECT_THROW(gf::parseCommandLine(args), gf::UsageError) << args.front();
  }
  auto cl = gf::parseCommandLine({"--headless", "--scene", "Taberna_LVL1", "--seed", "4", "--fps", "30",
                                  "--frames", "5", "--script", "-"});
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(*cl.run.game.scene, "Taberna_LVL1");
  EXPECT_EQ(*cl.run.game.seed, 4u);
  EXPECT_EQ(cl.run.fps, 30);
  EXPECT_EQ(*cl.run.script, "-");
}

TEST(FileStore, AtomicSaveAndDamagedFileKeptAside) {
  const std::string dir = ::testing::TempDir() + "gf_store_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  gf::Log log;
  {
    gf::FileStoreBackend b(dir);
    gf::Store s(b, log);
    s.load();
    s.set("Feria_LVL2", 2);
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(std::filesystem::exists(b.path() + ".tmp"));
  }
  const std::string path = dir + "/progress.json";
  std::ofstream(path) << "{ \"Feria_LVL2\": 2, ";  // cut short, as by a crash of another writer
  gf::FileStoreBackend b(dir);
  gf::Store s(b, log);
  s.load();
  EXPECT_EQ(s.get("Feria_LVL2"), 0);
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().find("progress.json.damaged-") == 0) {
      ++aside;
      std::ifstream in(e.path());
      std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(content, "{ \"Feria_LVL2\": 2, ");
    }
  EXPECT_EQ(aside, 1);
  s.set("Feria_LVL2", 1);
  ASSERT_TRUE(s.save());
  gf::Store again(b, log);
  again.load();
  EXPECT_EQ(again.get("Feria_LVL2"), 1);
}

}  // namespace
}  // namespace gftest
