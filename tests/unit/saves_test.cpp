// The progress file against other games on the same folder, a hostile save
// folder and a full disk.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "app/runner.h"
#ifdef GF_PROGRAM
#include "app/frontend.h"
#endif

namespace gftest {
namespace {

namespace fs = std::filesystem;

fs::path freshDir(const std::string& what) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("gf_saves_" + what + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string contentOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The progress file of a folder, read as the game reads it at start.
struct OnDisk {
  explicit OnDisk(const std::string& dir) : file(dir), store(file, log) { store.load(); }
  gf::Log log;
  gf::FileStoreBackend file;
  gf::Store store;
};

bool mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// Two stores on one folder, each saving keys of its own as fast as it can,
// while a reader reads the file: every save succeeds, every read is whole,
// and the file ends with every key of both.
TEST(Saves, TwoWritersAtOnceLoseNothingAndNeverMixTheFile) {
  const fs::path dir = freshDir("two_writers");
  constexpr int kSaves = 100;
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, mixed{0};
  std::thread reader([&] {
    while (!done) {
      const std::string text = contentOf(dir / "progress.json");
      if (text.empty()) continue;
      ++reads;
      try {
        gf::Store::parse(text);
      } catch (const std::exception&) {
        ++mixed;
      }
    }
  });
  auto writer = [&](char who, int& failed) {
    OnDisk disk(dir.string());
    gf::Store& store = disk.store;
    for (int k = 1; k <= kSaves; ++k) {
      store.set(std::string(1, who) + std::to_string(k), k);
      if (!store.save()) ++failed;
    }
  };
  int failedA = 0, failedB = 0;
  std::thread a(writer, 'a', std::ref(failedA)), b(writer, 'b', std::ref(failedB));
  a.join();
  b.join();
  done = true;
  reader.join();
  EXPECT_EQ(failedA + failedB, 0);
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  const auto values = gf::Store::parse(contentOf(dir / "progress.json"));
  for (char who : {'a', 'b'})
    for (int k = 1; k <= kSaves; ++k) EXPECT_EQ(values.count(std::string(1, who) + std::to_string(k)), 1u);
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  fs::remove_all(dir);
}

// A save merges with the file: the higher rating of each level wins and the
// helmet total is counted again from the levels; a second game on the folder
// is told once that it is not alone.
TEST(Saves, ASaveMergesWithWhatAnotherGameSaved) {
  const fs::path dir = freshDir("merge");
  gf::GameOptions empty;
  empty.startEmpty = true;
  gf::Game first(empty, gf::progressFileIn(dir.string()));
  gf::Game second(empty, gf::progressFileIn(dir.string()));
  EXPECT_TRUE(first.notices().empty());
  ASSERT_EQ(second.notices().size(), 1u);
  EXPECT_NE(second.notices()[0].find("another game is playing from"), std::string::npos);
  first.store.set("Taberna_LVL1", 3);
  first.store.set("Feria_LVL2", 1);
  first.store.set("cantidadCascos", 4);
  ASSERT_TRUE(first.store.save());
  second.store.set("Feria_LVL2", 2);
  second.store.set("cantidadCascos", 2);
  ASSERT_TRUE(second.store.save());
  const auto values = gf::Store::parse(contentOf(dir / "progress.json"));
  EXPECT_EQ(values.at("Taberna_LVL1"), 3);
  EXPECT_EQ(values.at("Feria_LVL2"), 2);
  EXPECT_EQ(values.at("cantidadCascos"), 5);
  EXPECT_EQ(second.store.get("Taberna_LVL1"), 3) << "the merged progress is the game's own from then on";
  second.restart(std::nullopt);
  EXPECT_TRUE(second.notices().empty()) << "told once";
  fs::remove_all(dir);
}

// Whatever stands at a temporary name, the save neither follows nor waits on
// it: a pipe, a link to a file outside and a folder at the old fixed name,
// and a link left at a unique name by a writer that died.
TEST(Saves, NothingAtATemporaryNameIsFollowedOrWaitedOn) {
  const fs::path dir = freshDir("temporaries");
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_directories(dir / "saves" / "progress.json.tmp");
  fs::create_directories(dir / "other");
  ::mkfifo((dir / "other" / "progress.json.tmp").c_str(), 0644);
  fs::create_directories(dir / "linked");
  fs::create_symlink(victim, dir / "linked" / "progress.json.tmp");
  fs::create_symlink(victim, dir / "linked" / "progress.json.tmp-1-1");
  for (const char* where : {"saves", "other", "linked"}) {
    SCOPED_TRACE(where);
    OnDisk disk((dir / where).string());
    gf::Store& store = disk.store;
    EXPECT_TRUE(store.warnings().empty());
    store.set("Taberna_LVL4", 2);
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(fs::is_symlink(dir / where / "progress.json"));
    EXPECT_EQ(gf::Store::parse(contentOf(dir / where / "progress.json")).at("Taberna_LVL4"), 2);
  }
  EXPECT_EQ(contentOf(victim), "keep me");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "linked" / "progress.json.tmp-1-1"))) << "a dead writer's link";
  EXPECT_TRUE(fs::is_symlink(dir / "linked" / "progress.json.tmp")) << "not ours: left as it is";
  fs::remove_all(dir);
}

// A progress.json that is a link to a file is saved through the link; one
// that leads nowhere is refused at start with a notice and left as it is.
TEST(Saves, ALinkedProgressFileStaysALink) {
  const fs::path dir = freshDir("linked_file");
  fs::create_directories(dir / "cloud");
  fs::create_directories(dir / "saves");
  std::ofstream(dir / "cloud" / "mine.json") << "{\"Feria_LVL1\": 1}";
  fs::create_symlink(dir / "cloud" / "mine.json", dir / "saves" / "progress.json");
  {
    OnDisk disk((dir / "saves").string());
    gf::Store& store = disk.store;
    EXPECT_EQ(store.get("Feria_LVL1"), 1);
    store.set("Feria_LVL1", 3);
    ASSERT_TRUE(store.save());
  }
  EXPECT_TRUE(fs::is_symlink(dir / "saves" / "progress.json"));
  EXPECT_EQ(gf::Store::parse(contentOf(dir / "cloud" / "mine.json")).at("Feria_LVL1"), 3);

  fs::remove(dir / "cloud" / "mine.json");
  OnDisk disk((dir / "saves").string());
  gf::Store& store = disk.store;
  ASSERT_EQ(store.warnings().size(), 1u);
  EXPECT_NE(store.warnings()[0].find("a link to a file that cannot be reached"), std::string::npos)
      << store.warnings()[0];
  store.set("Feria_LVL1", 2);
  EXPECT_FALSE(store.save());
  EXPECT_TRUE(fs::is_symlink(dir / "saves" / "progress.json"));
  EXPECT_FALSE(fs::exists(dir / "cloud" / "mine.json"));
  fs::remove_all(dir);
}

// A folder that takes no files, though it is there and root may write
// anywhere, is found out at start by trying.
TEST(Saves, TheStartCheckTriesToWrite) {
  OnDisk disk("/proc/self");
  gf::Store& store = disk.store;
  ASSERT_EQ(store.warnings().size(), 1u);
  EXPECT_EQ(store.warnings()[0].rfind("progress will not be kept: cannot write in /proc/self: ", 0), 0u)
      << store.warnings()[0];
}

// A folder of the scenes tree that cannot be read stops the start with its
// path (exit 2), headless and in the window's build, never with an abort. As
// root the run drops to nobody first.
TEST(HostileFiles, AnUnreadableScenesFolderIsToldByItsPath) {
  const fs::path dir = freshDir("unreadable");
  fs::create_directories(dir / "scenes" / "locked");
  fs::permissions(dir, fs::perms::all);
  fs::permissions(dir / "scenes", fs::perms::all);
  fs::permissions(dir / "scenes" / "locked", fs::perms::none);
  std::vector<bool> windowed = {false};
#ifdef GF_PROGRAM
  windowed.push_back(true);
#endif
  for (const bool window : windowed) {
    SCOPED_TRACE(window ? "window" : "headless");
    int pipeFd[2];
    ASSERT_EQ(::pipe(pipeFd), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(pipeFd[0]);
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(99);
      const std::string scenes = (dir / "scenes").string(), saves = (dir / "saves").string();
#ifdef GF_PROGRAM
      if (window) {
        // The start fails before any window would open: no display needed.
        ::dup2(pipeFd[1], 2);
        ::unsetenv("DISPLAY");
        ::execl(GF_PROGRAM, "goblin-floor", "--scene", "MenuPrincipal", "--scenes-dir", scenes.c_str(), "--save-dir",
                saves.c_str(), static_cast<char*>(nullptr));
        ::_exit(97);
      }
#endif
      gf::RunnerOptions o;
      o.game.scene = "MenuPrincipal";
      o.game.scenesDir = scenes;
      o.saveDir = saves;
      o.scriptText = "frames 1\n";
      std::ostringstream out, err;
      const int code = gf::runHeadless(o, out, err);
      const std::string said = err.str();
      if (::write(pipeFd[1], said.data(), said.size()) < 0) ::_exit(98);
      ::_exit(code);
    }
    ::close(pipeFd[1]);
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFd[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 2) << said;
    EXPECT_NE(said.find((dir / "scenes" / "locked").string() + ": cannot read the folder: Permission denied"),
              std::string::npos)
        << said;
  }
  fs::permissions(dir / "scenes" / "locked", fs::perms::all);
  fs::remove_all(dir);
}

// A script that is a pipe with no writer, or a folder, is refused at once.
TEST(HostileFiles, AScriptThatIsNotARegularFileIsRefusedWithoutWaiting) {
  const fs::path dir = freshDir("script_fifo");
  ::mkfifo((dir / "script.gfs").c_str(), 0644);
  for (const fs::path& script : {dir / "script.gfs", dir}) {
    gf::RunnerOptions o;
    o.game.scene = "MenuPrincipal";
    o.saveDir = (dir / "saves").string();
    o.script = script.string();
    std::ostringstream out, err;
    EXPECT_EQ(gf::runHeadless(o, out, err), 2);
    EXPECT_EQ(err.str().rfind(script.string() + ": ", 0), 0u) << err.str();
    EXPECT_TRUE(err.str().find("not a regular file") != std::string::npos ||
                err.str().find("a folder, not a script") != std::string::npos)
        << err.str();
  }
  fs::remove_all(dir);
}

// A small file system of our own, full, when the tests run as root.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = freshDir("full_disk");
    if (::geteuid() != 0 || ::mount("gf", dir_.c_str(), "tmpfs", 0, "size=64k") != 0)
      GTEST_SKIP() << "a full disk needs root to mount a small tmpfs";
    mounted_ = true;
    fs::create_directories(dir_ / "saves");
    std::ofstream(dir_ / "filler") << std::string(1 << 20, 'x');  // as much as fits
  }
  void TearDown() override {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  bool mounted_ = false;
};

// A save that fails is told (on the terminal headless, in the window's
// notices), the win stays in memory, and the next save tries again.
TEST_F(FullDisk, AFailedSaveIsToldAndTriedAgain) {
  gf::RunnerOptions o;
  o.game.scene = "outcome_exit";
  o.game.scenesDir = GF_SOURCE_DIR "/tests/fixtures/scenes";
  o.saveDir = (dir_ / "saves").string();
  o.scriptText = "frames 1\nexpect store outcome_exit == 3\n";
  std::ostringstream out, err;
  EXPECT_EQ(gf::runHeadless(o, out, err), 0) << err.str();
  EXPECT_NE(err.str().find("goblin-floor: No se pudo guardar el progreso: cannot write "), std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("No space left on device"), std::string::npos) << err.str();
  EXPECT_FALSE(fs::exists(fs::path(o.saveDir) / "progress.json"));

  OnDisk disk(o.saveDir);
  gf::Store& store = disk.store;
  store.set("Castillo_LVL2", 3);
  EXPECT_FALSE(store.save());
  ASSERT_EQ(store.warnings().size(), 1u);
  EXPECT_EQ(store.warnings()[0].rfind("No se pudo guardar el progreso: ", 0), 0u);
  EXPECT_FALSE(store.save()) << "still full";
  EXPECT_EQ(store.warnings().size(), 1u) << "told once while it lasts";
  store.load();
  EXPECT_EQ(store.get("Castillo_LVL2"), 3) << "a fresh start keeps what is not saved yet";
  for (const auto& e : fs::directory_iterator(o.saveDir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "no empty temporary left";
  fs::remove(dir_ / "filler");
  EXPECT_TRUE(store.save());
  EXPECT_TRUE(store.warnings().empty());
  EXPECT_EQ(gf::Store::parse(contentOf(fs::path(o.saveDir) / "progress.json")).at("Castillo_LVL2"), 3);
  EXPECT_TRUE(mentions(disk.log.texts(), "saved again"));
}

}  // namespace
}  // namespace gftest

namespace gftest {
namespace {

// On a full disk `--dump`, the script's `dump` and `--screenshot` stop the run
// with exit 2 and the path, and leave what was there before: no empty file.
TEST_F(FullDisk, OutputsThatCannotBeWrittenExit2AndLeaveNoEmptyFile) {
  struct Case {
    const char* what;
    std::function<void(gf::RunnerOptions&, const std::string& file)> ask;
    const char* file;
  };
  std::vector<Case> cases = {
      {"--dump", [](gf::RunnerOptions& o, const std::string& f) { o.dump = f; }, "state.json"},
      {"dump", [](gf::RunnerOptions& o, const std::string& f) { o.scriptText += "dump " + f + "\n"; }, "state.json"},
  };
#ifdef GF_PROGRAM
  cases.push_back({"--screenshot", [](gf::RunnerOptions& o, const std::string& f) { o.screenshot = f; }, "shot.png"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = (dir_ / c.file).string();
    fs::remove(dir_ / "filler");
    std::ofstream(file) << "before";
    std::ofstream(dir_ / "filler") << std::string(1 << 20, 'x');
    gf::RunnerOptions o;
    o.game.scene = "outcome_exit";
    o.game.scenesDir = GF_SOURCE_DIR "/tests/fixtures/scenes";
    o.saveDir = (dir_ / "saves").string();
    o.scriptText = "frames 1\n";
    c.ask(o, file);
    std::ostringstream out, err;
#ifdef GF_PROGRAM
    EXPECT_EQ(gf::runHeadless(o, out, err, gf::screenshotter()), 2) << err.str();
#else
    EXPECT_EQ(gf::runHeadless(o, out, err), 2) << err.str();
#endif
    EXPECT_NE(err.str().find("cannot write " + file + ": "), std::string::npos) << err.str();
    EXPECT_EQ(contentOf(file), "before");
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace gftest

namespace gftest {
namespace {

// A script's byte-order mark is not part of its first command, a value
// pasted a million times is not echoed whole, and a --scenes-dir that is not
// there is told.
TEST(RunnerMessages, MarksHugeValuesAndMissingFolders) {
  const struct Case {
    const char* what;
    std::string script, scenesDir;
    int code;
    std::string says;
  } cases[] = {
      {"bom", "\xEF\xBB\xBF" "expect scene == MenuPrincipal\n", "", 0, ""},
      {"huge", "bogus" + std::string(1000000, 'x') + "\n", "", 2, "unknown command 'bogusxxx"},
      {"missing", "frames 1\n", "/nonexistent-gf-scenes", 2, "--scenes-dir /nonexistent-gf-scenes: no such folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gf::RunnerOptions o;
    o.game.scene = "MenuPrincipal";
    o.game.scenesDir = c.scenesDir;
    o.saveDir = ::testing::TempDir() + "gf_runner_messages";
    o.scriptText = c.script;
    std::ostringstream out, err;
    EXPECT_EQ(gf::runHeadless(o, out, err), c.code) << err.str().substr(0, 300);
    EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str().substr(0, 300);
    EXPECT_LT(err.str().size(), 400u);
  }
}

}  // namespace
}  // namespace gftest
