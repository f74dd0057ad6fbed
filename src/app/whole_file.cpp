/*
 * Builds new content in a temporary file beside the target, then renames it over the target, so a
 * reader opening the path finds the old content or the new, not a mixture. The string overload
 * only supplies the callback that writes the bytes. The other overload owns the descriptor and
 * runs create, fill, sync, close, rename and folder sync in that order.
 */
#include "app/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace gf {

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

int createUnique(const std::string& base, std::string& name, std::string& why) {
  static std::uint64_t serial = 0;
  const auto salt = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 64; ++attempt) {
    name = base + std::to_string(::getpid()) + "-" + std::to_string((salt + ++serial) % 1000000007u);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0) return fd;
    // Only a taken name earns another attempt; an error such as a missing folder would just
    // repeat.
    if (errno != EEXIST) {
      why = std::strerror(errno);
      return -1;
    }
  }
  why = "no free temporary name";
  return -1;
}

std::string temporaryPrefix(const std::string& path) { return path + ".tmp-"; }

std::string replaceFile(const std::string& path, const FillFile& fill) {
  std::filesystem::path where = std::filesystem::path(path).parent_path();
  // A bare "a.txt" has an empty parent, which open() cannot take.
  if (where.empty()) where = ".";
  std::string tmp, why;
  const int fd = createUnique(temporaryPrefix(path), tmp, why);
  if (fd < 0) return "cannot write " + path + ": " + why;
  why = fill(fd, tmp);
  // The data must reach the disk before the rename, or a power loss could leave the new name on
  // incomplete content.
  if (why.empty() && ::fsync(fd) != 0) why = std::strerror(errno);
  if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
  if (why.empty() && ::rename(tmp.c_str(), path.c_str()) != 0) why = std::strerror(errno);
  if (!why.empty()) {
    ::unlink(tmp.c_str());
    return "cannot write " + path + ": " + why;
  }
  if (!syncFolder(where.string())) return "cannot write " + path + ": the folder did not reach the disk";
  return {};
}

std::string replaceFile(const std::string& path, const std::string& content) {
  return replaceFile(path, [&](int fd, const std::string&) -> std::string {
    for (std::size_t done = 0; done < content.size();) {
      const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
      if (n < 0 && errno != EINTR) return std::strerror(errno);
      // A short write resumes where it stopped: 4096 of 10000 bytes leaves 5904 for the next pass.
      if (n > 0) done += static_cast<std::size_t>(n);
    }
    return {};
  });
}

}  // namespace gf
