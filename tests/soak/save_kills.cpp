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
//       from no progress (the script's own checks must hold from there)
//
// Exit status: 0 every file was whole, 1 one was not, 2 a bad command line
// or a harness that cannot do its work.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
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


// Version k of the progress the writer saves: every level's rating turning
// over with k, the helmet total their sum, and k itself, so that a file
// tells which version it claims to be and how long it must be.
std::map<std::string, std::int32_t> version(std::int32_t k) {
  std::map<std::string, std::int32_t> v;
  std::int32_t total = 0, i = 0;
  for (const auto& level : game::LevelCatalogue::levels()) {
    const std::int32_t rating = (k + i++) % 4;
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

Child spawn(const std::vector<std::string>& argv, bool readOut) {
  int pipeFd[2] = {-1, -1};
  if (readOut && ::pipe2(pipeFd, O_CLOEXEC) != 0) throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(readOut ? pipeFd[1] : devnull, 1);
    ::dup2(devnull, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (readOut) ::close(pipeFd[1]);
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
  Child first = spawn({self, "--write", saves.string()}, true);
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
    Child c = spawn({self, "--write", saves.string()}, true);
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

  // The whole run, once, watched: what it leaves, how long it takes, and
  // how long its save takes, from the first change in the save folder
  // (whatever the save writes first) to the last.
  fresh();
  const std::string start = folderState(saves);
  const auto t0 = Clock::now();
  Child c = spawn(run, false);
  std::optional<std::int64_t> begun, ended;
  std::string last = start;
  int status = 0;
  while (::waitpid(c.pid, &status, WNOHANG) == 0) {
    if (const std::string now = folderState(saves); now != last) {
      if (!begun) begun = since(t0);
      ended = since(t0);
      last = now;
    }
    std::this_thread::sleep_for(us(20));
  }
  const std::int64_t whole = since(t0);
  const auto won = readFile(file);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !won || won == old) {
    std::cerr << "gf_save_kills: " << o.script << " must win and save: it exited with status " << status << " and left "
              << shown(won) << "\n";
    return 2;
  }
  const std::int64_t saving = std::max<std::int64_t>(ended.value_or(whole) - begun.value_or(whole), 200);

  int before = 0, after = 0, finished = 0, inSave = 0;
  for (int i = 1; i <= o.kills; ++i) {
    fresh();
    const std::string untouched = folderState(saves);
    Child k = spawn(run, false);
    const auto t = Clock::now();
    // A third of the kills anywhere in the run; the others once the save
    // has begun, somewhere within it.
    std::int64_t delay = random.between(0, whole);
    if (i % 3 != 0) {
      while (folderState(saves) == untouched && ::waitpid(k.pid, &status, WNOHANG) == 0) std::this_thread::sleep_for(us(20));
      delay = since(t) + random.between(0, saving * 3 / 2);
    }
    const bool killed = killAfter(k, us(std::max<std::int64_t>(0, delay - since(t))), status);
    const auto content = readFile(file);
    if ((content != old && content != won) || damagedKept(saves)) {
      std::cout << "save kills: kill " << i << " " << delay << " us into the run left " << shown(content)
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
            << " ms, its save " << saving << " us\n";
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
