#pragma once
#include <cstddef>
#include <fstream>
#include <iosfwd>
#include <string>
#include <string_view>

namespace gf {

// Reads what is left of a stream into `out`; false when it holds more than
// `limit` bytes (then `out` holds the first `limit` and a little more), so
// that a file that never ends (a device, a pipe) cannot fill the memory.
bool readAtMost(std::istream& in, std::size_t limit, std::string& out);

// Opens a file to read only when it is a regular one (through links): a pipe
// or a device in a file's place would hold the game for good, a folder would
// read as empty. Returns why not, or nothing.
std::string openRegular(std::ifstream& in, const std::string& path);

// A path that stays inside the assets folder: relative, with no ".."
// segment, no backslash and no control character.
bool isAssetPath(std::string_view relPath);

}  // namespace gf
