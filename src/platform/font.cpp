/*
 * Turns the bytes of a TrueType file into glyph advances and a code-point-to-glyph map, then
 * measures and wraps UTF-8 text with them. Loading reads the file and hands its bytes to the
 * parser, which fills the metrics or throws a FontError. Measuring decodes one code point at a
 * time, finds its glyph by binary search over the sorted runs and adds up font units. Line
 * breaking calls that measurement again for each candidate line, so wrapping and measuring agree.
 */
#include "platform/font.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/text_file.h"

namespace gf {

namespace {

// Big-endian reads that fail with the file's name rather than read past its end.
class Bytes {
 public:
  // Keeps references, so both strings must outlive the reader.
  Bytes(const std::string& data, const std::string& where) : d_(data), where_(where) {}
  std::uint32_t u16(std::size_t at) const { return static_cast<std::uint32_t>(byte(at) << 8 | byte(at + 1)); }
  std::int32_t s16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
  std::uint32_t u32(std::size_t at) const { return u16(at) << 16 | u16(at + 2); }
  [[noreturn]] void fail(const std::string& what) const { throw FontError(where_ + ": " + what); }

 private:
  std::uint32_t byte(std::size_t at) const {
    if (at >= d_.size()) fail("not a TrueType font (a table runs past the end of the file)");
    return static_cast<unsigned char>(d_[at]);
  }
  const std::string& d_;
  const std::string& where_;
};

// The next code point of UTF-8 text; a byte that starts no valid sequence is
// returned as U+FFFD and skipped alone.
char32_t nextCodePoint(std::string_view s, std::size_t& i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
  // byte or 0xF8 and above gives 0, which is refused below.
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 1) {
    ++i;
    return c;
  }
  char32_t cp = len == 2 ? c & 0x1f : len == 3 ? c & 0x0f : c & 0x07;
  // The length is checked before the loop reads on, so a sequence cut off by the end of the text
  // is not read past it.
  bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
  for (int k = 1; ok && k < len; ++k) {
    ok = (b(i + static_cast<std::size_t>(k)) >> 6) == 2;
    cp = cp << 6 | (b(i + static_cast<std::size_t>(k)) & 0x3f);
  }
  // The least code point each length may encode, indexed by length. It refuses overlong forms: C0
  // 80 decodes to 0, below 0x80.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (!ok || cp < kLeast[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
    // Skipping one byte keeps what follows a broken sequence: E2 41 gives U+FFFD, then 'A'.
    ++i;
    return 0xfffd;
  }
  i += static_cast<std::size_t>(len);
  return cp;
}

}  // namespace

FontMetrics FontMetrics::load(const std::string& path) {
  std::ifstream in;
  if (const std::string why = openRegular(in, path); !why.empty())
    throw FontError(path + ": cannot open the font file: " + why);
  std::stringstream ss;
  ss << in.rdbuf();
  return parse(ss.str(), path);
}

FontMetrics FontMetrics::parse(const std::string& data, const std::string& where) {
  const Bytes f(data, where);
  std::map<std::string, std::uint32_t> tables;
  const std::uint32_t count = f.u16(4);
  for (std::uint32_t t = 0; t < count; ++t) {
    const std::size_t rec = 12 + 16 * static_cast<std::size_t>(t);
    const std::uint32_t offset = f.u32(rec + 8);  // checks that the record is in the file
    tables[data.substr(rec, 4)] = offset;
  }
  auto table = [&](const char* tag) -> std::size_t {
    auto it = tables.find(tag);
    if (it == tables.end()) f.fail(std::string("not a TrueType font (no '") + tag + "' table)");
    return it->second;
  };

  FontMetrics m;
  const std::size_t head = table("head"), hhea = table("hhea"), hmtx = table("hmtx"), maxp = table("maxp");
  const std::uint32_t upem = f.u16(head + 18);
  // Every measure is divided by this value, so zero has to stop here.
  if (upem == 0) f.fail("the font has no size (unitsPerEm is 0)");
  m.unitsPerEm_ = static_cast<float>(upem);
  m.ascender_ = static_cast<float>(f.s16(hhea + 4)) / m.unitsPerEm_;
  // The file counts downwards as negative: -512 at 2048 units per em becomes 0.25.
  m.descender_ = -static_cast<float>(f.s16(hhea + 6)) / m.unitsPerEm_;
  m.glyphCount_ = f.u16(maxp + 4);
  const std::uint32_t metrics = f.u16(hhea + 34);
  // advance() falls back on the last entry, so the list must not be empty.
  if (metrics == 0) f.fail("the font has no glyph advances");
  for (std::uint32_t g = 0; g < metrics; ++g) m.advances_.push_back(static_cast<std::uint16_t>(f.u16(hmtx + 4 * g)));

  // The Unicode map: the full-range one when there is one, else the 16-bit one.
  const std::size_t cmap = table("cmap");
  // Zero means not found yet; the first subtable of each format wins.
  std::size_t full = 0, bmp = 0;
  for (std::uint32_t t = 0, n = f.u16(cmap + 2); t < n; ++t) {
    const std::size_t rec = cmap + 4 + 8 * static_cast<std::size_t>(t);
    const std::uint32_t platform = f.u16(rec), encoding = f.u16(rec + 2);
    const std::size_t sub = cmap + f.u32(rec + 4);
    const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
    if (!unicode) continue;
    if (f.u16(sub) == 12 && !full) full = sub;
    if (f.u16(sub) == 4 && !bmp) bmp = sub;
  }
  if (full) {
    for (std::uint32_t g = 0, n = f.u32(full + 12); g < n; ++g) {
      const std::size_t at = full + 16 + 12 * static_cast<std::size_t>(g);
      const char32_t first = f.u32(at), last = f.u32(at + 4);
      // The group stores the glyph of its first code; the run keeps the difference. First 0x41
      // with glyph 36 gives delta -29.
      if (first <= last) m.runs_.push_back({first, last, std::int64_t{f.u32(at + 8)} - first, false});
    }
  } else if (bmp) {
    const std::size_t segments = f.u16(bmp + 6) / 2;
    // The extra 2 steps over a padding word between the end codes and the start codes.
    const std::size_t ends = bmp + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      offsets = deltas + 2 * segments;
    for (std::size_t s = 0; s < segments; ++s) {
      const char32_t first = f.u16(starts + 2 * s), last = f.u16(ends + 2 * s);
      const std::int32_t delta = f.s16(deltas + 2 * s);
      const std::uint32_t rangeOffset = f.u16(offsets + 2 * s);
      if (first > last || first == 0xffff) continue;
      if (rangeOffset == 0) {
        m.runs_.push_back({first, last, delta, true});
        continue;
      }
      // Glyphs listed one by one, each shifted by the segment's delta.
      for (char32_t c = first; c <= last; ++c) {
        // rangeOffset counts bytes from its own slot in the offsets array, hence the base of
        // offsets + 2 * s.
        const std::uint32_t listed = f.u16(offsets + 2 * s + rangeOffset + 2 * (c - first));
        // A listed 0 is the missing glyph and takes no delta. The 16-bit wrap is done here, so the
        // run itself does not wrap.
        if (listed) m.runs_.push_back({c, c, std::int64_t{(listed + static_cast<std::uint32_t>(delta)) & 0xffff} - c, false});
      }
    }
  } else {
    f.fail("the font has no Unicode character map");
  }
  std::sort(m.runs_.begin(), m.runs_.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
  return m;
}

std::uint16_t FontMetrics::glyphOf(char32_t c) const {
  // Finds the first run starting after c; the one before it is the sole candidate, and c may still
  // lie in the gap behind that run's end.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), c, [](char32_t v, const Run& r) { return v < r.first; });
  if (it == runs_.begin()) return 0;
  --it;
  if (c > it->last) return 0;
  std::int64_t g = static_cast<std::int64_t>(c) + it->delta;
  // Code 0xF000 with delta 4099 makes 65539, which wraps to glyph 3.
  if (it->wraps16) g &= 0xffff;
  return g > 0 && g < glyphCount_ ? static_cast<std::uint16_t>(g) : 0;
}

float FontMetrics::advance(std::string_view text, float size) const {
  std::uint64_t units = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::uint16_t g = glyphOf(nextCodePoint(text, i));
    // Glyphs beyond the advance table share its last entry.
    units += advances_[std::min<std::size_t>(g, advances_.size() - 1)];
  }
  // Whole units are summed and scaled once, so rounding does not build up glyph by glyph: 3000
  // units at size 20 and 2000 per em are 30 pixels.
  return static_cast<float>(static_cast<double>(units) * size / unitsPerEm_);
}

void FontMetrics::breakLines(std::string_view text, float size, float maxWidth,
                             std::vector<std::string_view>& out) const {
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    const std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (advance(para, size) <= maxWidth) {
      out.push_back(para);
    } else {
      // Words one space apart: a line grows a word at a time while it fits.
      std::size_t lineStart = 0, lineEnd = 0;
      // Running up to and including size() lets a trailing space end in one last empty word.
      for (std::size_t i = 0; i <= para.size();) {
        const std::size_t sp = std::min(para.find(' ', i), para.size());
        const bool empty = lineEnd == lineStart;
        const std::size_t from = empty ? i : lineStart;
        // The first word is taken unmeasured, so an overlong one still gets a line. Otherwise the
        // whole line is measured again with its spaces: with glyphs 10 wide and a limit of 50, "aa
        // bb cc" breaks after "aa bb".
        if (empty || advance(para.substr(from, sp - from), size) <= maxWidth) {
          lineStart = from;
        } else {
          out.push_back(para.substr(lineStart, lineEnd - lineStart));
          lineStart = i;
        }
        // The line ends before the space, so a space broken at belongs to neither line.
        lineEnd = sp;
        i = sp + 1;
      }
      out.push_back(para.substr(lineStart, lineEnd - lineStart));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

}  // namespace gf
