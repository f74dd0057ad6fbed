/*
 * Runs whole games through gf::runHeadless and checks what comes back: the exit code, the two text
 * streams, the JSON dump and the files in the save folder. An exit code of 0 means everything
 * passed, 1 means an expectation failed, and 2 means the script, the scene or an output path could
 * not be used. Further tests call the command-line parser, the text escaping and the file store
 * directly. The tests meet on disk under the temp folder, so those that look at save files use a
 * folder of their own, with the process id in its name, and empty it first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/cli.h"
#include "app/runner.h"
#include "platform/format.h"
#include "engine_fixture.h"

namespace gftest {
namespace {

// One finished run. The tests read the "N passed, M failed" summary from `out`, and the failed
// lines and refusals from `err`.
struct RunResult {
  int code;
  std::string out, err;
};

// The script goes in as text, so its first character is on the line that messages call script:1.
// Calls share one save folder that is not emptied between them, so a test that depends on stored
// progress needs its own options and folder, as the escaping and store tests have.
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
  // `click` takes either the operation a button is bound to (Ping) or a selector for the button
  // itself (name:Add). Both clicks reach Counter, hence 2 pings. The frame count is checked with
  // >=, so the script does not depend on exactly how many frames clicks and drags take.
  auto r = run(R"(# a comment line
expect scene == engine_runner
expect text name:Clock == " 60"
expect color name:Clock == 1.00,0.92,0.02,1.00
click Ping
click name:Add
expect field name:Counter Probe.pings == 2
drag world:-2,0 to name:Spot frames 5
expect x name:Crate ~= 2
expect y path:Crate ~= 1
expect x newest:Spot ~= -3
expect tag tag:crate == crate
expect active name:Spot == true
expect frame >= 8
until frame >= 20 within 1
expect log "scene 'engine_runner' loaded"
)",
               "engine_runner", dump);
  EXPECT_EQ(r.code, 0) << r.err;
  // Leaves the number of passes open, so a line can be added to the script without changing this
  // check.
  EXPECT_NE(r.out.find("passed, 0 failed"), std::string::npos) << r.out;
  std::ifstream in(dump);
  const auto j = nlohmann::json::parse(in);
  EXPECT_EQ(j["scene"], "engine_runner");
  EXPECT_TRUE(j["statics"].is_object());
  // Without this flag the loop would pass silently on a dump that has no Counter at all.
  bool sawCounter = false;
  for (const auto& o : j["objects"])
    if (o["name"] == "Counter") {
      sawCounter = true;
      // Takes the component by position: Probe has to stay the first one the dump lists for
      // Counter.
      EXPECT_EQ(o["components"][0]["type"], "Probe");
      EXPECT_EQ(o["components"][0]["fields"]["pings"], 2);
    }
  EXPECT_TRUE(sawCounter);
}

// `window W H` puts the game in that window's layout, with a finger's reach,
// and screenshots take its size; a screenshot of W x H draws what a window of
// that size shows and leaves the game's own layout as it was.
TEST(Runner, AWindowsSizeChoosesTheLayoutAndAScreenshotShowsItsOwnSizes) {
  // One entry per screenshot: the size asked for, then Go's width at the moment of the call. The
  // width tells which layout is in force while the picture is taken, which the script cannot see
  // from outside.
  std::vector<std::string> shots;
  const gf::ScreenshotFn shot = [&](gf::World& w, const std::string& path, int pw, int ph) {
    shots.push_back(std::to_string(pw) + "x" + std::to_string(ph) + " " +
                    gf::formatNumber(w.findAny("Go")->get<gf::UIRect>()->w));
    std::ofstream(path) << "png";
    return std::string();
  };
  gf::RunnerOptions o;
  o.game.scene = "engine_short_screen";
  o.game.scenesDir = GF_SOURCE_DIR "/tests/fixtures/scenes";
  o.saveDir = ::testing::TempDir() + "gf_runner_saves";
  const std::string dir = ::testing::TempDir();
  // Go is 200.1 wide in the ordinary layout and 260 in the short one. The second expectation
  // proves that a screenshot with its own size puts the layout back. Only `window 844 390` changes
  // it for the lines that follow, and `window 1280 720` changes it back. The fractional width is
  // compared with ~=, the whole one with ==.
  o.scriptText = "expect field path:Bar/Go UIRect.w ~= 200.1\n"
                 "screenshot " + dir + "phone.png 844 390\n"
                 "expect field path:Bar/Go UIRect.w ~= 200.1\n"
                 "window 844 390\n"
                 "expect field path:Bar/Go UIRect.w == 260\n"
                 "expect screen path:Bar/Go == 220,665.2\n"
                 "screenshot " + dir + "window.png\n"
                 "expect field path:Bar/Go Text.size == 40\n"
                 "window 1280 720\n"
                 "expect field path:Bar/Go UIRect.w ~= 200.1\n";
  std::ostringstream out, err;
  EXPECT_EQ(gf::runHeadless(o, out, err, shot), 0) << err.str();
  // Both pictures show the short layout by different routes: the first from the size on its own
  // line while the game stood at 200.1, the second, given no size, from the window set before it.
  EXPECT_EQ(shots, (std::vector<std::string>{"844x390 260", "844x390 260"}));
}

TEST(Runner, FailedExpectationExitsOneWithLineAndBothValues) {
  auto r = run("frames 2\nexpect text name:Clock == \"61\"\nclick NoSuchOp\nexpect frame == 2\n");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("script:2: expected text name:Clock == \"61\", got \" 60\""), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("script:3: click: no visible pressable button is bound to 'NoSuchOp'"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("1 passed, 2 failed"), std::string::npos) << "later lines still run: " << r.out;
}

// A quoted value is text and compares exactly; an unquoted number compares
// as a number, with a value that reads as one.
TEST(Runner, QuotedValuesCompareAsTextNumbersAsNumbers) {
  // The first six lines pass and the last six fail. The clock's text is " 60" with a leading
  // space, so "60", "060" and " 60.0" all differ from it as text, and the unquoted 60 does not
  // match it either. The pings value 0 equals 0.0 as a number but not the quoted "0.0". A
  // difference of 0.004 is still within the reach of ~=.
  auto r = run(R"(expect text name:Clock == " 60"
expect text name:Clock != "60"
expect field name:Counter Probe.pings == 0
expect field name:Counter Probe.pings == 0.0
expect field name:Counter Probe.pings ~= 0.004
expect field name:Counter Probe.pings >= -1e-3
expect text name:Clock == "60"
expect text name:Clock == "060"
expect text name:Clock == " 60.0"
expect text name:Clock == 60
expect field name:Counter Probe.pings == "0.0"
expect field name:Counter Probe.label == 0
)");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("6 passed, 6 failed"), std::string::npos) << r.out << r.err;
  // Relies on the failing lines being the last six, 7 to 12. A line added above them moves these
  // bounds and the counts.
  for (int line = 7; line <= 12; ++line)
    EXPECT_NE(r.err.find("script:" + std::to_string(line) + ": expected"), std::string::npos) << line << "\n" << r.err;
}

TEST(Runner, BadScriptsExitTwoNamingTheLine) {
  // `message` is looked for anywhere in the error text, so a case may give just the beginning of a
  // long usage line.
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
                        Case{"load NoSuchScene\n", "script:1: load: there is no scene named 'NoSuchScene'"},
                        // Each number is read once, as what it is used as, and refused when it does not fit.
                        Case{"frames 1e8\n", "script:1: usage: frames N (N a whole number up to 100000000)"},
                        Case{"frames 0x10\n", "script:1: usage: frames N"},
                        Case{"frames 100000001\n", "script:1: usage: frames N"},
                        Case{"frames \"3\"\n", "script:1: usage: frames N"},
                        Case{"seconds inf\n", "script:1: usage: seconds S (S a number of seconds from 0 to 100000)"},
                        Case{"seconds 71582789\n", "script:1: usage: seconds S"},
                        Case{"seconds -0.5\n", "script:1: usage: seconds S"},
                        Case{"until frame > 5 within inf\n", "script:1: usage: until QUERY OP VALUE [within S]"},
                        Case{"seed 3e1\n", "script:1: usage: seed N (N a whole number from 0 to 4294967295)"},
                        Case{"seed 4294967296\n", "script:1: usage: seed N"},
                        Case{"screenshot a.png 844\n", "script:1: usage: screenshot FILE.png [W H]"},
                        Case{"screenshot a.png 8 390\n", "script:1: usage: screenshot FILE.png [W H] (W from 16"},
                        Case{"screenshot a.png 844 5000\n", "script:1: usage: screenshot FILE.png [W H]"},
                        Case{"window 844\n", "script:1: usage: window W H (the window's size in points"},
                        Case{"window 844 0\n", "script:1: usage: window W H"},
                        Case{"window 844.5 390\n", "script:1: usage: window W H"},
                        Case{"press world:nan,nan\n", "script:1: usage: press SELECTOR"},
                        Case{"press world:1e7,0\n", "script:1: usage: press SELECTOR"},
                        Case{"move world:1,2,3\n", "script:1: usage: move SELECTOR"},
                        Case{"drag name:A to name:B frames 0\n", "script:1: usage: drag SELECTOR to SELECTOR"},
                        Case{"expect text name:Clock < \"60\"\n",
                             "script:1: '<' compares numbers, and '60' is quoted text"},
                        Case{"until scene >= Taberna\n", "script:1: '>=' compares numbers, and 'Taberna' is not a number"}}) {
    auto r = run(c.script);
    EXPECT_EQ(r.code, 2) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave: " << r.err;
  }
  // A folder opens as an empty stream: it must not pass as an empty script.
  gf::RunnerOptions folder;
  // Uses `script`, a path to open, where the cases above use `scriptText`, so that the opening of
  // the file is what gets tested.
  folder.script = ::testing::TempDir();
  std::ostringstream out, err;
  EXPECT_EQ(gf::runHeadless(folder, out, err), 2);
  EXPECT_NE(err.str().find(": a folder, not a script"), std::string::npos) << err.str();
  // The script itself has nothing to fail, so the 2 can only come from the dump that cannot be
  // written.
  auto unwritable = run("frames 1\n", "engine_runner", std::string("/nonexistent-dir/state.json"));
  EXPECT_EQ(unwritable.code, 2);
  EXPECT_NE(unwritable.err.find("cannot write /nonexistent-dir/state.json"), std::string::npos) << unwritable.err;
  auto missing = run("frames 1\n", "NoSuchScene");
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("no scene named 'NoSuchScene'"), std::string::npos) << missing.err;
}

TEST(CommandLine, BadOptionsAreUsageErrors) {
  // Only the first element names its type: the list takes its element type from it and the other
  // braces convert to that. The cases cover unknown options, missing values, options that do not
  // go together, and numbers with a sign, a space, an exponent or a hex prefix.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"--seed", "x"}, {"--fps", "0", "--headless"}, {"--scene"},
        {"--script", "a.gfs"}, {"--headless", "--fullscreen"}, {"--windowed", "--fullscreen"},
        {"--headless", "--screenshot", "a.jpg"}, {"--seed", "3e1"}, {"--seed", "+5"}, {"--seed", "4294967296"},
        {"--headless", "--fps", "0x10"}, {"--headless", "--frames", " 5"}}) {
    EXPECT_THROW(gf::parseCommandLine(args), gf::UsageError) << args.front();
  }
  // The lone "-" must be taken as the value of --script and not as the start of another option.
  auto cl = gf::parseCommandLine({"--headless", "--scene", "Taberna_LVL1", "--seed", "4", "--fps", "30",
                                  "--frames", "5", "--script", "-"});
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(*cl.run.game.scene, "Taberna_LVL1");
  EXPECT_EQ(*cl.run.game.seed, 4u);
  EXPECT_EQ(cl.run.fps, 30);
  EXPECT_EQ(*cl.run.script, "-");
}

// Bytes from a damaged file or a command line reach the log, the dump and
// the terminal as \xNN, never raw.
TEST(Escaping, ControlAndNonUtf8BytesAreShownNotSent) {
  struct Case {
    std::string in, out;
  };
  // Bytes that do not form valid UTF-8 are escaped one by one, while whole characters of two,
  // three or four bytes pass unchanged. The "cut" case is the euro sign without its third byte.
  // Tab and newline are escaped as well, so an escaped text stays on one line.
  for (const Case& c : {Case{"plain ñ €", "plain ñ €"}, Case{"\x1b[31mred", "\\x1b[31mred"},
                        Case{"tab\tnew\nline", "tab\\x09new\\x0aline"}, Case{"\xff\xfe", "\\xff\\xfe"},
                        Case{"\xc0\xaf", "\\xc0\\xaf"},                  // an overlong '/'
                        Case{"\xed\xa0\x80", "\\xed\\xa0\\x80"},        // a surrogate
                        Case{"\xc2\x9b", "\\xc2\\x9b"},                  // a C1 control
                        Case{"cut \xe2\x82", "cut \\xe2\\x82"}, Case{"\xf0\x9f\x8d\xba", "\xf0\x9f\x8d\xba"}}) {
    EXPECT_EQ(gf::escapeText(c.in), c.out) << c.out;
    // A backslash is left as it is, which is what makes a second pass harmless. The price is that
    // the result cannot be turned back: a typed \x1b and an escaped byte look the same.
    EXPECT_EQ(gf::escapeText(c.out), c.out) << "escaping twice changes nothing more";
  }

  // A scene name with a terminal escape in it.
  auto scene = run("", "\x1b]0;owned\x07");
  EXPECT_EQ(scene.code, 2);
  EXPECT_NE(scene.err.find("no scene named '\\x1b]0;owned\\x07'"), std::string::npos) << scene.err;
  EXPECT_EQ(scene.err.find('\x1b'), std::string::npos);
  try {
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the first
    // "e" of "ene" would become part of the number.
    gf::parseCommandLine({"--sc\x1b" "ene"});
    ADD_FAILURE() << "an unknown option";
  } catch (const gf::UsageError& e) {
    EXPECT_STREQ(e.what(), "unknown option '--sc\\x1bene'");
  }

  // A progress file with bytes that are not UTF-8: the dump still writes.
  const std::string saves = ::testing::TempDir() + "gf_runner_escape_" + std::to_string(::getpid());
  std::filesystem::remove_all(saves);
  std::filesystem::create_directories(saves);
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // the run reads them.
  std::ofstream(saves + "/progress.json") << "{\"Taberna_LVL1\": \xff\xfe}";
  gf::RunnerOptions o;
  o.game.scene = "engine_runner";
  o.game.scenesDir = GF_SOURCE_DIR "/tests/fixtures/scenes";
  o.saveDir = saves;
  o.dump = saves + "/dump.json";
  std::ostringstream out, err;
  // Damaged progress must not stop the game, so the run still ends with 0. The check is an ASSERT
  // because everything below reads the dump this run writes.
  ASSERT_EQ(gf::runHeadless(o, out, err), 0) << err.str();
  std::ifstream in(*o.dump);
  const auto dump = nlohmann::json::parse(in);
  bool told = false;
  // The quoted part of the message ends with the first bad byte, already escaped. Parsing the dump
  // is a check in itself, since the JSON library refuses raw bytes that are not UTF-8.
  for (const auto& line : dump["log"]) told = told || line.get<std::string>().find("last read: '\"Taberna_LVL1\": \\xff'") != std::string::npos;
  EXPECT_TRUE(told) << dump["log"].dump();
}

TEST(FileStore, AtomicSaveAndDamagedFileKeptAside) {
  const std::string dir = ::testing::TempDir() + "gf_store_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  gf::Log log;
  {
    // The inner scope destroys this backend before another one is made on the same folder.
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
  // The pair "Feria_LVL2": 2 is complete in the cut file, yet the key reads 0: nothing is salvaged
  // from a damaged file, and a key that is not stored gives 0.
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
  // Once the damaged file is out of the way, saving works again. `again` starts empty and loads
  // from disk, so the 1 it returns was really written.
  ASSERT_TRUE(s.save());
  gf::Store again(b, log);
  again.load();
  EXPECT_EQ(again.get("Feria_LVL2"), 1);
}

// Whatever stands in the progress file's place, the start neither blocks nor
// fills the memory, says what is wrong on the terminal and in the log, and
// loses nothing: a damaged file is kept aside byte for byte, anything else is
// left as it is and the progress stays in memory.
TEST(FileStore, WhatStandsInTheFilesPlaceIsToldAndKept) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::testing::TempDir()) / ("gf_store_hostile_" + std::to_string(::getpid()));
  enum class After { Untouched, KeptAside };
  // `what` names both the trace and the case's folder under `root`. `make` is handed a path that
  // does not exist yet and returns the save folder to use, which may be a different path.
  struct Case {
    const char* what;
    std::function<std::string(const fs::path& dir)> make;  // the save dir to use
    std::string says;
    After after;
    std::string kept = {};  // what the file kept aside holds
  };
  // One byte over the limit, so the size alone gets it refused.
  const std::string huge(gf::Store::kMaxFileBytes + 1, ' ');
  // This is 2^64 - 2^31. Squeezed into a signed 64-bit integer it becomes -2147483648, which fits
  // in 32 bits, so a range check made after such a conversion would let it through.
  const std::string wraps = "{\"Taberna_LVL1\": 18446744071562067968}";
  const Case cases[] = {
      {"fifo",
       [](const fs::path& d) {
         // Opening a fifo for reading normally waits for a writer. None comes here, so a plain
         // open would hang the test.
         fs::create_directories(d);
         ::mkfifo((d / "progress.json").c_str(), 0644);
         return d.string();
       },
       "progress will not be kept: cannot read " , After::Untouched},
      {"endless",
       [](const fs::path& d) {
         fs::create_directories(d);
         // Reading this to its end would never finish, and its reported size gives no warning. The
         // link has to be followed to see that its target is not a regular file.
         fs::create_symlink("/dev/zero", d / "progress.json");
         return d.string();
       },
       "progress.json: not a regular file; playing on with an empty store in memory only, the file is left as it is",
       After::Untouched},
      {"too_large",
       [&](const fs::path& d) {
         fs::create_directories(d);
         std::ofstream(d / "progress.json") << huge;
         return d.string();
       },
       "progress.json is damaged (larger than 1 MiB); kept as ", After::KeptAside, huge},
      {"wraps",
       [&](const fs::path& d) {
         fs::create_directories(d);
         std::ofstream(d / "progress.json") << wraps;
         return d.string();
       },
       "progress.json is damaged (line 1: key \"Taberna_LVL1\" is out of the 32-bit range: 18446744071562067968)",
       After::KeptAside, wraps},
      {"dir_is_a_file",
       [](const fs::path& d) {
         fs::create_directories(d);
         std::ofstream(d / "progress.json") << "not a folder";
         // Returns the file's own path as the save folder, so the store is told to work inside
         // something that is not a folder.
         return (d / "progress.json").string();
       },
       "progress.json is not a folder; playing on with the progress in memory only", After::Untouched},
      {"dir_cannot_be_made",
       [](const fs::path&) { return std::string("/proc/goblin-floor-saves"); },
       "progress will not be kept: cannot make the folder /proc/goblin-floor-saves: ", After::Untouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = root / c.what;
    // Has to come before `make`, which builds the case's files in this place.
    fs::remove_all(dir);
    gf::RunnerOptions o;
    o.game.scene = "engine_runner";
    o.game.scenesDir = GF_SOURCE_DIR "/tests/fixtures/scenes";
    o.saveDir = c.make(dir);
    // The dump lies beside the case folders, not in them, so it is not among the names counted
    // below. `root` itself is first created by the `make` of the first case, so a case that
    // creates nothing cannot stand first.
    o.dump = (root / "dump.json").string();
    std::ostringstream out, err;
    ASSERT_EQ(gf::runHeadless(o, out, err), 0) << err.str();
    const fs::path file = fs::path(o.saveDir) / "progress.json";
    // rfind with position 0 asks whether the text starts with the prefix.
    EXPECT_EQ(err.str().rfind("goblin-floor: ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
    std::ifstream in(*o.dump);
    EXPECT_NE(nlohmann::json::parse(in)["log"].dump().find("progress store: "), std::string::npos);
    // Cases kept aside skip this: there a save can succeed, and the new progress.json would be a
    // second name in the folder.
    if (c.after == After::Untouched) {
      // Progress made now stays in memory: nothing is written.
      gf::Log log;
      gf::FileStoreBackend b(o.saveDir);
      gf::Store store(b, log);
      store.load();
      store.set("Taberna_LVL1", 3);
      EXPECT_FALSE(store.save());
    }
    // Lock and in-use files are left out of the list. The error code keeps a folder that was never
    // made from throwing; it simply gives no names.
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (const std::string name = e.path().filename().string(); name.rfind("progress.json.lock", 0) != 0 &&
                                                                  name.rfind("progress.json.in-use", 0) != 0)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    switch (c.after) {
      case After::Untouched:
        // One name is the object the case put there; none is the case whose folder could not be
        // made.
        EXPECT_LE(names.size(), 1u) << "nothing written beside it";
        break;
      case After::KeptAside: {
        // Exactly one name means the damaged file was moved, not copied, and no new progress.json
        // was written in its place. It also guards names[0] below.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].rfind("progress.json.damaged-", 0), 0u) << names[0];
        std::ifstream aside(dir / names[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), c.kept) << "byte for byte";
        break;
      }
    }
  }
  EXPECT_TRUE(fs::is_fifo(root / "fifo" / "progress.json"));
  // is_symlink looks at the link itself and does not follow it, so this fails if the link was
  // replaced by a file.
  EXPECT_TRUE(fs::is_symlink(root / "endless" / "progress.json"));
  std::ifstream notFolder(root / "dir_is_a_file" / "progress.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(notFolder), {}), "not a folder");
  fs::remove_all(root);
}

}  // namespace
}  // namespace gftest
