#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <utility>

#include "app/game.h"
#include "app/whole_file.h"

namespace gf {

namespace fs = std::filesystem;

namespace {

std::string errorText(int err) { return std::strerror(err); }

// Closed at the end of its scope.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
};

// A lock file of the save folder: never opened through a link, never a pipe
// or a device, never blocking.
int openLockFile(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = path + ": " + errorText(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = path + ": not a regular file";
    return -1;
  }
  return fd;
}

// Where the progress is: the file, or the file that a link in its place
// names. Throws for a link that leads nowhere.
std::string resolved(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char buf[PATH_MAX];
  if (!::realpath(path.c_str(), buf))
    throw std::runtime_error("a link to a file that cannot be reached (" + errorText(errno) + ")");
  return buf;
}

std::optional<std::string> readRegular(const std::string& path) {
  // Not blocking: a pipe in the file's place must not hold the game.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw std::runtime_error(errorText(errno));
  }
  Fd file(fd);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw std::runtime_error("not a regular file");
  std::string content;
  char buf[1 << 16];
  while (content.size() <= Store::kMaxFileBytes) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error(errorText(errno));
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
  }
  return content;
}

// Temporary files are made only under the save lock: one there while we hold
// it was left by a writer that died. A link is removed, never followed.
void removeStaleTemporaries(const std::string& dir, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
      ::unlink(it->path().c_str());
  }
}

// Waits a while for another game's save: a program that keeps the lock
// for ever must not hold this one.
std::string takeLock(int fd) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(FileStoreBackend::kLockWaitMs);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // A file system without locks: saved unlocked, as before locks were.
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS) return {};
    if (errno != EWOULDBLOCK) return "cannot lock the save folder: " + errorText(errno);
    if (std::chrono::steady_clock::now() >= until)
      return "another program has held the save folder's lock for more than " +
             std::to_string(FileStoreBackend::kLockWaitMs / 1000) + " s";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return {};
}

}  // namespace

FileStoreBackend::FileStoreBackend(std::string dir) : dir_(std::move(dir)), path_(dir_ + "/progress.json") {}

FileStoreBackend::~FileStoreBackend() {
  if (inUse_ >= 0) ::close(inUse_);
}

std::string FileStoreBackend::cannotKeep() {
  std::error_code ec;
  if (fs::exists(dir_, ec) && !fs::is_directory(dir_, ec)) return dir_ + " is not a folder";
  if (fs::create_directories(dir_, ec); ec) return "cannot make the folder " + dir_ + ": " + ec.message();
  // Tried, not asked: as root access() says yes to any folder, /proc too.
  std::string probe, why;
  const int fd = createUnique(path_ + ".probe-", probe, why);
  if (fd < 0) return "cannot write in " + dir_ + ": " + why;
  ::close(fd);
  ::unlink(probe.c_str());
  const int lock = openLockFile(path_ + ".lock", why);
  if (lock < 0) return "cannot use the save folder's lock: " + why;
  ::close(lock);
  if (inUse_ < 0) {
    const int held = openLockFile(path_ + ".in-use", why);
    if (held >= 0 && ::flock(held, LOCK_EX | LOCK_NB) == 0) {
      inUse_ = held;
    } else {
      if (held >= 0) ::close(held);
      if (!noted_)
        note_ = "another game is playing from " + dir_ + "; the wins of both are kept, each save merged with the other's";
      noted_ = true;
    }
  }
  return {};
}

std::string FileStoreBackend::note() { return std::exchange(note_, {}); }

std::optional<std::string> FileStoreBackend::read() { return readRegular(resolved(path_)); }

bool FileStoreBackend::write(const std::string& content) {
  return update([&](const std::optional<std::string>&) { return content; }).empty();
}

std::string FileStoreBackend::update(const Merge& merge) {
  std::error_code ec;
  // The folder may have gone since the start: made again, or told.
  if (fs::create_directories(dir_, ec); ec) return "cannot make the folder " + dir_ + ": " + ec.message();
  std::string why;
  const Fd lock(openLockFile(path_ + ".lock", why));
  if (lock.fd < 0) return "cannot lock the save folder: " + why;
  if (why = takeLock(lock.fd); !why.empty()) return why;
  std::optional<std::string> now;
  try {
    now = readRegular(resolved(path_));
  } catch (const std::exception& e) {
    return "cannot read " + path_ + ": " + e.what();
  }
  const std::string content = merge(now);
  // Resolved again: the merge may have kept a damaged file (or its link) aside.
  try {
    const std::string target = resolved(path_);
    removeStaleTemporaries(fs::path(target).parent_path().string(), fs::path(temporaryPrefix(target)).filename().string());
    return replaceFile(target, content);
  } catch (const std::exception& e) {
    return "cannot write " + path_ + ": " + e.what();
  }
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
    if (fs::exists(fs::symlink_status(aside, ec))) continue;
    // A link is moved aside itself: the file it names stays as it is.
    fs::rename(path_, aside, ec);
    return ec ? path_ + " (could not be renamed: " + ec.message() + ")" : aside;
  }
}

}  // namespace gf
