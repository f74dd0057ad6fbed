// The page's C interface, driven natively as the page drives it: a phone's
// view, touches in CSS pixels, the packed draw list, the voices, the clips
// and the progress on a host that can refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/mixer.h"
#include "platform/log.h"
#include "platform/store.h"
#include "web/StoreHost.h"
#include "web/web_api.h"

namespace {

struct Host : gf::web::StoreHost {
  std::optional<std::string>* value;
  std::string* aside;
  bool refuse = false;
  Host(std::optional<std::string>* v, std::string* a) : value(v), aside(a) {}
  std::string describe() const override { return "test storage"; }
  std::string probe() override { return {}; }
  std::optional<std::string> read() override { return *value; }
  bool write(const std::string& c) override {
    if (refuse) return false;
    *value = c;
    return true;
  }
  std::string keepAside() override {
    *aside = value->value_or("");
    value->reset();
    return "goblin-floor.progress.damaged-1";
  }
};

// A phone held sideways, at twice as many pixels as CSS pixels.
void phone() { gf_view(844, 390, 1688, 780); }

void tick(int frames = 1) {
  for (int i = 0; i < frames; ++i) ASSERT_TRUE(gf_tick(1.0 / 60) & GF_RUNNING) << gf_last_error();
}

void touch(int kind, const char* what) { gf_pointer(kind, gf_screen_x(what), gf_screen_y(what)); }

class WebApi : public ::testing::Test {
 protected:
  std::optional<std::string> stored;
  std::string aside;
  Host* host = nullptr;
  void start(const char* scene) {
    auto h = std::make_unique<Host>(&stored, &aside);
    host = h.get();
    gf::web::setNextStoreHost(std::move(h));
    ASSERT_EQ(gf_start(scene), 0) << gf_last_error();
    phone();
  }
};

// The page's size chooses the layout, and the sizes it reports are those drawn.
TEST_F(WebApi, ThePagesSizeChoosesTheLayout) {
  start("Taberna_LVL1");
  tick();
  EXPECT_NEAR(gf_screen_h("OnPlayButton"), 98 * 390.0f / 720, 0.01f) << "a phone held sideways: short";
  EXPECT_GE(gf_screen_h("OnPlayButton"), 44);
  gf_view(1280, 720, 2560, 1440);
  tick();
  EXPECT_NEAR(gf_screen_h("OnPlayButton"), 66, 0.01f) << "a window: regular";
  EXPECT_NEAR(gf_screen_w("OnPlayButton"), 220, 0.01f);
  gf_view(390, 844, 1170, 2532);
  tick();
  EXPECT_NEAR(gf_screen_w("OnPlayButton"), 244 * 390.0f / 1280, 0.01f) << "upright: short";
  EXPECT_EQ(gf_screen_h("name:MesaT1_1"), -1) << "not a UI element";
}

TEST_F(WebApi, TouchesInCssPixelsDragATableAndThePackedListShowsIt) {
  start("Taberna_LVL1");
  tick();
  touch(0, "OnPlayStLevel");
  tick(2);
  touch(2, "OnPlayStLevel");
  tick(2);
  const float toX = gf_screen_x("name:gp_4_2"), toY = gf_screen_y("name:gp_4_2");
  ASSERT_GT(toX, 0);
  touch(0, "name:MesaT1_1");
  tick();
  for (int i = 1; i <= 10; ++i) {
    const float fx = gf_screen_x("name:MesaT1_1"), fy = gf_screen_y("name:MesaT1_1");
    gf_pointer(1, fx + (toX - fx) * float(i) / 10, fy + (toY - fy) * float(i) / 10);
    tick();
  }
  gf_pointer(2, toX, toY);
  tick(30);
  EXPECT_NEAR(gf_screen_x("name:MesaT1_1"), toX, 1.0f);
  EXPECT_NEAR(gf_screen_y("name:MesaT1_1"), toY, 1.0f);
  EXPECT_EQ(gf_screen_x("OnPlayStLevel"), -1) << "the start panel is gone";

  // The packed list: every image names a path of assets/, every line's
  // bytes lie inside the text, and the clock's seconds are among them.
  ASSERT_EQ(gf_redraw() & GF_CHANGED, GF_CHANGED);
  const float* it = gf_items();
  int images = 0;
  for (int i = 0; i < gf_item_count(); ++i, it += GF_ITEM_FLOATS) {
    if (it[0] != 0) continue;
    ++images;
    const std::string path = gf_string(static_cast<int>(it[14]));
    EXPECT_NE(path.find(".svg"), std::string::npos) << path;
  }
  EXPECT_GT(images, 20);
  const std::string text(gf_text(), static_cast<std::size_t>(gf_text_size()));
  bool seconds = false;
  for (int i = 0; i < gf_line_count(); ++i) {
    const float* l = gf_lines() + i * GF_LINE_FLOATS;
    ASSERT_LE(l[0] + l[1], static_cast<float>(text.size()));
    const std::string line = text.substr(static_cast<std::size_t>(l[0]), static_cast<std::size_t>(l[1]));
    seconds = seconds || line.find_first_of("0123456789") != std::string::npos;
  }
  EXPECT_TRUE(seconds);
  EXPECT_EQ(gf_changed_area()[0], 1) << "a redraw is the whole picture";
  // A frame in which nothing moves draws nothing new.
  EXPECT_EQ(gf_tick(0) & GF_CHANGED, 0);
  // A table picked up changes only round itself.
  touch(0, "name:MesaT1_2");
  tick();
  gf_pointer(1, gf_screen_x("name:MesaT1_2") + 5, gf_screen_y("name:MesaT1_2"));
  ASSERT_EQ(gf_tick(1.0 / 60) & GF_CHANGED, GF_CHANGED);
  const float* area = gf_changed_area();
  EXPECT_EQ(area[0], 0);
  EXPECT_GT(area[3], 0);
  EXPECT_LT(area[3] * area[4], 1280.0f * 720 / 4);
}

TEST_F(WebApi, DamagedProgressIsKeptAsideAndARefusedWriteIsToldOnce) {
  stored = "{ \"Taberna_LVL1\": 3, ";
  start("MenuPrincipal");
  EXPECT_EQ(aside, "{ \"Taberna_LVL1\": 3, ");
  ASSERT_EQ(gf_notice_count(), 1);
  EXPECT_NE(std::string(gf_notice(0)).find("goblin-floor.progress.damaged-1"), std::string::npos) << gf_notice(0);
}

TEST(WebStore, ARefusedWriteIsToldOnceAndAPassingOneKeepsTheProgress) {
  std::optional<std::string> stored;
  std::string aside;
  auto h = std::make_unique<Host>(&stored, &aside);
  Host& host = *h;
  gf::web::WebStoreBackend backend(std::move(h));
  gf::Log log;
  gf::Store store(backend, log);
  store.load();
  host.refuse = true;
  store.set("Taberna_LVL1", 2);
  EXPECT_FALSE(store.save());
  const std::string told = backend.takeRefusal();
  EXPECT_NE(told.find("test storage"), std::string::npos) << told;
  EXPECT_FALSE(store.save());
  EXPECT_EQ(backend.takeRefusal(), "");
  host.refuse = false;
  EXPECT_TRUE(store.save());
  EXPECT_EQ(gf::Store::parse(stored.value()).at("Taberna_LVL1"), 2);
}

TEST_F(WebApi, VoicesFollowTheMixersRuleAndClipsRenderOnThisThread) {
  start("");  // the splash makes the menu's music
  tick(3);
  const int n = gf_voice_count();
  ASSERT_GE(n, 1);
  bool music = false;
  for (int i = 0; i < n; ++i) {
    const double* v = gf_voices() + i * GF_VOICE_VALUES;
    const std::string clip = gf_string(static_cast<int>(v[1]));
    music = music || (v[5] == 1 && !clip.empty());
    EXPECT_GE(v[4], 0);
  }
  EXPECT_TRUE(music) << "the menu's music loops";

  ASSERT_GT(gf_clip_count(), 10);
  const int samples = gf_clip_render("click", 48000);
  ASSERT_GT(samples, 0);
  float peak = 0;
  for (int i = 0; i < samples; ++i) peak = std::max(peak, std::abs(gf_clip_samples()[i]));
  EXPECT_GT(peak, 0.01f);
  EXPECT_LE(peak, 0.98f);
  EXPECT_EQ(gf_clip_render("no_such_clip", 48000), -1);
  EXPECT_NE(std::string(gf_last_error()).find("no_such_clip"), std::string::npos);

  // The page renders a tune a piece at a time, two at once, the one it
  // needs now before the one ahead: the samples are those rendered at once.
  const int tuneSamples = gf_clip_render("menu_music", 22050);
  ASSERT_GT(tuneSamples, 0);
  const std::vector<float> tune(gf_clip_samples(), gf_clip_samples() + tuneSamples);
  const int ahead = gf_clip_begin("level_music", 22050), now = gf_clip_begin("menu_music", 22050);
  ASSERT_GE(ahead, 0);
  ASSERT_GE(now, 0);
  ASSERT_NE(ahead, now);
  EXPECT_EQ(gf_clip_step(ahead, 4096), 0);
  int pieces = 1;
  for (; gf_clip_step(now, 4096) == 0; ++pieces) ASSERT_LT(pieces, 100000);
  EXPECT_GT(pieces, 10);
  ASSERT_EQ(gf_clip_sample_count(), tuneSamples);
  EXPECT_EQ(std::memcmp(gf_clip_samples(), tune.data(), tune.size() * sizeof(float)), 0);
  EXPECT_EQ(gf_clip_step(now, 4096), -1) << "a finished render's handle is gone";
  while (gf_clip_step(ahead, 1 << 20) == 0) {
  }
  EXPECT_EQ(gf_clip_begin("no_such_clip", 48000), -1);
  EXPECT_NE(std::string(gf_last_error()).find("no_such_clip"), std::string::npos);

  // Below the knee a sum passes as it is; above, it bends below full scale.
  const float* c = gf_limiter_curve(17, 4);
  EXPECT_FLOAT_EQ(c[8], 0);
  EXPECT_FLOAT_EQ(c[9], 0.5f);
  EXPECT_FLOAT_EQ(c[10], gf::softLimit(1));
  EXPECT_LT(c[10], 1);
  EXPECT_FLOAT_EQ(c[0], -c[16]);
}

TEST_F(WebApi, ABrokenStartSaysWhy) {
  auto h = std::make_unique<Host>(&stored, &aside);
  gf::web::setNextStoreHost(std::move(h));
  EXPECT_NE(gf_start("NoSuchScene"), 0);
  EXPECT_NE(std::string(gf_last_error()).find("NoSuchScene"), std::string::npos) << gf_last_error();
  EXPECT_EQ(gf_tick(0.016), GF_FAILED);
}

}  // namespace
