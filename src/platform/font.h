#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

// The one typeface of every text, a file of assets/ that the front ends draw
// with and the core measures.
inline constexpr const char* kTextFont = "fonts/DejaVuSans-Bold.ttf";

struct FontError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// How wide a run of text is and how tall a line, read from a TrueType file.
// Texts are laid glyph after glyph by their advances, with no kerning, as the
// renderers draw them, so the lines the core breaks are the lines they show.
class FontMetrics {
 public:
  // Throws FontError naming the file and what is wrong with it.
  static FontMetrics load(const std::string& path);
  static FontMetrics parse(const std::string& bytes, const std::string& where);

  // Width of UTF-8 text at `size` pixels; bytes that are not UTF-8 measure as
  // the font's missing-glyph box.
  float advance(std::string_view text, float size) const;
  // Whether the font draws `c`, rather than its missing-glyph box.
  bool hasGlyph(char32_t c) const { return glyphOf(c) != 0; }
  float ascent(float size) const { return ascender_ * size; }
  float descent(float size) const { return descender_ * size; }  // below the baseline, positive

  // Appends the lines of `text`: it breaks at each '\n', and a paragraph wider
  // than `maxWidth` at the spaces between words (a word wider than the line
  // keeps a line of its own). Each line is a part of `text`.
  void breakLines(std::string_view text, float size, float maxWidth, std::vector<std::string_view>& out) const;

 private:
  // Code points first..last map to glyph (code + delta), modulo 65536 for the
  // runs of a 16-bit table.
  struct Run {
    char32_t first, last;
    std::int64_t delta;
    bool wraps16;
  };
  std::uint16_t glyphOf(char32_t c) const;

  float unitsPerEm_ = 1, ascender_ = 0, descender_ = 0;
  std::vector<std::uint16_t> advances_;  // font units, by glyph
  std::vector<Run> runs_;                // sorted, not overlapping
  std::uint32_t glyphCount_ = 0;
};

}  // namespace gf
