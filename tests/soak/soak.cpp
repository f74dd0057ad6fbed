// The soak: a player who knows no rules (player.h) plays every scene of the
// game for a number of frames, and after every frame the rules that must
// always hold are checked (invariants.h). The game runs through the
// runner's own script lines, so what the player did is a script, written
// down as it plays: a failure, or a crash, replays from it.
//
//   gf_soak [--frames N] [--seed N] [--out DIR]   play N frames (default 20000)
//           [--scene NAME]...                     visiting only these scenes
//   gf_soak --replay FILE.gfs                     play a script, checking the same
//
// Exit status: 0 every rule held, 1 one broke (or the game failed), 2 a bad
// command line.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/runner.h"
#include "game/levels.h"
#include "platform/format.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "soak/files.h"
#include "soak/invariants.h"
#include "soak/player.h"

namespace fs = std::filesystem;

// Set by the sanitizers' runtime when the program is built with them.
extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));
// UndefinedBehaviorSanitizer keeps a runtime of its own, deaf to that
// callback: its faults abort instead, and the abort is caught below.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:abort_on_error=1"; }

namespace {

using soak::Broken;
using soak::readFile;
using soak::writeFile;

// What a crash must still say: where the run was, and the frames of its
// script not yet written (a crash handler can only write what is ready).
namespace crash {
int scriptFd = -1;
std::uint64_t unwrittenFrames = 0;
char status[2048] = "soak: the game crashed before it started\n";

void writeAll(int fd, const char* s, std::size_t n) {
  while (n > 0) {
    const ssize_t k = ::write(fd, s, n);
    if (k <= 0) return;
    s += k;
    n -= static_cast<std::size_t>(k);
  }
}

void writeFrames(int fd, std::uint64_t n) {
  char buf[32];
  char* p = buf + sizeof buf;
  *--p = '\n';
  do *--p = static_cast<char>('0' + n % 10); while (n /= 10);
  const char word[] = "frames ";
  writeAll(fd, word, sizeof word - 1);
  writeAll(fd, p, static_cast<std::size_t>(buf + sizeof buf - p));
}

void report() {
  if (scriptFd >= 0 && unwrittenFrames) writeFrames(scriptFd, unwrittenFrames);
  unwrittenFrames = 0;
  writeAll(2, status, std::strlen(status));
}

void onSignal(int sig) {
  report();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void install() {
  if (__sanitizer_set_death_callback) {
    // The sanitizers catch the faults and say what they were; then this.
    __sanitizer_set_death_callback(report);
  } else {
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, onSignal);
  }
  std::signal(SIGABRT, onSignal);  // an assertion, or an exception nobody caught
}
}  // namespace crash



// A session's script, on disk as it is played so that a crash leaves it
// behind; runs of one-frame waits are written as one `frames N`.
class ScriptFile {
 public:
  ScriptFile(const fs::path& path, const std::vector<std::string>& header) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    crash::scriptFd = fd_;
    crash::unwrittenFrames = 0;
    for (const std::string& h : header) put(h);
  }
  ~ScriptFile() {
    settle();
    crash::scriptFd = -1;
    if (fd_ >= 0) ::close(fd_);
  }
  void add(const std::string& line) {
    if (line == "frames 1") {
      ++crash::unwrittenFrames;
      return;
    }
    settle();
    put(line);
  }
  // The script as played so far, runs of waits joined.
  std::vector<std::string> lines() {
    std::vector<std::string> out = lines_;
    if (crash::unwrittenFrames) out.push_back("frames " + std::to_string(crash::unwrittenFrames));
    return out;
  }
  int lineCount() const { return static_cast<int>(lines_.size()) + (crash::unwrittenFrames ? 1 : 0); }
  const fs::path& path() const { return path_; }

 private:
  void settle() {
    if (!crash::unwrittenFrames) return;
    const std::string l = "frames " + std::to_string(crash::unwrittenFrames);
    crash::unwrittenFrames = 0;
    put(l);
  }
  void put(const std::string& line) {
    lines_.push_back(line);
    const std::string l = line + "\n";
    crash::writeAll(fd_, l.data(), l.size());
  }
  fs::path path_;
  int fd_ = -1;
  std::vector<std::string> lines_;
};

// One line, checked as the runner checks a script's lines.
gf::ScriptLine lineOf(const std::string& text, const std::string& file, int number) {
  gf::ScriptLine l = gf::parseScript(text, file).at(0);
  l.line = number;
  return l;
}

// The progress a run starts from: none, or the ratings of some levels won
// before, the helmet total their sum, as the game writes it.
std::optional<std::string> startingProgress(soak::Random& random) {
  if (random.chance(0.5f)) return std::nullopt;
  std::map<std::string, std::int32_t> values;
  std::int32_t total = 0;
  for (const auto& level : game::LevelCatalogue::levels())
    if (random.chance(0.5f)) {
      const auto rating = static_cast<std::int32_t>(random.between(1, 3));
      values[std::string(level.scene)] = rating;
      total += rating;
    }
  values[std::string(game::LevelCatalogue::kHelmetTotal)] = total;
  return gf::Store::serialize(values);
}

// The one way to win that the player knows, for it wins nothing by chance:
// the first tavern level from its load, three helmets, one frame a line
// (the new player's journey, in the soak's steps). It lets the rules see
// the game write a win, and the player loose on the results.
const char* const kWinLevel = "Taberna_LVL1";
std::vector<std::string> winLines() {
  // The start panel shows in the level's first frame.
  std::vector<std::string> l = {"frames 1", "press name:BotonEmpezar", "release"};
  auto wait = [&](int n) { l.insert(l.end(), static_cast<std::size_t>(n), "frames 1"); };
  for (auto [table, to] : {std::pair{"MesaT1_1", "gp_3_2"}, {"MesaT1_2", "gp_5_2"}, {"MesaT2_1", "gp_7_2"}}) {
    l.push_back(std::string("press name:") + table);
    wait(1);
    l.push_back(std::string("move name:") + to);
    wait(1);
    l.push_back("release");
  }
  l.insert(l.end(), {"press name:BotonRuta", "release"});
  wait(210);  // the route phase opens with its tables settling
  l.insert(l.end(), {"press name:HinkBut", "release", "press name:gP_1"});
  wait(1);
  for (const char* at : {"gp_2_0", "gp_2_1", "gp_3_1", "gp_4_1", "gp_5_1", "gp_6_1", "gp_7_1", "gp_8_1", "gp_9_1", "gp_9_2",
                         "gp_9_3", "gp_9_4", "gP_PuertaSalida"}) {
    l.push_back(std::string("move name:") + at);
    wait(4);
  }
  l.push_back("release");
  wait(90);
  l.insert(l.end(), {"press name:BotonPlay", "release"});
  return l;
}
// The results panel, up once the walk is over.
const char* const kResults = "desempeño_PopUp";
constexpr int kWalkFrames = 1200;

struct Options {
  std::uint64_t frames = 20000;
  std::uint64_t seed = 0;
  bool seedGiven = false;
  std::string out;
  std::string replay;
  std::vector<std::string> scenes;  // only these, besides the first scene
};

class Soak {
 public:
  explicit Soak(const Options& o) : opts_(o), random_(o.seed), player_(random_) {}

  int run() {
    out_ = opts_.out.empty() ? fs::temp_directory_path() / ("gf-soak-" + std::to_string(::getpid())) : fs::path(opts_.out);
    fs::remove_all(out_);
    fs::create_directories(out_ / "saves");
    runner_.saveDir = (out_ / "saves").string();
    for (const std::string& s : gf::SceneLibrary(gf::makeWorldConfig({}).scenesDirs).names())
      if (opts_.scenes.empty() || std::count(opts_.scenes.begin(), opts_.scenes.end(), s)) scenes_.push_back(s);
    if (scenes_.size() < opts_.scenes.size()) {
      std::cerr << "gf_soak: --scene names a scene the game does not have\n";
      return 2;
    }
    // Each scene once before any twice, in an order of the seed's, each for
    // long enough to play in.
    visitFrames_ = std::clamp<std::uint64_t>(opts_.frames * 10 / (13 * scenes_.size()), 300, 8000);
    if (auto p = startingProgress(random_)) writeFile(out_ / "saves" / "progress.json", *p);
    const std::int32_t helmetsBefore = helmets();
    std::cout << "soak: seed " << opts_.seed << ", " << opts_.frames << " frames over " << scenes_.size()
              << " scenes; the session being played is written to " << (out_ / "session.gfs").string() << std::endl;
    const auto t0 = std::chrono::steady_clock::now();
    while (frames_ < opts_.frames)
      if (!session()) return 1;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::cout << "soak: every rule held after each of " << frames_ << " frames (" << sessions_ << " sessions, "
              << static_cast<std::uint64_t>(static_cast<double>(frames_) / s) << " frames a second)\n  frames per scene:";
    for (const auto& [scene, n] : perScene_) std::cout << " " << scene << " " << n;
    std::cout << "\n  helmets in the progress file: " << helmetsBefore << " at the start, " << helmets() << " at the end ("
              << wins_ << " plays of the known win of " << kWinLevel << ")";
    std::cout << "\n  frames with each shared flag up:";
    for (const auto& [flag, n] : flagFrames_) std::cout << " " << flag << " " << n;
    std::cout << "\n";
    std::string unseen;
    for (const std::string& s2 : scenes_)
      if (!perScene_.count(s2)) unseen += " " + s2;
    if (!unseen.empty()) std::cout << "  not reached in so few frames:" << unseen << "\n";
    if (opts_.out.empty()) fs::remove_all(out_);
    return 0;
  }

 private:
  // One run of the program, from its first scene to a quit or the end of
  // its share of frames; false when a rule broke.
  bool session() {
    ++sessions_;
    gf::Registry::instance().resetStatics();
    const auto progress = readFile(out_ / "saves" / "progress.json");
    if (progress) writeFile(out_ / "session.progress.json", *progress);
    else fs::remove(out_ / "session.progress.json");
    ScriptFile script(out_ / "session.gfs", {});
    std::ostringstream said;
    gf::ScriptRun run(runner_, said, said, {}, "session.gfs", false);
    soak::Invariants rules;
    player_.forget();

    auto play = [&](const std::string& text) -> bool {
      script.add(text);
      const int failedBefore = run.failed();
      gf::World& world = *run.game().world;
      const std::int64_t before = world.frameCount();
      std::optional<Broken> broken;
      try {
        run.run(lineOf(text, "session.gfs", script.lineCount()));
      } catch (const std::exception& e) {
        // A scene that does not load is the game's fault, as anything it throws.
        broken = Broken{"the game", e.what(), {}};
      }
      gf::World& now = *run.game().world;
      const std::uint64_t ran = static_cast<std::uint64_t>(now.frameCount() - before);
      frames_ += ran;
      perScene_[now.sceneName()] += ran;
      std::snprintf(crash::status, sizeof crash::status,
                    "soak: the game crashed: seed %llu, session %d, frame %lld, scene %s\n"
                    "  the session's script up to the crash: %s (gf_soak --replay replays it)\n",
                    static_cast<unsigned long long>(opts_.seed), sessions_, static_cast<long long>(now.frameCount()),
                    now.sceneName().c_str(), script.path().c_str());
      if (!broken && run.failed() > failedBefore) broken = Broken{"the runner", said.str(), {}};
      if (!broken) broken = rules.check(run.game());
      if (!broken && rules.scenesLoaded() == 0)
        broken = Broken{"the soak", "the rules see no scene load: the world's log line for one has changed", {}};
      // How far the play got: the frames in which each shared flag was up.
      for (const auto& st : gf::Registry::instance().statics())
        if (const gf::Value v = st.get(); std::get_if<bool>(&v) && std::get<bool>(v)) ++flagFrames_[st.name];
      if (broken) fail(*broken, run, script, progress);
      return !broken;
    };

    if (!play("seed " + std::to_string(random_.below(gf::kMaxSeed + 1)))) return false;
    // The program opens on its first scene, as for the player; the scene this
    // session visits is loaded from there, while everything is as fresh as
    // the game leaves it on the way from the menu. From then on the play
    // goes wherever it leads.
    const std::string visiting = nextScene();
    bool there = visiting == gf::kFirstScene;
    std::int64_t first = random_.between(1, 120), left = visitLength();
    // Where the play leads away from it (the way out to the menu, the next
    // level), the player follows for a while.
    std::int64_t away = random_.between(100, 600);
    while (frames_ < opts_.frames && !run.quit() && left > 0 && away > 0) {
      if (!there && first <= 0 && player_.idle()) {
        there = true;
        if (!play("load " + visiting)) return false;
        if (visiting == kWinLevel && (wins_ == 0 || random_.chance(0.5f)) && !win(play, run)) return false;
        continue;
      }
      if (!play(player_.next(*run.game().world))) return false;
      if (!there) --first;
      else if (run.game().world->sceneName() == visiting) --left;
      else --away;
    }
    return true;
  }

  // The known win played through `play`, then the walk waited for.
  template <class Play>
  bool win(Play& play, gf::ScriptRun& run) {
    ++wins_;
    for (const std::string& l : winLines())
      if (!play(l)) return false;
    for (int k = 0; k < kWalkFrames && !run.game().world->find(kResults); ++k)
      if (!play("frames 1")) return false;
    if (run.game().world->find(kResults)) return true;
    std::cout << "soak: the known win of " << kWinLevel << " shows no results after its walk: the level has changed\n"
              << "  its play: " << (out_ / "session.gfs").string() << "\n";
    return false;
  }

  // The helmet total in the progress file the sessions share.
  std::int32_t helmets() const {
    const auto text = readFile(out_ / "saves" / "progress.json");
    try {
      return text ? gf::Store::parse(*text)[std::string(game::LevelCatalogue::kHelmetTotal)] : 0;
    } catch (const std::exception&) {
      return -1;
    }
  }

  std::int64_t visitLength() {
    return random_.between(static_cast<std::int64_t>(visitFrames_ / 2), static_cast<std::int64_t>(visitFrames_ * 3 / 2));
  }

  std::string nextScene() {
    if (cycle_.empty()) {
      cycle_ = scenes_;
      for (std::size_t i = cycle_.size(); i > 1; --i) std::swap(cycle_[i - 1], cycle_[random_.below(i)]);
    }
    std::string s = cycle_.back();
    cycle_.pop_back();
    return s;
  }

  void fail(const Broken& b, gf::ScriptRun& run, ScriptFile& script, const std::optional<std::string>& progress) {
    gf::World& world = *run.game().world;
    const fs::path gfs = out_ / "failure.gfs", saved = out_ / "failure.progress.json";
    std::vector<std::string> text = {
        "# The soak's player, seed " + std::to_string(opts_.seed) + ", session " + std::to_string(sessions_) + ":",
        "# '" + b.invariant + "' broke at frame " + std::to_string(world.frameCount()) + " in " + world.sceneName() +
            ": " + b.detail,
        "# gf_soak --replay checks every rule after each frame of it" +
            std::string(progress ? ", from the progress in failure.progress.json" : "") + "."};
    for (const std::string& l : script.lines()) text.push_back(l);
    for (const std::string& e : b.expect) text.push_back(e);
    std::string all;
    for (const std::string& l : text) all += l + "\n";
    writeFile(gfs, all);
    if (progress) writeFile(saved, *progress);
    else fs::remove(saved);
    std::cout << "soak: '" << b.invariant << "' broke: " << gf::escapeText(b.detail) << "\n  seed " << opts_.seed
              << ", session " << sessions_ << ", frame " << world.frameCount() << ", scene " << world.sceneName()
              << "\n  replay: gf_soak --replay " << gfs.string() << "\n";
  }

  const Options& opts_;
  soak::Random random_;
  soak::Player player_;
  gf::RunnerOptions runner_;
  fs::path out_;
  std::vector<std::string> scenes_, cycle_;
  std::uint64_t visitFrames_ = 0;
  std::uint64_t frames_ = 0;
  int sessions_ = 0;
  int wins_ = 0;  // the known win's plays
  std::map<std::string, std::uint64_t> perScene_;
  std::map<std::string, std::uint64_t> flagFrames_;
};

// A script played as the runner plays it, every rule checked after each of
// its frames (a `frames N` frame by frame, any other line after it ends).
int replay(const std::string& file) {
  const auto text = readFile(file);
  if (!text) {
    std::cerr << "gf_soak: cannot read " << file << "\n";
    return 2;
  }
  const fs::path saves = fs::temp_directory_path() / ("gf-soak-replay-" + std::to_string(::getpid()));
  fs::remove_all(saves);
  fs::create_directories(saves);
  fs::path progress = file;
  progress.replace_extension(".progress.json");
  if (fs::exists(progress)) fs::copy_file(progress, saves / "progress.json");
  int status = 0;
  try {
    const auto lines = gf::parseScript(*text, file);
    const bool fromFirstScene = lines.empty() || lines.front().words.front().text != "load";
    gf::RunnerOptions opts;
    opts.saveDir = saves.string();
    gf::Registry::instance().resetStatics();
    gf::ScriptRun run(opts, std::cout, std::cerr, {}, file, !fromFirstScene);
    soak::Invariants rules(fromFirstScene);
    std::optional<Broken> broken;
    for (const gf::ScriptLine& l : lines) {
      const bool frameByFrame = l.words.front().text == "frames";
      gf::ScriptLine one = l;
      if (frameByFrame) one.count = 1;
      for (std::uint64_t k = 0; k < (frameByFrame ? l.count : 1) && !broken && !run.quit(); ++k) {
        run.run(one);
        broken = rules.check(run.game());
      }
      if (broken) {
        std::cout << file << ":" << l.line << ": '" << broken->invariant << "' broke at frame "
                  << run.game().world->frameCount() << " in " << run.game().world->sceneName() << ": "
                  << gf::escapeText(broken->detail) << "\n";
        status = 1;
        break;
      }
      if (run.quit()) break;
    }
    if (!broken) std::cout << file << ": every rule held after each frame\n";
    if (run.failed()) status = 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    status = 1;
  }
  fs::remove_all(saves);
  return status;
}

std::optional<std::uint64_t> number(const std::string& s, std::uint64_t max) {
  const auto n = gf::parseWhole(s);
  return n && *n <= max ? n : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  crash::install();
  Options o;
  const char* usage =
      "usage: gf_soak [--frames N] [--seed N] [--out DIR] [--scene NAME]...\n"
      "       gf_soak --replay FILE.gfs\n";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--frames" && hasValue && number(argv[i + 1], gf::kMaxScriptFrames)) o.frames = *number(argv[++i], gf::kMaxScriptFrames);
    else if (a == "--seed" && hasValue && number(argv[i + 1], UINT64_MAX)) {
      o.seed = *number(argv[++i], UINT64_MAX);
      o.seedGiven = true;
    } else if (a == "--out" && hasValue) o.out = argv[++i];
    else if (a == "--replay" && hasValue) o.replay = argv[++i];
    else if (a == "--scene" && hasValue) o.scenes.push_back(argv[++i]);
    else {
      std::cerr << "gf_soak: " << gf::escapeText(a) << ": not understood\n" << usage;
      return 2;
    }
  }
  if (!o.replay.empty()) return replay(o.replay);
  // Without a seed each run plays differently; the first line says how to play it again.
  if (!o.seedGiven) o.seed = gf::entropySeed();
  return Soak(o).run();
}
