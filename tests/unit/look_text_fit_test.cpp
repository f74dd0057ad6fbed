// Every text the scenes author fits its box, measured with the game's own
// font metrics and broken into lines as the drawing breaks them: no line
// wider than its box, no block of lines taller than it (the block is
// centred, so what overflows is cut at the top and the bottom), and no
// word left alone on the last line of a paragraph the box had to break; and
// on a wooden panel, every line on the panel's paper, not on its frame.
// At the window's 1280 x 720 and at a phone's 844 x 390, where the canvas
// is drawn at 54 % in the short layout.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/world.h"
#include "phone_size.h"

#ifndef GF_SOURCE_DIR
#define GF_SOURCE_DIR "."
#endif

namespace {

struct Size {
  const char* name;
  float w, h;   // the window, in points
  float scale;  // of the canvas on the screen
};
// At 844 x 390, in the short layout a phone shows.
constexpr Size kSizes[] = {{"1280 x 720", 1280, 720, 1.0f}, {"844 x 390", gftest::phone::kWidth, gftest::phone::kHeight, gftest::phone::kScale}};
constexpr float kSlack = gftest::phone::kSlack;
using gftest::phone::misfit;

// The paper of art/ui/panel.svg, in parts of the picture: across, inside its
// inner line (15 to 145 of 160); down, the paper itself (11 to 87 of 100).
constexpr float kPaperLeft = 15.0f / 160, kPaperRight = 145.0f / 160, kPaperTop = 0.11f, kPaperBottom = 0.87f;
constexpr std::string_view kPanelArt = "art/ui/panel.svg";

const gf::GameObject* panelOf(const gf::GameObject& o) {
  for (const gf::GameObject* p = o.parent(); p; p = p->parent())
    if (const auto* i = p->get<gf::Image>(); i && i->image == kPanelArt && p->get<gf::UIRect>()) return p;
  return nullptr;
}

// The lines of `t` laid in `box` as the drawing lays them (centred block,
// each line by its alignment): what of them leaves `paper`, or empty.
std::string offPaper(const gf::FontMetrics& f, const gf::Text& t, gf::Rect box, gf::Rect paper) {
  std::vector<std::string_view> lines;
  f.breakLines(t.text, t.size, box.w, lines);
  const float lineH = f.ascent(t.size) + f.descent(t.size);
  const float top = box.y + (box.h - lineH * static_cast<float>(lines.size())) / 2;
  if (top < paper.y - kSlack || top + lineH * static_cast<float>(lines.size()) > paper.y + paper.h + kSlack)
    return "its lines run onto the panel's frame above or below";
  for (std::string_view l : lines) {
    const float adv = f.advance(l, t.size);
    const float x = t.align == "left" ? box.x : t.align == "right" ? box.x + box.w - adv : box.x + (box.w - adv) / 2;
    if (x < paper.x - kSlack || x + adv > paper.x + paper.w + kSlack)
      return "\"" + std::string(l) + "\" runs onto the panel's frame at the side";
  }
  return {};
}

TEST(TextFit, EveryAuthoredTextFitsItsBoxAtBothSizes) {
  gftest::phone::GameScenes game;
  gf::World& world = game.world;
  const gf::FontMetrics& font = game.font;

  int texts = 0;
  for (const std::string& scene : world.scenes().names()) {
    world.loadSceneNow(scene);
    // Texts that a behaviour fills at its start (the selector's covers) are measured filled.
    world.frame(0);
    for (const Size& s : kSizes) {
      world.setScreen(s.w, s.h);
      for (const gf::GameObject* o : world.objects()) {
        const auto* t = o->get<gf::Text>();
        const auto* r = o->get<gf::UIRect>();
        if (!t || !r || t->text.empty()) continue;
        ++texts;
        const gf::Rect box = r->canvasRect();
        // A button's label is on the button's own plank, wherever it stands.
        if (const gf::GameObject* panel = o->get<gf::Button>() ? nullptr : panelOf(*o)) {
          const gf::Rect p = panel->get<gf::UIRect>()->canvasRect();
          const gf::Rect paper{p.x + p.w * kPaperLeft, p.y + p.h * kPaperTop, p.w * (kPaperRight - kPaperLeft),
                               p.h * (kPaperBottom - kPaperTop)};
          const std::string why = offPaper(font, *t, box, paper);
          EXPECT_TRUE(why.empty()) << scene << ", " << o->path() << " at " << s.name << ": " << why;
        }
        const std::string why = misfit(font, t->text, t->size * s.scale, box.w * s.scale, box.h * s.scale);
        EXPECT_TRUE(why.empty()) << scene << ", " << o->path() << " at " << s.name << ": " << why;
      }
    }
    world.setScreen(1280, 720);
  }
  EXPECT_GT(texts, 100) << "the scenes' texts were not found";
}

// The measure itself, on a made-up box: each way of not fitting is caught.
TEST(TextFit, TellsEachWayOfNotFitting) {
  const gf::FontMetrics font = gf::FontMetrics::load(std::string(GF_SOURCE_DIR "/assets/") + gf::kTextFont);
  const float line = font.ascent(30) + font.descent(30);
  const float word = font.advance("camareros", 30);
  EXPECT_EQ(misfit(font, "camareros", 30, word + 1, line + 1), "");
  EXPECT_NE(misfit(font, "camareros", 30, word - 2, line + 1), "") << "a word wider than its box";
  EXPECT_NE(misfit(font, "dos camareros", 30, word + 1, line + 1), "") << "two lines in the height of one";
  EXPECT_NE(misfit(font, "Tutorial dos camareros", 30, font.advance("Tutorial dos", 30) + 1, 3 * line),
            "") << "a lone last word";
  EXPECT_EQ(misfit(font, "uno\ndos", 30, word, 2 * line + 1), "") << "lines the text breaks itself";
}

}  // namespace
