// The built program, run as a player or a script would run it.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#ifndef GF_PROGRAM
#define GF_PROGRAM "goblin-floor"
#endif

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string output;  // standard output and error together
};

// No display: nothing here may open a window.
Ran run(const std::string& args) {
  // A bound on time, should a window open after all.
  const std::string cmd =
      "timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" GF_PROGRAM "' " + args + " 2>&1 </dev/null";
  Ran r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class FrontendProgram : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("gf_program_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string saves() const { return "--save-dir '" + (dir / "saves").string() + "'"; }
};

TEST_F(FrontendProgram, BadCommandLinesExit2WithAMessage) {
  const struct {
    std::string args, says;
  } cases[] = {
      {"--bogus", "unknown option '--bogus'"},
      {"--scene", "--scene needs a value"},
      {"--seed banana", "--seed wants a whole number"},
      {"--frames 3", "--frames goes with --headless"},
      {"--windowed --fullscreen", "one at a time"},
      {"--headless --fullscreen", "do not go with --headless"},
      {"--screenshot shot.jpg", "FILE.png"},
      {"--scene NoSuchScene " + saves(), "no scene named 'NoSuchScene'"},
      {"--headless --scene NoSuchScene " + saves(), "no scene named 'NoSuchScene'"},
  };
  for (const auto& c : cases) {
    const Ran r = run(c.args);
    EXPECT_EQ(r.status, 2) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
}

// What the window tells before it opens, seen here with no display: a broken
// scene stops it with the loader's message and status 2 (it used to abort on
// an uncaught exception), progress that will not be kept is said, and the
// random seed comes from the system on each start and is logged.
TEST_F(FrontendProgram, BeforeTheWindowOpens) {
  const fs::path scenes = dir / "scenes";
  fs::create_directories(scenes);
  std::ofstream(scenes / "Huge.json") << "{ \"objects\": [\n  { \"name\": \"A\", \"position\": [1e400, 0] } ] }";
  std::ofstream(scenes / "Deep.json") << "{ \"objects\": [" << std::string(20000, '[') << " ] }";
  for (const char* scene : {"Huge", "Deep"}) {
    const Ran r = run("--scenes-dir '" + scenes.string() + "' --scene " + scene + " " + saves());
    EXPECT_EQ(r.status, 2) << scene << "\n" << r.output;
    EXPECT_NE(r.output.find((scenes / scene).string() + ".json:"), std::string::npos) << r.output;
  }

  std::ofstream(dir / "a-file") << "saves go elsewhere";
  const Ran unkept = run("--save-dir '" + (dir / "a-file").string() + "'");
  EXPECT_NE(unkept.output.find("goblin-floor: progress will not be kept: " + (dir / "a-file").string() +
                               " is not a folder; playing on with the progress in memory only"),
            std::string::npos)
      << unkept.output;

  auto seedOf = [&](const std::string& args) {
    const Ran r = run(args + " --log " + saves());
    const auto at = r.output.find("random seed ");
    return at == std::string::npos ? std::string("none") : r.output.substr(at, r.output.find(' ', at + 12) - at);
  };
  const std::string first = seedOf(""), second = seedOf("");
  EXPECT_NE(first, "none");
  EXPECT_NE(first, second) << "each start draws its own seed";
  EXPECT_EQ(seedOf("--seed 7"), "random seed 7");
  EXPECT_EQ(seedOf("--headless"), "none") << "a headless run keeps its fixed seed";
  EXPECT_EQ(seedOf("--headless --seed 7"), "random seed 7");
}

TEST_F(FrontendProgram, HelpAndVersionExit0) {
  const Ran help = run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("--screenshot FILE.png"), std::string::npos);
  const Ran version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output.rfind("goblin-floor ", 0), 0u) << version.output;
}

TEST_F(FrontendProgram, ScreenshotsWithNoDisplay) {
  // With --headless after a run, and without it as a picture of the first frame.
  for (const std::string mode : {"--headless --frames 5", ""}) {
    const fs::path png = dir / "shot.png";
    fs::remove(png);
    const Ran r = run(mode + " --scenes-dir '" GF_SOURCE_DIR "/tests/fixtures/scenes' --scene frontend_scene " +
                      saves() + " --screenshot '" + png.string() + "'");
    ASSERT_EQ(r.status, 0) << mode << "\n" << r.output;
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS) << mode;
    EXPECT_EQ(cairo_image_surface_get_width(s), 1280);
    EXPECT_EQ(cairo_image_surface_get_height(s), 720);
    // The red square of the fixture at world (-4, 2): canvas (352, 216).
    const auto* row = cairo_image_surface_get_data(s) + 216 * cairo_image_surface_get_stride(s);
    EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(row)[352], 0xffff0000u) << mode;
    cairo_surface_destroy(s);
  }
}

TEST_F(FrontendProgram, AWindowWithNoDisplayIsRefusedNotHidden) {
  const Ran r = run("--scenes-dir '" GF_SOURCE_DIR "/tests/fixtures/scenes' --scene frontend_scene " + saves());
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

}  // namespace
