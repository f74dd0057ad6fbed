// The page's text font, cut to the characters the game shows: the core in
// the page measures with it, so every character it keeps must measure as in
// the whole font, and every character the game writes must be kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/json_text.h"

namespace {

const std::string kWholeFont = std::string(GF_SOURCE_DIR "/assets/") + gf::kTextFont;

const gf::FontMetrics& whole() {
  static const gf::FontMetrics f = gf::FontMetrics::load(kWholeFont);
  return f;
}
const gf::FontMetrics& cut() {
  static const gf::FontMetrics f = gf::FontMetrics::load(GF_PAGE_FONT);
  return f;
}

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xc0 | c >> 6);
    s += static_cast<char>(0x80 | (c & 0x3f));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xe0 | c >> 12);
    s += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    s += static_cast<char>(0x80 | (c & 0x3f));
  } else {
    s += static_cast<char>(0xf0 | c >> 18);
    s += static_cast<char>(0x80 | (c >> 12 & 0x3f));
    s += static_cast<char>(0x80 | (c >> 6 & 0x3f));
    s += static_cast<char>(0x80 | (c & 0x3f));
  }
  return s;
}

// The code points of valid UTF-8 text.
std::vector<char32_t> codePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int len = b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
    char32_t c = len == 1 ? b : len == 2 ? b & 0x1f : len == 3 ? b & 0x0f : b & 0x07;
    for (int k = 1; k < len && i + k < s.size(); ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(c);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

std::string named(char32_t c) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
  return std::string(hex) + " '" + utf8(c) + "'";
}

// What the cut lacks of `text`, for a message; empty when it has it all.
std::string lacking(const std::string& text) {
  std::string out;
  for (char32_t c : codePoints(text)) {
    if (c < 0x20 || cut().hasGlyph(c)) continue;
    out += " " + named(c) + (whole().hasGlyph(c) ? "" : " (the whole font lacks it too)");
  }
  return out;
}

void eachString(const nlohmann::json& v, const std::function<void(const std::string&)>& f) {
  if (v.is_string()) f(v.get<std::string>());
  if (v.is_object())
    for (const auto& [key, value] : v.items()) {
      f(key);
      eachString(value, f);
    }
  if (v.is_array())
    for (const auto& value : v) eachString(value, f);
}

TEST(PageFont, EveryKeptCharacterMeasuresAsInTheWholeFont) {
  EXPECT_EQ(cut().ascent(100), whole().ascent(100));
  EXPECT_EQ(cut().descent(100), whole().descent(100));
  for (char32_t c = 0; c <= 0x10ffff; ++c) {
    if ((c >= 0xd800 && c <= 0xdfff) || !cut().hasGlyph(c)) continue;
    EXPECT_TRUE(whole().hasGlyph(c)) << named(c);
    EXPECT_EQ(cut().advance(utf8(c), 1000), whole().advance(utf8(c), 1000)) << named(c);
  }
  // Beyond the game's own texts: Basic Latin and Latin-1 whole, so that a new
  // text in a Latin language keeps its glyphs.
  for (char32_t c = 0x20; c <= 0xff; ++c) {
    if (c < 0x7f || c >= 0xa0) {
      EXPECT_TRUE(cut().hasGlyph(c)) << named(c);
    }
  }
  // ... and no more than the game may show.
  EXPECT_TRUE(whole().hasGlyph(U'Ж'));
  EXPECT_FALSE(cut().hasGlyph(U'Ж'));
  // What neither has, and bytes that are not UTF-8, measure alike too.
  for (const std::string s : {"中", "\xff", "a\xc3"}) EXPECT_EQ(cut().advance(s, 1000), whole().advance(s, 1000));
}

TEST(PageFont, KeepsEveryCharacterOfTheScenesAndOfTheCodesOwnTexts) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(GF_SOURCE_DIR "/scenes")) {
    if (!entry.is_regular_file()) continue;
    ++files;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string file = fs::relative(entry.path(), GF_SOURCE_DIR).string();
    eachString(gf::readJsonText(text.str()).value, [&](const std::string& s) {
      const std::string missing = lacking(s);
      EXPECT_TRUE(missing.empty()) << file << ": \"" << s << "\": the page's font lacks" << missing;
    });
  }
  EXPECT_GT(files, 0);
  // Texts the code writes, in both of the ways it writes what is not ASCII.
  for (const std::string s : {"\u2713 30 segs o menos", "\u2717 más de 50%", "Cargando… 40%", "∞", "No limpió."})
    EXPECT_EQ(lacking(s), "") << s;
}

}  // namespace
