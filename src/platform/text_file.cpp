/*
 * Bounded reading of a stream, opening of regular files, and a check of asset paths that looks at
 * the text alone and never at the disk.
 */
#include "platform/text_file.h"

#include <algorithm>
#include <filesystem>
#include <istream>

namespace gf {

bool readAtMost(std::istream& in, std::size_t limit, std::string& out) {
  out.clear();
  char buf[1 << 16];
  while (in && out.size() <= limit) {
    // Asks for one byte past the limit to tell a longer stream from one that ends there: with a
    // limit of 10, ten bytes give true and an eleventh gives false.
    in.read(buf, static_cast<std::streamsize>(std::min(sizeof buf, limit + 1 - out.size())));
    out.append(buf, static_cast<std::size_t>(in.gcount()));
  }
  return out.size() <= limit;
}

std::string openRegular(std::ifstream& in, const std::string& path) {
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (ec) return ec.message();
  if (!std::filesystem::is_regular_file(st))
    return std::filesystem::is_directory(st) ? "a folder, not a file" : "not a regular file";
  in.open(path, std::ios::binary);
  if (!in) return "cannot open the file";
  return {};
}

bool isAssetPath(std::string_view p) {
  if (p.empty() || p.front() == '/') return false;
  if (std::any_of(p.begin(), p.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f || c == '\\'; }))
    return false;
  // Segments are compared whole, so "a..b/c" passes and "a/../b" does not.
  for (std::size_t start = 0; start <= p.size();) {
    const std::size_t end = std::min(p.find('/', start), p.size());
    if (p.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace gf
