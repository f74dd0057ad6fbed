// The sound device's mix follows the audio sources of the world.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <thread>

#include "app/mixer.h"
#include "app/game.h"
#include "engine_fixture.h"

namespace {

using gf::ClipPtr;
using gf::Mixer;

// Clips whose every sample tells where in the clip it is.
ClipPtr makeClip(std::vector<float> samples) {
  auto c = std::make_shared<gf::ClipBuffer>();
  c->sampleRate = 1000;
  c->samples = std::move(samples);
  return c;
}

class FrontendMixing : public ::testing::Test {
 protected:
  gftest::TestWorld tw{"frontend_audio"};
  Mixer mixer{1000, 2};
  ClipPtr ramp, step;
  bool rampReady = true;

  void SetUp() override {
    std::vector<float> r(100);
    for (int i = 0; i < 100; ++i) r[i] = 0.005f * float(i);  // 0 .. 0.495
    ramp = makeClip(r);
    step = makeClip(std::vector<float>(50, 0.25f));
    tw.frames();
  }
  gf::AudioSource& src(const char* name) { return tw.comp<gf::AudioSource>(name); }
  // `frames` frames of the left channel, after checking the right one matches.
  std::vector<float> pull(int frames) {
    mixer.sync(tw.w(), [&](const std::string& c) -> ClipPtr {
      if (c == "menu_music") return rampReady ? ramp : nullptr;
      return c == "click" ? step : nullptr;
    });
    const auto n = static_cast<std::size_t>(frames);
    std::vector<float> out(n * 2), left(n);
    mixer.mix(out.data(), frames);
    for (int i = 0; i < frames; ++i) {
      EXPECT_EQ(out[std::size_t(2 * i)], out[std::size_t(2 * i + 1)]);
      left[std::size_t(i)] = out[std::size_t(2 * i)];
    }
    return left;
  }
  static float peak(const std::vector<float>& v) {
    float p = 0;
    for (float x : v) p = std::max(p, std::abs(x));
    return p;
  }
};

TEST_F(FrontendMixing, PlayPauseStopAndRestartFollowTheModel) {
  // Only the source that plays on enable sounds at first, at its volume.
  src("Ambience").stop();
  EXPECT_EQ(peak(pull(20)), 0);

  src("Music").play();
  auto a = pull(10);
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(a[std::size_t(i)], 0.005f * float(i));
  src("Music").pause();
  EXPECT_EQ(peak(pull(10)), 0);
  EXPECT_STREQ(src("Music").stateName(), "paused");
  // play() again starts from the top, not where it paused.
  src("Music").play();
  EXPECT_FLOAT_EQ(pull(3)[0], 0.0f);
  auto b = pull(3);  // and carries on from there between syncs
  EXPECT_FLOAT_EQ(b[0], 0.015f);
  src("Music").stop();
  EXPECT_EQ(peak(pull(10)), 0);
  EXPECT_EQ(mixer.voices(), 0u);
}

TEST_F(FrontendMixing, LoopsWrapAndOneShotsEndUntilPlayedAgain) {
  src("Ambience").stop();
  src("Music").play();
  auto m = pull(250);
  EXPECT_FLOAT_EQ(m[100], 0.0f);
  EXPECT_FLOAT_EQ(m[237], 0.005f * 37);

  src("Music").stop();
  src("Click").play();
  auto c = pull(80);
  EXPECT_FLOAT_EQ(c[49], 0.25f);
  EXPECT_EQ(c[50], 0.0f);
  EXPECT_EQ(peak(pull(50)), 0);  // stays quiet while the model still says playing
  src("Click").play();
  EXPECT_FLOAT_EQ(pull(1)[0], 0.25f);
}

TEST_F(FrontendMixing, SourcesAddUpAtTheirVolumesAndLoudSumsBendBelowFullScale) {
  // Ambience plays on enable at volume 0.5; the inactive holder's child does not.
  auto amb = pull(5);
  EXPECT_FLOAT_EQ(amb[0], 0.125f);
  src("Music").play();
  auto both = pull(5);
  EXPECT_FLOAT_EQ(both[4], 0.125f + 0.005f * 4);

  tw.obj("Holder").setActive(true);
  EXPECT_STREQ(src("Inner").stateName(), "playing");
  EXPECT_FLOAT_EQ(pull(1)[0], 0.125f + 0.25f + 0.005f * 5);

  // Disabling a source or deactivating its object silences it.
  src("Ambience").setEnabled(false);
  tw.obj("Holder").setActive(false);
  EXPECT_FLOAT_EQ(pull(1)[0], 0.005f * 6);

  src("Music").volume = 4;
  auto loud = pull(90);
  EXPECT_LE(peak(loud), 1.0f);
  for (std::size_t i = 1; i < loud.size(); ++i) EXPECT_GT(loud[i], loud[i - 1]);  // bent, not flattened
}

TEST_F(FrontendMixing, AClipNotRenderedYetStartsOnceItIs) {
  src("Ambience").stop();
  rampReady = false;
  src("Music").play();
  EXPECT_EQ(peak(pull(10)), 0);
  rampReady = true;
  EXPECT_FLOAT_EQ(pull(2)[1], 0.005f);
}

TEST_F(FrontendMixing, ANewWorldsSourcesStartFromTheTop) {
  pull(5);  // the ambience is 5 samples in
  // The same scene again: its sources have the same creation numbers and play counts.
  gftest::TestWorld other("frontend_audio");
  other.frames();
  mixer.sync(other.w(), [&](const std::string&) { return ramp; });
  float out[2];
  mixer.mix(out, 1);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(mixer.voices(), 1u);
}

TEST(FrontendClips, RendersRecipesInTheBackgroundAndLogsABadOneOnce) {
  gf::Log log;
  gf::ClipLibrary lib(GF_SOURCE_DIR "/assets", 22050, log);
  ClipPtr click;
  for (int i = 0; i < 500 && !click; ++i) {
    click = lib.get("click");
    if (!click) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(click);
  EXPECT_EQ(click->samples.size(), std::size_t(std::lround(0.06 * 22050)));
  EXPECT_GT(*std::max_element(click->samples.begin(), click->samples.end()), 0.1f);
  EXPECT_EQ(lib.get("click"), click);

  auto said = [&] {
    int n = 0;
    for (const auto& l : log.texts()) n += l.find("no_such_clip") != std::string::npos;
    return n;
  };
  for (int i = 0; i < 500 && !said(); ++i) {
    EXPECT_EQ(lib.get("no_such_clip"), nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(lib.get("no_such_clip"), nullptr);
  EXPECT_EQ(said(), 1);
}

// A renderer that runs its clips only when told, in the order asked: the
// library's own rules (a clip asked twice is rendered once, a bad recipe is
// tried and told once) seen without threads.
class SteppedClipRenderer : public gf::ClipRenderer {
 public:
  void start(gf::ClipJobPtr job) override { queue_.push_back(std::move(job)); }
  // Renders waiting clips, at least one, until `seconds` have passed;
  // returns how many still wait.
  std::size_t renderFor(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      if (queue_.empty()) break;
      const gf::ClipJobPtr job = std::move(queue_.front());
      queue_.pop_front();
      job->run();
    } while (std::chrono::steady_clock::now() < until);
    return queue_.size();
  }
  std::size_t waiting() const { return queue_.size(); }

 private:
  std::deque<gf::ClipJobPtr> queue_;
};

TEST(FrontendClips, SteppedRendererRendersOnlyWhenGivenTime) {
  gf::Log log;
  auto owned = std::make_unique<SteppedClipRenderer>();
  SteppedClipRenderer& stepped = *owned;
  gf::ClipLibrary lib(GF_SOURCE_DIR "/assets", 22050, log, std::move(owned));
  EXPECT_EQ(lib.get("click"), nullptr);
  EXPECT_EQ(lib.get("no_such_clip"), nullptr);
  EXPECT_EQ(lib.get("click"), nullptr);
  EXPECT_EQ(stepped.waiting(), 2u) << "asked twice, rendered once";
  EXPECT_EQ(stepped.renderFor(0), 1u);
  const ClipPtr click = lib.get("click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->samples.size(), std::size_t(std::lround(0.06 * 22050)));
  EXPECT_EQ(stepped.renderFor(0), 0u);
  EXPECT_EQ(lib.get("no_such_clip"), nullptr);
  EXPECT_EQ(lib.get("no_such_clip"), nullptr);
  EXPECT_EQ(stepped.waiting(), 0u) << "a bad recipe is not tried again";
  int said = 0;
  for (const auto& l : log.texts()) said += l.find("no_such_clip") != std::string::npos;
  EXPECT_EQ(said, 1);

  lib.preloadAll();
  EXPECT_GT(stepped.waiting(), 10u);
  EXPECT_EQ(stepped.renderFor(60), 0u);
  EXPECT_TRUE(lib.get("level_music"));
}

TEST(FrontendClips, TheModelKnowsHowLongEachClipLasts) {
  const gf::WorldConfig cfg = gf::makeWorldConfig({});
  ASSERT_TRUE(cfg.clipLength);
  EXPECT_FLOAT_EQ(cfg.clipLength("click"), 0.06f);
  EXPECT_FLOAT_EQ(cfg.clipLength("sounds/click.json"), 0.06f);
  EXPECT_FLOAT_EQ(cfg.clipLength("sounds/level_music"), 16.0f);
  EXPECT_EQ(cfg.clipLength("no_such_clip"), 0.0f);
}

}  // namespace
