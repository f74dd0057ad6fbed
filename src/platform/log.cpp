/*
 * Turns raw bytes into printable text and keeps it as diagnostic lines. Log::write passes its text
 * through escapeText, which walks the input while printableSequence decides how many bytes may be
 * copied as they are. The result is stored both bare and behind the frame number, so an index
 * means the same entry in both lists. shortenWords stands apart: it cuts long words but escapes
 * nothing.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>

namespace gf {

namespace {

// The length of the UTF-8 sequence starting at s[i] that is well formed
// (shortest form, no surrogate, at most U+10FFFF) and printable (no C1
// control), or 0.
std::size_t printableSequence(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  if (c >= 0x20 && c < 0x7f) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xbf;  // the second byte's range
  if (c >= 0xc2 && c <= 0xdf) n = 2, lo = c == 0xc2 ? 0xa0 : 0x80;
  else if (c >= 0xe0 && c <= 0xef) n = 3, lo = c == 0xe0 ? 0xa0 : 0x80, hi = c == 0xed ? 0x9f : 0xbf;
  else if (c >= 0xf0 && c <= 0xf4) n = 4, lo = c == 0xf0 ? 0x90 : 0x80, hi = c == 0xf4 ? 0x8f : 0xbf;
  // The size test comes before b(1), so a sequence cut off by the end of the text gives 0 without
  // a read past it.
  if (n == 0 || i + n > s.size() || b(1) < lo || b(1) > hi) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(k) < 0x80 || b(k) > 0xbf) return 0;
  return n;
}

}  // namespace

std::string escapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t n = printableSequence(text, i)) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    // Only one byte is consumed, and the scan resumes at the next: C2 85 becomes \xc2\x85.
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(text[i++]));
    out += hex;
  }
  return out;
}

std::string shortenWords(std::string_view text) {
  constexpr std::size_t kLongWord = 256, kShown = 64;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = std::min(text.find_first_of(" \t\n", i), text.size());
    std::size_t keep = end - i;
    // A 300-byte word of plain letters becomes its first 64 and "... (300 bytes)": the count is
    // the whole word's, not the rest's.
    if (keep > kLongWord) {
      keep = kShown;
      // Not inside a UTF-8 sequence.
      while (keep > 0 && (static_cast<unsigned char>(text[i + keep]) & 0xc0) == 0x80) --keep;
      out.append(text, i, keep);
      out += "... (" + std::to_string(end - i) + " bytes)";
    } else {
      out.append(text, i, keep);
    }
    if (end < text.size()) out += text[end];
    i = end + 1;
  }
  return out;
}

void Log::write(std::string_view text) {
  std::string safe = escapeText(text);
  std::string line = "[" + std::to_string(frame_) + "] " + safe;
  if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
  lines_.push_back(std::move(line));
  texts_.push_back(std::move(safe));
}

}  // namespace gf
