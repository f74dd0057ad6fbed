#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// Text made safe for a terminal and for JSON: valid UTF-8 stays as it is;
// control characters and bytes that are not UTF-8 become \xNN. Escaping
// twice changes nothing more.
std::string escapeText(std::string_view text);

// Text for a message, with each word longer than 256 bytes (a value pasted
// a million times) cut to its start and its length: "xxxx... (1000000 bytes)".
std::string shortenWords(std::string_view text);

// Diagnostic lines with the frame they were written in, escaped (a damaged
// file's bytes can end up in a line). Quiet unless echo is on; the runner and
// tests read every line back.
class Log {
 public:
  void write(std::string_view text);
  void setFrame(std::int64_t frame) { frame_ = frame; }
  void setEcho(bool on) { echo_ = on; }
  bool echo() const { return echo_; }
  const std::vector<std::string>& lines() const { return lines_; }
  // Lines as written, without the frame prefix.
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::int64_t frame_ = 0;
  bool echo_ = false;
  std::vector<std::string> lines_;
  std::vector<std::string> texts_;
};

}  // namespace gf
