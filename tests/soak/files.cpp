/*
 * Copies whole files to and from strings, byte for byte.
 */
#include "soak/files.h"

#include <fstream>
#include <sstream>

namespace soak {

std::optional<std::string> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  // An empty file sets failbit on s, yet the result is an empty string, not nullopt.
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace soak
