#include "app/game.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "platform/registry.h"
#include "platform/synth.h"

#ifndef GF_DATA_DIR
#define GF_DATA_DIR "."
#endif

namespace gf {

namespace fs = std::filesystem;

std::string dataDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const fs::path& candidate : {exe.parent_path(), exe.parent_path() / "../share/goblin-floor"})
      if (fs::is_directory(candidate / "scenes", ec) && fs::is_directory(candidate / "assets", ec))
        return candidate.lexically_normal().string();
  }
  return GF_DATA_DIR;
}

std::string defaultSaveDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return std::string(x) + "/goblin-floor";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/goblin-floor";
  return ".goblin-floor";
}

std::unique_ptr<StoreBackend> progressFileIn(const std::string& saveDir) {
  return std::make_unique<FileStoreBackend>(saveDir.empty() ? defaultSaveDir() : saveDir);
}

FileStoreBackend::FileStoreBackend(std::string dir) : dir_(std::move(dir)), path_(dir_ + "/progress.json") {}

std::string FileStoreBackend::cannotKeep() {
  std::error_code ec;
  if (fs::exists(dir_, ec) && !fs::is_directory(dir_, ec)) return dir_ + " is not a folder";
  if (fs::create_directories(dir_, ec); ec) return "cannot make the folder " + dir_ + ": " + ec.message();
  if (::access(dir_.c_str(), W_OK | X_OK) != 0) return "cannot write in " + dir_ + ": " + std::strerror(errno);
  return {};
}

std::optional<std::string> FileStoreBackend::read() {
  // Not blocking: a pipe in the file's place must not hold the start.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw std::runtime_error(std::strerror(errno));
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw std::runtime_error("not a regular file");
  }
  std::string content;
  char buf[1 << 16];
  while (content.size() <= Store::kMaxFileBytes) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      throw std::runtime_error(std::strerror(err));
    }
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return content;
}

namespace {
// After a rename the new name lives in the folder: until the folder itself is
// on disk, a power loss can bring back the old file or none at all.
bool syncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

bool FileStoreBackend::write(const std::string& content) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  const std::string tmp = path_ + ".tmp";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced || ::rename(tmp.c_str(), path_.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return syncFolder(dir_);
}

std::string FileStoreBackend::keepAside() {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::error_code ec;
  for (int n = 0;; ++n) {
    const std::string aside = path_ + ".damaged-" + stamp + (n ? "-" + std::to_string(n) : "");
    if (fs::exists(aside, ec)) continue;
    fs::rename(path_, aside, ec);
    return ec ? path_ + " (could not be renamed: " + ec.message() + ")" : aside;
  }
}

WorldConfig makeWorldConfig(const GameOptions& opts) {
  WorldConfig c;
  const std::string root = opts.dataDir.empty() ? dataDir() : opts.dataDir;
  c.scenesDirs.clear();
  if (!opts.scenesDir.empty()) c.scenesDirs.push_back(opts.scenesDir);
  c.scenesDirs.push_back(root + "/scenes");
  c.assetsDir = root + "/assets";
  // Reading a recipe is cheap (its length is written in it); rendering waits
  // for the sound device.
  auto lengths = std::make_shared<std::map<std::string, float>>();
  c.clipLength = [dir = c.assetsDir, lengths](const std::string& clip) -> float {
    auto it = lengths->find(clip);
    if (it == lengths->end()) {
      float len = 0;
      try {
        len = static_cast<float>(loadClipRecipe(clipRecipePath(dir, clip)).duration);
      } catch (const std::exception&) {
        // Unknown length: the model then only stops the clip when told to.
      }
      it = lengths->emplace(clip, len).first;
    }
    return it->second;
  };
  return c;
}

std::string clipRecipePath(const std::string& assetsDir, const std::string& clip) {
  const bool json = clip.size() > 5 && clip.substr(clip.size() - 5) == ".json";
  if (clip.find('/') == std::string::npos) return assetsDir + "/sounds/" + clip + (json ? "" : ".json");
  return assetsDir + "/" + clip + (json ? "" : ".json");
}

std::uint32_t entropySeed() { return std::random_device{}(); }

Game::Game(const GameOptions& opts, std::unique_ptr<StoreBackend> backend)
    : options(opts), storage(std::move(backend)), store(*storage, log) {
  log.setEcho(opts.log);
  if (opts.seed) log.write("random seed " + std::to_string(*opts.seed) + " (--seed " + std::to_string(*opts.seed) +
                           " repeats this run)");
  startWorld(opts.startEmpty ? std::nullopt : std::optional(opts.scene.value_or(kFirstScene)));
}

Game::~Game() {
  world.reset();
  // Statics may point into the world just gone; a game made after this one
  // in the same process must not reach them.
  Registry::instance().resetStatics();
  store.save();
}

void Game::restart(const std::optional<std::string>& scene) {
  store.save();
  world.reset();
  startWorld(scene.value_or(kFirstScene));
}

void Game::startWorld(const std::optional<std::string>& scene) {
  unstepped_ = 0;
  Registry::instance().resetStatics();
  store.load();
  world = std::make_unique<World>(makeWorldConfig(options), log, store);
  if (options.seed) world->random().reseed(*options.seed);
  if (scene) world->loadSceneNow(*scene);
}

bool Game::tick(float realDt) {
  unstepped_ += std::clamp(static_cast<double>(realDt), 0.0, kMaxFrameTime);
  // A display's frames come a little early or late; within a millisecond of
  // a step, the step is taken and the time owed, so that a 60 Hz display
  // steps once every frame instead of none, then two.
  constexpr double kEarly = 0.001;
  while (unstepped_ + kEarly >= kStepTime && !world->quitRequested()) {
    world->frame(static_cast<float>(kStepTime));
    unstepped_ -= kStepTime;
  }
  // What a script's 1/60 s as a float leaves over is rounding, not time.
  if (std::abs(unstepped_) < 1e-6) unstepped_ = 0;
  return !world->quitRequested();
}

}  // namespace gf
