// Kills a program while it saves the progress, with SIGKILL at random
// moments, many times, and checks after every kill that the progress file
// is whole: byte for byte the version before the save that was going on, or
// the version it was writing, and never a damaged file kept aside.
//
//   gf_save_kills --kills N [--seed S] --dir DIR
//       the store written and saved in a loop through the game's own Store
//       and progress file (this program again, with --write DIR)
//   gf_save_kills --kills N [--seed S] --dir DIR --game PROGRAM --script WIN.gfs [--from START.json]
//                 [--scenes-dir DIR]
//       the game playing a script that wins a level, from START.json or
//       from no progress (the script's own checks must hold from there);
//       most kills at one of its system calls inside the save, the game
//       traced (ptrace) from one to the next
//
// Exit status: 0 every file was whole, 1 one was not, 2 a bad command line
// or a harness that cannot do its work.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/game.h"
#include "game/levels.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/store.h"
#include "soak/files.h"
#include "soak/player.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using soak::readFile;

constexpr const char* kVersionKey = "version";


// Version k of the progress the writer saves: the levels' ratings rising
// with k (a save merges with the file, so a rating never falls), the helmet
// total their sum, and k itself, so that a file tells which version it
// claims to be and how long it must be.
std::map<std::string, std::int32_t> version(std::int32_t k) {
  std::map<std::string, std::int32_t> v;
  std::int32_t total = 0, i = 0;
  for (const auto& level : game::LevelCatalogue::levels()) {
    const std::int32_t rating = std::min<std::int32_t>(3, (k + i++) / 9);
    if (rating == 0) continue;
    v[std::string(level.scene)] = rating;
    total += rating;
  }
  v[std::string(game::LevelCatalogue::kHelmetTotal)] = total;
  v[kVersionKey] = k;
  return v;
}

// The writer: reads the progress as the game does, then saves version after
// version through the game's own store and file, saying each one done.
int write(const std::string& dir) {
  gf::Log log;
  gf::FileStoreBackend file(dir);
  gf::Store store(file, log);
  store.load();
  if (!store.warnings().empty()) {
    std::cerr << "gf_save_kills --write: " << store.warnings().front() << "\n";
    return 3;
  }
  for (std::int32_t k = store.get(kVersionKey, 0) + 1;; ++k) {
    const auto next = version(k);
    std::vector<std::string> gone;
    for (const auto& [key, value] : store.values())
      if (!next.count(key)) gone.push_back(key);
    for (const std::string& key : gone) store.remove(key);
    for (const auto& [key, value] : next) store.set(key, value);
    if (!store.save()) {
      std::cerr << "gf_save_kills --write: could not save version " << k << "\n";
      return 3;
    }
    const std::string said = std::to_string(k) + "\n";
    if (::write(1, said.data(), said.size()) < 0) return 3;
  }
}

struct Child {
  pid_t pid = -1;
  int out = -1;  // its standard output, when it is read
};

enum class Watch { None, ReadOut, Trace };

// A traced child stops at the entry to and the exit from each system call
// (follow() below), until it is killed at one of them or ends.
Child spawn(const std::vector<std::string>& argv, Watch watch = Watch::None) {
  int pipeFd[2] = {-1, -1};
  const bool readOut = watch == Watch::ReadOut;
  if (readOut && ::pipe2(pipeFd, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(readOut ? pipeFd[1] : devnull, 1);
    ::dup2(devnull, 2);
    if (watch == Watch::Trace) {
      // The leak check at the end traces the program itself, which a traced
      // program cannot be.
      const char* asan = std::getenv("ASAN_OPTIONS");
      ::setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
      if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(126);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (readOut) ::close(pipeFd[1]);
  if (watch == Watch::Trace) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status) ||
        ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
      throw std::runtime_error("the game cannot be traced (status " + std::to_string(status) + ")");
  }
  return {pid, readOut ? pipeFd[0] : -1};
}

// Kills it after `delay` unless it ended first; true when it was killed.
bool killAfter(const Child& c, std::chrono::microseconds delay, int& status) {
  std::this_thread::sleep_for(delay);
  const bool killed = ::waitpid(c.pid, &status, WNOHANG) == 0;
  if (killed) {
    ::kill(c.pid, SIGKILL);
    ::waitpid(c.pid, &status, 0);
  }
  return killed;
}

// A traced child run from one system call stop to the next, `seen` called
// at each (numbered from 1), until it ends or reaches stop `killAt`, where it
// is killed. Its files change only inside system calls, so the stops are
// every state a kill can leave them in. The stops it passed; true in
// `killed` when it did not end first.
std::int64_t follow(const Child& c, std::int64_t killAt, bool& killed, int& status,
                    const std::function<void(std::int64_t)>& seen = {}) {
  std::int64_t stops = 0;
  int pass = 0;  // a signal for the child, passed on
  killed = false;
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, c.pid, nullptr, pass) != 0) throw std::runtime_error("ptrace: " + std::string(std::strerror(errno)));
    pass = 0;
    if (::waitpid(c.pid, &status, 0) != c.pid) throw std::runtime_error("waitpid: " + std::string(std::strerror(errno)));
    if (!WIFSTOPPED(status)) return stops;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      if (WSTOPSIG(status) != SIGTRAP) pass = WSTOPSIG(status);
      continue;
    }
    if (seen) seen(stops + 1);
    if (++stops == killAt) {
      ::kill(c.pid, SIGKILL);
      ::waitpid(c.pid, &status, 0);
      killed = true;
      return stops;
    }
  }
}

std::string readAll(int fd) {
  std::string s;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return s;
}

std::string shown(const std::optional<std::string>& content) {
  if (!content) return "no file";
  std::string s = gf::escapeText(content->substr(0, 400));
  return "\"" + s + (content->size() > 400 ? "...\"" : "\"") + " (" + std::to_string(content->size()) + " bytes)";
}

// What the save folder holds: names, sizes and change times, which any step
// of a save changes.
std::string folderState(const fs::path& saves) {
  std::string s;
  for (const auto& e : fs::directory_iterator(saves)) {
    struct stat st {};
    if (::stat(e.path().c_str(), &st) != 0) continue;
    s += e.path().filename().string() + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "\n";
  }
  return s;
}

bool damagedKept(const fs::path& saves) {
  for (const auto& e : fs::directory_iterator(saves))
    if (e.path().filename().string().rfind("progress.json.damaged", 0) == 0) return true;
  return false;
}

struct Options {
  int kills = 100;
  std::uint64_t seed = 1;
  fs::path dir;
  std::string game, script, from, scenesDir;
};

// The store written in a loop: after each kill the file is the last version
// the writer said was saved, or the next one, whole.
int killWriter(const Options& o, soak::Random& random) {
  const fs::path saves = o.dir / "saves";
  fs::remove_all(saves);
  fs::create_directories(saves);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // How long the writer takes to start (much longer under the sanitizers):
  // a kill lands anywhere from its start, reading the file, to a few saves on.
  const auto t0 = Clock::now();
  Child first = spawn({self, "--write", saves.string()}, Watch::ReadOut);
  char byte = 0;
  if (::read(first.out, &byte, 1) != 1) throw std::runtime_error("the writer saved nothing");
  const auto start = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count();
  ::kill(first.pid, SIGKILL);
  ::waitpid(first.pid, nullptr, 0);
  ::close(first.out);
  fs::remove_all(saves);
  fs::create_directories(saves);

  std::int32_t known = 0;  // the version on disk before this run
  int before = 0, after = 0;
  for (int i = 1; i <= o.kills; ++i) {
    Child c = spawn({self, "--write", saves.string()}, Watch::ReadOut);
    int status = 0;
    const bool killed = killAfter(c, std::chrono::microseconds(random.between(0, start + 20000)), status);
    const std::string said = readAll(c.out);
    if (!killed) {
      std::cout << "save kills: the writer ended by itself (status " << status << ") before kill " << i << "\n";
      return 1;
    }
    // The last version it said it had saved, on a line of its own.
    std::int32_t acked = known;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line) && !lines.eof();) acked = static_cast<std::int32_t>(std::stol(line));
    const auto content = readFile(saves / "progress.json");
    std::optional<std::int32_t> k;
    if (content) {
      try {
        const auto values = gf::Store::parse(*content);
        if (auto it = values.find(kVersionKey); it != values.end() && gf::Store::serialize(version(it->second)) == *content)
          k = it->second;
      } catch (const std::exception&) {
      }
    }
    const bool whole = content ? k && (*k == acked || *k == acked + 1) : acked == 0;
    if (!whole || damagedKept(saves)) {
      std::cout << "save kills: kill " << i << " left " << shown(content) << "; the writer had saved version " << acked
                << (damagedKept(saves) ? ", and a damaged file was kept aside" : "") << "\n";
      return 1;
    }
    (k && *k > acked ? after : before)++;
    known = k.value_or(0);
  }
  std::cout << "save kills: " << o.kills << " kills of the store writer, each file whole (" << before
            << " the version it had said saved, " << after << " the one it was saving); last version " << known << "\n";
  return 0;
}

// A winning run of the game: after each kill the progress is what it was
// before the run, or what the whole run leaves, byte for byte.
int killGame(const Options& o, soak::Random& random) {
  const fs::path saves = o.dir / "saves";
  const std::optional<std::string> old = o.from.empty() ? std::nullopt : readFile(o.from);
  if (!o.from.empty() && !old) {
    std::cerr << "gf_save_kills: cannot read " << o.from << "\n";
    return 2;
  }
  auto fresh = [&] {
    fs::remove_all(saves);
    fs::create_directories(saves);
    if (old) soak::writeFile(saves / "progress.json", *old);
  };
  std::vector<std::string> run = {o.game, "--headless", "--script", o.script, "--save-dir", saves.string()};
  if (!o.scenesDir.empty()) run.insert(run.end(), {"--scenes-dir", o.scenesDir});

  const fs::path file = saves / "progress.json";
  using us = std::chrono::microseconds;
  auto since = [](Clock::time_point t) { return std::chrono::duration_cast<us>(Clock::now() - t).count(); };

  // The whole run, once, as it is: what it leaves and how long it takes.
  fresh();
  const auto t0 = Clock::now();
  Child c = spawn(run);
  int status = 0;
  ::waitpid(c.pid, &status, 0);
  const std::int64_t whole = since(t0);
  const auto won = readFile(file);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !won || won == old) {
    std::cerr << "gf_save_kills: " << o.script << " must win and save: it exited with status " << status << " and left "
              << shown(won) << "\n";
    return 2;
  }
  // Once more, traced: the system calls that change the save folder, the
  // first and the last, bound the save (all the saves, when there are more).
  fresh();
  std::int64_t first = 0, last = 0;
  std::string state = folderState(saves);
  bool killed = false;
  const std::int64_t stops = follow(spawn(run, Watch::Trace), 0, killed, status, [&](std::int64_t n) {
    if (std::string now = folderState(saves); now != state) {
      if (!first) first = n;
      last = n;
      state = std::move(now);
    }
  });
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || readFile(file) != won || !first) {
    std::cerr << "gf_save_kills: " << o.script << " traced did not save as it does untraced (status " << status << ")\n";
    return 2;
  }

  int before = 0, after = 0, finished = 0, inSave = 0;
  for (int i = 1; i <= o.kills; ++i) {
    fresh();
    // A third of the kills at any moment of the run; the others at a system
    // call of the save, from just before its first to just after its last.
    std::string when;
    if (i % 3 == 0) {
      const std::int64_t delay = random.between(0, whole);
      when = std::to_string(delay) + " us into the run";
      killed = killAfter(spawn(run), us(delay), status);
    } else {
      const std::int64_t at = random.between(std::max<std::int64_t>(1, first - 1), last + 2);
      when = "at system call stop " + std::to_string(at) + " (the save's are " + std::to_string(first) + " to " +
             std::to_string(last) + ")";
      follow(spawn(run, Watch::Trace), at, killed, status);
    }
    const auto content = readFile(file);
    if ((content != old && content != won) || damagedKept(saves)) {
      std::cout << "save kills: kill " << i << " " << when << " left " << shown(content)
                << ", neither " << shown(old) << " nor " << shown(won) << "\n";
      return 1;
    }
    (!killed ? finished : content == won ? after : before)++;
    // Caught in the middle: something of the save's own left in the folder.
    for (const auto& e : fs::directory_iterator(saves))
      if (killed && e.path().filename() != "progress.json") {
        ++inSave;
        break;
      }
  }
  std::cout << "save kills: " << o.kills << " kills of " << fs::path(o.script).filename().string()
            << ", each file whole (" << before << " as before the run, " << inSave << " of them in the middle of the save; "
            << after << " as the won run leaves it; " << finished << " runs ended first); a run takes " << whole / 1000
            << " ms, its save system call stops " << first << " to " << last << " of " << stops << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  const char* usage =
      "usage: gf_save_kills --kills N [--seed S] --dir DIR\n"
      "                     [--game PROGRAM --script WIN.gfs [--from START.json] [--scenes-dir DIR]]\n";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    if (a == "--write" && more) return write(argv[i + 1]);
    if (a == "--kills" && more && gf::parseWhole(argv[i + 1]) && *gf::parseWhole(argv[i + 1]) <= 1000000)
      o.kills = static_cast<int>(*gf::parseWhole(argv[++i]));
    else if (a == "--seed" && more && gf::parseWhole(argv[i + 1])) o.seed = *gf::parseWhole(argv[++i]);
    else if (a == "--dir" && more) o.dir = argv[++i];
    else if (a == "--game" && more) o.game = argv[++i];
    else if (a == "--script" && more) o.script = argv[++i];
    else if (a == "--from" && more) o.from = argv[++i];
    else if (a == "--scenes-dir" && more) o.scenesDir = argv[++i];
    else {
      std::cerr << "gf_save_kills: " << gf::escapeText(a) << ": not understood\n" << usage;
      return 2;
    }
  }
  if (o.dir.empty() || o.game.empty() != o.script.empty() || (o.game.empty() && !(o.from.empty() && o.scenesDir.empty()))) {
    std::cerr << usage;
    return 2;
  }
  soak::Random random(o.seed);
  try {
    return o.game.empty() ? killWriter(o, random) : killGame(o, random);
  } catch (const std::exception& e) {
    std::cerr << "gf_save_kills: " << e.what() << "\n";
    return 2;
  }
}
