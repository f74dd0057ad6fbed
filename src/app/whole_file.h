#pragma once
#include <functional>
#include <string>

namespace gf {

// A new file of a name nobody else has, `base` followed by a unique suffix:
// O_EXCL never opens what is there (a link, a pipe or a folder at the name).
// Returns the descriptor, or -1 and why.
int createUnique(const std::string& base, std::string& name, std::string& why);

// Replaces `path` whole or not at all: `fill` writes a temporary file beside
// it (through the descriptor, or by its name) and returns why it failed, or
// nothing; the file is then synced and renamed over `path`. On a failure the
// temporary file is removed, and `path` is as it was. Returns why it failed
// ("cannot write PATH: ..."), or nothing.
using FillFile = std::function<std::string(int fd, const std::string& tmpName)>;
std::string replaceFile(const std::string& path, const FillFile& fill);
std::string replaceFile(const std::string& path, const std::string& content);

// The prefix of `path`'s temporary files.
std::string temporaryPrefix(const std::string& path);

}  // namespace gf
