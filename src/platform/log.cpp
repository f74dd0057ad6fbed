#include "platform/log.h"

#include <cstdio>

namespace gf {

void Log::write(std::string_view text) {
  std::string line = "[" + std::to_string(frame_) + "] " + std::string(text);
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  lines_.push_back(std::move(line));
  texts_.emplace_back(text);
}

}  // namespace gf
