// The draw list the core builds from a world, and the presses that read it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine_fixture.h"
#include "platform/drawlist.h"

namespace {

using gf::DrawItem;
using Kind = gf::DrawItem::Kind;
using Look = gf::DrawItem::Look;

// 72 canvas pixels to a world unit; world (0, 0) is canvas (640, 360).
constexpr float kUnit = 72;

class DrawListTest : public ::testing::Test {
 protected:
  gftest::TestWorld tw{"drawlist_scene"};
  void SetUp() override { tw.frames(); }

  // Built afresh from the world as it is now.
  const gf::DrawList& list() { return tw.w().drawList(); }
  static std::vector<std::string> names(const gf::DrawList& l, std::size_t from, std::size_t to) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < to; ++i) out.push_back(l.items[i].object->name());
    return out;
  }
  // The first item that draws `name` (its face for a button, its text for a label).
  static const DrawItem& item(const gf::DrawList& l, const std::string& name) {
    for (const DrawItem& it : l.items)
      if (it.object->name() == name) return it;
    throw std::runtime_error("nothing draws " + name);
  }
  const DrawItem& item(const std::string& name) { return item(list(), name); }
  static std::vector<std::string> lines(const gf::DrawList& l, const DrawItem& it) {
    std::vector<std::string> out;
    for (std::uint32_t k = 0; k < it.lineCount; ++k) out.emplace_back(l.lines[it.firstLine + k].text);
    return out;
  }
  // Gives the walker a one-state animation.
  void animate(const std::string& name, gf::AnimState state) {
    auto set = std::make_shared<gf::AnimSet>();
    state.name = "Pose";
    set->states.emplace("Pose", std::move(state));
    auto& player = tw.comp<gf::AnimationPlayer>(name);
    player.set = set;
    player.state = "Pose";
    player.time = 0;
  }
};

using Names = std::vector<std::string>;

TEST_F(DrawListTest, WorldBySpriteOrderThenCreationAndTheUiOnTopChildrenOverParents) {
  const gf::DrawList& l = list();
  EXPECT_EQ(names(l, 0, l.firstUi), Names({"Low", "High", "HighToo", "Parent", "Child", "Walker"}));
  EXPECT_EQ(names(l, l.firstUi, l.items.size()),
            Names({"Sign", "Panel", "Caption", "Plank", "PlankText", "Round", "Locked", "LockedText"}));
  EXPECT_EQ(item(l, "Low").kind, Kind::Rect);
  EXPECT_EQ(item(l, "HighToo").kind, Kind::Ellipse);
  EXPECT_EQ(item(l, "Parent").kind, Kind::Image);
  EXPECT_EQ(item(l, "Parent").image, "art/tables/table_small.svg");
  EXPECT_EQ(item(l, "Sign").kind, Kind::Text);

  // Every element active in the hierarchy, in the same order; the ones that
  // take the pointer are the panel that blocks and the buttons.
  Names ui, taking;
  for (const auto& e : l.ui) {
    ui.push_back(e.object->name());
    if (e.takesPointer) taking.push_back(e.object->name());
  }
  EXPECT_EQ(ui, Names({"Panel", "Caption", "Plank", "PlankText", "Round", "Locked", "LockedText"}));
  EXPECT_EQ(taking, Names({"Panel", "Plank", "Round", "Locked"}));

  // Whatever leaves the hierarchy or stops drawing leaves the list.
  tw.obj("Parent").setActive(false);
  tw.comp<gf::Sprite>("High").setEnabled(false);
  tw.obj("Panel").setActive(false);
  tw.comp<gf::Text>("PlankText").text = "";
  tw.w().destroy(&tw.obj("Round"));
  tw.frames();
  const gf::DrawList& after = list();
  EXPECT_EQ(names(after, 0, after.firstUi), Names({"Low", "HighToo", "Walker"}));
  EXPECT_EQ(names(after, after.firstUi, after.items.size()), Names({"Sign", "Plank", "Locked", "LockedText"}));
}

TEST_F(DrawListTest, SpritesStandWhereTheCameraShowsThem) {
  const DrawItem& low = item("Low");
  EXPECT_FLOAT_EQ(low.x, 640);
  EXPECT_FLOAT_EQ(low.y, 360);
  EXPECT_FLOAT_EQ(low.w, 2 * kUnit);
  EXPECT_FLOAT_EQ(low.h, 2 * kUnit);
  EXPECT_EQ(low.color, (gf::Color{0, 0, 1, 1}));
  // A child stands at its parent's position plus its own.
  EXPECT_FLOAT_EQ(item("Child").x, 640 - 3 * kUnit);
  EXPECT_FLOAT_EQ(item("Child").y, 360 - 0.5f * kUnit);
  tw.obj("Parent").setRotation(30);
  tw.comp<gf::Sprite>("Parent").flipX = true;
  EXPECT_FLOAT_EQ(item("Parent").rotation, 30);
  EXPECT_TRUE(item("Parent").flipX);

  tw.w().camera().centerX = 1;
  EXPECT_FLOAT_EQ(item("Low").x, 640 - kUnit);
}

TEST_F(DrawListTest, AnAnimationsPoseMovesScalesTintsAndFlipsWhatIsDrawn) {
  gf::AnimState s;
  s.frames = {"art/tables/dirty_small.svg"};
  s.offset.keys = {{0, {1, 0.5f}}};
  s.scale.keys = {{0, {-1.5f, 2}}};
  s.alpha.keys = {{0, {0.5f}}};
  s.tint.keys = {{0, {1, 0.5f, 0, 1}}};
  s.flipY = true;
  animate("Walker", s);
  const gf::DrawList& l = list();
  const DrawItem& w = item(l, "Walker");
  EXPECT_EQ(w.image, "art/tables/dirty_small.svg");  // the frame replaces the sprite's image
  EXPECT_FLOAT_EQ(w.x, 640 + 4 * kUnit);
  EXPECT_FLOAT_EQ(w.y, 360 + 1.5f * kUnit);
  EXPECT_FLOAT_EQ(w.baseW, 2 * kUnit);
  EXPECT_FLOAT_EQ(w.w, 3 * kUnit);
  EXPECT_FLOAT_EQ(w.h, 2 * kUnit);
  EXPECT_TRUE(w.flipX);   // a negative scale mirrors
  EXPECT_TRUE(w.flipY);   // and so does the state's flip
  EXPECT_NEAR(w.color.g, 0.5f, 1e-6);
  EXPECT_NEAR(w.color.b, 0, 1e-6);
  EXPECT_NEAR(w.color.a, 0.5f * 128 / 255, 1e-3);
  const gf::DrawList::Pose* pose = l.poseOf(tw.obj("Walker"));
  ASSERT_NE(pose, nullptr);
  EXPECT_FLOAT_EQ(pose->offsetX, 1);
  EXPECT_FLOAT_EQ(pose->scaleY, 2);
  const gf::DrawList::Pose* still = l.poseOf(tw.obj("Low"));  // drawn, not animated
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->offsetX, 0);
  EXPECT_EQ(still->scaleX, 1);
  EXPECT_EQ(l.poseOf(tw.obj("Hidden")), nullptr);

  // On a UI element the offset is in canvas pixels and the scale is about the
  // rect's centre; the element takes the pointer where it is drawn.
  tw.w().add<gf::AnimationPlayer>(tw.obj("Plank"));
  gf::AnimState u;
  u.offset.keys = {{0, {10, -20}}};
  u.scale.keys = {{0, {2, 1}}};
  animate("Plank", u);
  const gf::DrawList& ul = list();
  const DrawItem& face = item(ul, "Plank");
  EXPECT_FLOAT_EQ(face.x, 700 + 125 + 10);
  EXPECT_FLOAT_EQ(face.y, 560 + 37.5f - 20);
  EXPECT_FLOAT_EQ(face.w, 500);
  EXPECT_FLOAT_EQ(face.baseW, 250);
  const gf::Rect r = ul.elementOf(tw.obj("Plank"))->rect;
  EXPECT_FLOAT_EQ(r.x, 700 + 10 - 125);
  EXPECT_FLOAT_EQ(r.y, 560 - 20);
  EXPECT_FLOAT_EQ(r.w, 500);
}

// The generic motions: a state eases a sprite back from the player's `from`
// offset, a lifted one casts a shadow under itself, and a UI element whose
// player carries its children takes them along (pressed where drawn).
TEST_F(DrawListTest, FromLiftAndCarriedChildrenMoveWhatIsDrawnAndPressed) {
  gf::AnimState back;
  back.from.keys = {{0, {1}}, {1, {0}}};
  back.lift.keys = {{0, {1}}, {1, {0}}};
  back.loop = false;
  animate("Walker", back);
  tw.comp<gf::AnimationPlayer>("Walker").from = {2, 1, 0};
  tw.comp<gf::AnimationPlayer>("Walker").time = 0.25f;
  const gf::DrawList& l = list();
  const auto at = std::find_if(l.items.begin(), l.items.end(), [](const DrawItem& it) { return it.object->name() == "Walker"; });
  ASSERT_NE(at, l.items.end());
  ASSERT_NE(at + 1, l.items.end());
  const DrawItem &shadow = *at, &w = *(at + 1);
  EXPECT_FLOAT_EQ(w.x, 640 + (3 + 1.5f) * kUnit);  // three quarters of the way back from 2, 1
  EXPECT_FLOAT_EQ(w.y, 360 - (-2 + 0.75f) * kUnit);
  EXPECT_EQ(shadow.image, w.image);
  EXPECT_GT(shadow.x, w.x);  // below and to the right, dark and see-through
  EXPECT_GT(shadow.y, w.y);
  EXPECT_EQ(shadow.color.r, 0);
  EXPECT_GT(shadow.color.a, 0.05f);
  EXPECT_LT(shadow.color.a, 0.5f);
  EXPECT_FLOAT_EQ(l.poseOf(tw.obj("Walker"))->offsetX, 1.5f);  // pressed where it is drawn
  tw.comp<gf::AnimationPlayer>("Walker").time = 2;
  EXPECT_FLOAT_EQ(item("Walker").x, 640 + 3 * kUnit);  // home, set down: no shadow

  // Panel (40, 500, 400 x 200) at half size about its centre (240, 600), 10 px
  // right, its children with it; without `carries` they stay put.
  tw.w().add<gf::AnimationPlayer>(tw.obj("Panel"));
  gf::AnimState pop;
  pop.scale.keys = {{0, {0.5f, 0.5f}}};
  pop.offset.keys = {{0, {10, 0}}};
  pop.alpha.keys = {{0, {0.5f}}};
  animate("Panel", pop);
  const gf::Rect alone = list().elementOf(tw.obj("Caption"))->rect;
  EXPECT_FLOAT_EQ(alone.x, 60);
  EXPECT_FLOAT_EQ(alone.w, 360);
  tw.comp<gf::AnimationPlayer>("Panel").carries = true;
  const gf::DrawList& cl = list();
  const gf::Rect caption = cl.elementOf(tw.obj("Caption"))->rect;
  EXPECT_FLOAT_EQ(caption.x, 240 + (60 - 240) * 0.5f + 10);
  EXPECT_FLOAT_EQ(caption.y, 600 + (520 - 600) * 0.5f);
  EXPECT_FLOAT_EQ(caption.w, 180);
  const DrawItem& text = item(cl, "Caption");
  EXPECT_FLOAT_EQ(text.fontSize, 15);
  EXPECT_NEAR(text.color.a, 0.5f, 1e-6);
  EXPECT_EQ(tw.w().uiAt(60, 510), nullptr);  // the panel, drawn at half size, blocks only there
  EXPECT_EQ(tw.w().uiAt(250, 600), &tw.obj("Panel"));
}

TEST(AnimationPlayer, ReplayRestartsReplayOnShowStartsOverAndUnscaledRunsWhileTimeStandsStill) {
  gftest::TestWorld tw{"drawlist_scene"};
  tw.frames();
  gf::AnimationPlayer& p = tw.comp<gf::AnimationPlayer>("Walker");
  auto set = std::make_shared<gf::AnimSet>();
  for (const char* n : {"A", "B"}) {
    gf::AnimState s;
    s.name = n;
    s.alpha.keys = {{0, {0}}, {1, {1}}};
    set->states.emplace(n, s);
  }
  p.set = set;
  p.play("A");
  tw.frames(6);
  p.play("A");
  EXPECT_NEAR(p.time, 0.1f, 1e-4);  // play leaves it playing
  p.replay("A");
  EXPECT_EQ(p.time, 0);
  p.replay("Nope");  // unknown: logged, nothing changes
  EXPECT_EQ(p.state, "A");

  tw.frames(6);
  p.replayOnShow = true;
  tw.obj("Walker").setActive(false);
  tw.obj("Walker").setActive(true);
  EXPECT_EQ(p.time, 0);

  tw.w().setTimeScale(0);
  tw.frames(6);
  EXPECT_EQ(p.time, 0);  // scaled time stands still
  p.unscaled = true;
  tw.frames(6);
  EXPECT_NEAR(p.time, 0.1f, 1e-4);
}

TEST_F(DrawListTest, ButtonsShowPressedAndDisabledLooks) {
  EXPECT_EQ(item("Plank").look, Look::Normal);
  EXPECT_EQ(item("Panel").look, Look::None);
  EXPECT_EQ(item("Locked").look, Look::Disabled);
  // Art with a disabled picture of its own shows it, its label greyed.
  EXPECT_EQ(item("Locked").image, "art/ui/button_disabled.svg");
  EXPECT_FALSE(item("Locked").grey);
  const gf::Color grey = item("LockedText").color;
  EXPECT_FLOAT_EQ(grey.r, grey.b);
  EXPECT_FLOAT_EQ(grey.a, 0.8f);
  auto labelY = [&] {
    const gf::DrawList& l = list();
    return l.lines[item(l, "PlankText").firstLine].baseline;
  };
  const float upY = labelY();

  auto press = [&](const char* name) {
    const gf::Vec3 p = tw.w().screenPositionOf(tw.obj(name));
    tw.w().input().pointerDown(p.x, p.y);
    tw.frames();
    ASSERT_TRUE(tw.comp<gf::Button>(name).pressed) << name;
  };
  press("Plank");
  EXPECT_EQ(item("Plank").look, Look::Pressed);
  EXPECT_EQ(item("Plank").image, "art/ui/button_pressed.svg");
  EXPECT_FLOAT_EQ(item("Plank").y, 560 + 37.5f);
  EXPECT_FLOAT_EQ(labelY(), upY + 3);  // the label goes down
  tw.w().input().pointerUp(0, 0);
  tw.frames();

  // Art with no pressed picture is darkened, and its face goes down.
  press("Round");
  EXPECT_EQ(item("Round").image, "art/ui/button_round.svg");
  EXPECT_FLOAT_EQ(item("Round").color.r, 0.78f);
  EXPECT_FLOAT_EQ(item("Round").y, 20 + 40 + 3);

  // Without a disabled picture, the face itself is drained of colour.
  tw.comp<gf::Button>("Round").pressable = false;
  EXPECT_EQ(item("Round").look, Look::Disabled);
  EXPECT_TRUE(item("Round").grey);
}

TEST_F(DrawListTest, TextsAreBrokenIntoLinesThatFitAndAlignedInTheirBox) {
  const gf::DrawList& l = list();
  const DrawItem& caption = item(l, "Caption");
  const auto wrapped = lines(l, caption);
  ASSERT_GE(wrapped.size(), 2u);
  EXPECT_EQ(wrapped.front().rfind("Arrastra", 0), 0u);
  const gf::FontMetrics font = gf::FontMetrics::load(GF_SOURCE_DIR "/assets/" + std::string(gf::kTextFont));
  const auto& first = l.lines[caption.firstLine];
  for (std::uint32_t k = 0; k < caption.lineCount; ++k) {
    const auto& line = l.lines[caption.firstLine + k];
    const float adv = font.advance(line.text, 30);
    EXPECT_LE(adv, 360);
    EXPECT_NEAR(line.x + adv / 2, 60 + 180, 1e-3);  // centred in the caption's box
    EXPECT_NEAR(line.baseline - first.baseline, static_cast<float>(k) * (font.ascent(30) + font.descent(30)), 1e-3);
  }
  // The block of lines is centred in the box's height.
  const float block = static_cast<float>(caption.lineCount) * (font.ascent(30) + font.descent(30));
  EXPECT_NEAR(first.baseline - font.ascent(30), 520 + (160 - block) / 2, 1e-3);
  EXPECT_FLOAT_EQ(caption.fontSize, 30);

  // "right" and "left" hold a line to the box's side; a world text starts
  // ("left") at its object's point, and is not wrapped.
  const auto& right = l.lines[item(l, "PlankText").firstLine];
  EXPECT_NEAR(right.x + font.advance("Jugar", 34), 950, 1e-3);
  EXPECT_FLOAT_EQ(l.lines[item(l, "LockedText").firstLine].x, 980);
  const auto& sign = l.lines[item(l, "Sign").firstLine];
  EXPECT_FLOAT_EQ(sign.x, 640 - 2 * kUnit);
  tw.comp<gf::Text>("Sign").text = "Cocina de la taberna, siempre abierta a todos los goblins del reino";
  EXPECT_EQ(item("Sign").lineCount, 1u);
}

TEST(DrawListFont, WithoutItsFontTextsAreLeftOutAndThatIsLoggedOnce) {
  gf::Log log;
  gf::MemoryStoreBackend mem;
  gf::Store store(mem, log);
  // The game's art and animations, but no fonts/.
  const std::filesystem::path assets = std::filesystem::temp_directory_path() / ("gf-no-fonts-" + std::to_string(::getpid()));
  std::filesystem::create_directories(assets);
  for (const char* kept : {"art", "anim"})
    std::filesystem::create_directory_symlink(GF_SOURCE_DIR "/assets/" + std::string(kept), assets / kept);
  gf::WorldConfig cfg;
  cfg.scenesDirs = {GF_SOURCE_DIR "/tests/fixtures/scenes"};
  cfg.assetsDir = assets.string();
  gf::World world(cfg, log, store);
  world.loadSceneNow("drawlist_scene");
  world.frame(1 / 60.f);
  world.drawList();
  const gf::DrawList& l = world.drawList();
  for (const DrawItem& it : l.items) EXPECT_NE(it.kind, Kind::Text) << it.object->name();
  EXPECT_FALSE(l.items.empty());
  int said = 0;
  for (const auto& line : log.texts()) said += line.find("texts are not drawn") != std::string::npos;
  EXPECT_EQ(said, 1);
  std::filesystem::remove_all(assets);
}

// Presses find what is drawn: the UI as it stands in the list, and a world
// collider moved and scaled with its sprite's animation.
TEST_F(DrawListTest, APressHitsASpriteWhereItsAnimationDrawsIt) {
  auto canvas = [](float wx, float wy) { return std::pair{640 + wx * kUnit, 360 - wy * kUnit}; };
  gf::World& w = tw.w();
  gf::GameObject* walker = &tw.obj("Walker");
  const auto [rx, ry] = canvas(3, -2);
  ASSERT_EQ(w.worldObjectAt(rx, ry), walker);

  gf::AnimState hop;
  hop.offset.keys = {{0, {-2, 3}}};
  animate("Walker", hop);
  EXPECT_EQ(w.worldObjectAt(rx, ry), nullptr);  // nothing is drawn where it stands
  const auto [hx, hy] = canvas(1, 1);
  EXPECT_EQ(w.worldObjectAt(hx, hy), walker);
  EXPECT_FLOAT_EQ(w.screenPositionOf(*walker).x, hx);
  EXPECT_FLOAT_EQ(w.screenPositionOf(*walker).y, hy);

  // Scaled up, it is hit beyond its collider's own half width (1).
  gf::AnimState grow;
  grow.scale.keys = {{0, {1.5f, 1}}};
  animate("Walker", grow);
  const auto [gx, gy] = canvas(3 + 1.4f, -2);
  EXPECT_EQ(w.worldObjectAt(gx, gy), walker);
  grow.scale.keys = {{0, {0.5f, 1}}};
  animate("Walker", grow);
  const auto [sx, sy] = canvas(3 + 0.6f, -2);
  EXPECT_EQ(w.worldObjectAt(sx, sy), nullptr);
  grow.scale.keys = {{0, {0, 1}}};
  animate("Walker", grow);
  EXPECT_EQ(w.worldObjectAt(rx, ry), nullptr);

  // A UI button is pressed where it is drawn, not where its rect stands.
  tw.w().add<gf::AnimationPlayer>(tw.obj("Plank"));
  gf::AnimState slide;
  slide.offset.keys = {{0, {0, -200}}};
  animate("Plank", slide);
  EXPECT_EQ(w.uiAt(825, 597), nullptr);
  EXPECT_EQ(w.uiAt(825, 397), &tw.obj("Plank"));
  EXPECT_FLOAT_EQ(w.screenPositionOf(tw.obj("Plank")).y, 597.5f - 200);
}

}  // namespace
