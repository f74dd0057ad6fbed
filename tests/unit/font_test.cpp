// The shipped font as the core measures it, and where it breaks lines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/font.h"

#ifndef GF_SOURCE_DIR
#define GF_SOURCE_DIR "."
#endif

namespace {

const std::string kFontPath = std::string(GF_SOURCE_DIR "/assets/") + gf::kTextFont;

const gf::FontMetrics& shipped() {
  static const gf::FontMetrics f = gf::FontMetrics::load(kFontPath);
  return f;
}

TEST(TextFont, MeasuresRunsGlyphByGlyphAtAnySize) {
  const gf::FontMetrics& f = shipped();
  const float a = f.advance("Jugar", 40);
  EXPECT_GT(a, 40);
  EXPECT_LT(a, 40 * 5);
  EXPECT_FLOAT_EQ(f.advance("Jugar", 20) * 2, a);
  EXPECT_FLOAT_EQ(f.advance("Ju", 40) + f.advance("gar", 40), a);
  EXPECT_EQ(f.advance("", 40), 0);
  EXPECT_GT(f.ascent(40), f.descent(40));
  EXPECT_GT(f.descent(40), 0);
  // "ó" is one glyph of two bytes: as wide as the "o" it is made from.
  EXPECT_FLOAT_EQ(f.advance("limpió", 30), f.advance("limpio", 30));
  EXPECT_GT(f.advance("¡", 30), 0);
  // A character the font lacks measures as its missing-glyph box; each byte
  // that starts no UTF-8 character, as the replacement character U+FFFD.
  EXPECT_FLOAT_EQ(f.advance("中", 30), f.advance("日", 30));
  EXPECT_GT(f.advance("中", 30), 0);
  const float replacement = f.advance("\xef\xbf\xbd", 30);
  EXPECT_NE(replacement, f.advance("中", 30));
  EXPECT_FLOAT_EQ(f.advance("a\xff" "b", 30), f.advance("ab", 30) + replacement);
  EXPECT_FLOAT_EQ(f.advance("\xc3", 30), replacement);           // cut short
  EXPECT_FLOAT_EQ(f.advance("\xed\xa0\x80", 30), 3 * replacement);  // a surrogate
}

TEST(TextFont, BreaksAtNewlinesAndBetweenWordsThatDoNotFit) {
  const gf::FontMetrics& f = shipped();
  const float size = 30;
  const auto lines = [&](const std::string& text, float width) {
    std::vector<std::string_view> out;
    f.breakLines(text, size, width, out);
    return std::vector<std::string>(out.begin(), out.end());
  };
  using L = std::vector<std::string>;
  const float word = f.advance("mesas", size), space = f.advance(" ", size);
  EXPECT_EQ(lines("Coloca las mesas", 1000), L({"Coloca las mesas"}));
  EXPECT_EQ(lines("uno\ndos\n", 1000), L({"uno", "dos", ""}));
  const float two = 2 * word + space + 0.01f;  // room for two words
  EXPECT_EQ(lines("mesas mesas", two), L({"mesas mesas"}));
  EXPECT_EQ(lines("mesas mesas mesas", two), L({"mesas mesas", "mesas"}));
  // A word wider than the line has a line of its own; nothing is lost.
  EXPECT_EQ(lines("a desempeñadamente b", word), L({"a", "desempeñadamente", "b"}));
  EXPECT_EQ(lines("mesas mesas", 1), L({"mesas", "mesas"}));
  // Spaces between words stay as they are inside a line, and a break takes one.
  EXPECT_EQ(lines("mesas  mesas", two + space), L({"mesas  mesas"}));
  EXPECT_EQ(lines("mesas mesas\nmesas", word), L({"mesas", "mesas", "mesas"}));
  // Every line of a long text fits, and the lines are the text's words in order.
  const std::string text = "Arrastra las mesas al suelo y dibuja la ruta de cada goblin antes de que acabe el tiempo";
  std::string joined;
  for (const std::string& l : lines(text, 300)) {
    EXPECT_LE(f.advance(l, size), 300) << l;
    joined += (joined.empty() ? "" : " ") + l;
  }
  EXPECT_EQ(joined, text);
}

TEST(TextFont, ADamagedFontFileIsRefusedByName) {
  std::ifstream in(kFontPath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string good = ss.str();
  std::string noCmap = good;
  noCmap.replace(noCmap.find("cmap"), 4, "CMAP");
  const struct {
    const char* name;
    std::string bytes, says;
  } cases[] = {
      {"empty", "", "not a TrueType font"},
      {"cut short", good.substr(0, 300), "not a TrueType font"},
      {"text", std::string(2000, 'x'), "not a TrueType font"},
      {"no character map", noCmap, "no 'cmap' table"},
  };
  for (const auto& c : cases) {
    try {
      gf::FontMetrics::parse(c.bytes, "fonts/broken.ttf");
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const gf::FontError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("fonts/broken.ttf: ", 0), 0u) << c.name << ": " << what;
      EXPECT_NE(what.find(c.says), std::string::npos) << c.name << ": " << what;
    }
  }
  EXPECT_THROW(gf::FontMetrics::load(GF_SOURCE_DIR "/assets/fonts/none.ttf"), gf::FontError);
}

}  // namespace
