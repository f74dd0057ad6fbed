/*
 * Recipes written in JSON, inline or as the game's own files, are parsed and rendered to float
 * samples, which are then measured for loudness, peak and pitch instead of being compared with
 * stored audio. Inline recipes go through parse, whose fixed name heads their error messages;
 * files go through gf::loadClipRecipe, whose errors begin with the path. Spans are given in
 * seconds and turned into sample positions, so the rate used for that has to be the rate of the
 * render. The last tests cover note names and the messages for bad recipes.
 */
#include "platform/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <fstream>

#ifndef GF_SOURCE_DIR
// Without a definition from the build, the sounds are looked for under the working directory.
#define GF_SOURCE_DIR "."
#endif

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kRate = 48000;

fs::path soundsDir() { return fs::path(GF_SOURCE_DIR) / "assets" / "sounds"; }

// The last two arguments of json::parse let it throw on bad JSON and skip comments. The name
// "test" stands where a file's path would, so errors from here begin with "test: ".
gf::ClipRecipe parse(const std::string& text) {
  return gf::parseClipRecipe(json::parse(text, nullptr, true, true), "test");
}

// Fractions of a sample are cut off. At 48000 Hz, 0.05 s is sample 2400.
std::size_t at(double seconds, int rate = kRate) { return static_cast<std::size_t>(seconds * rate); }

// The span runs from `from` up to but not including `to`, which must not pass the end of the
// samples, as nothing here checks it. An empty span gives 0 instead of a division by zero.
double rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Frequency from rising zero crossings, for a clean periodic tone.
double pitchOf(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
  // The gaps between crossings are whole periods, one fewer than the crossings. Rising crossings
  // at samples 100, 200 and 300 at 48000 Hz make 2 periods in 200 samples, so 2 * 48000 / 200 =
  // 480 Hz. With fewer than two crossings there is no period to measure and the result is 0.
  std::size_t first = 0, last = 0, count = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    // Zero counts as the upper side, so a wave that passes through an exact 0 on its way up is
    // counted once, not twice.
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (count == 0) first = i;
      last = i;
      ++count;
    }
  }
  return count > 1 ? double(count - 1) * rate / double(last - first) : 0.0;
}

TEST(SynthAssets, GameClipsExistWithTheirRoles) {
  // The bounds on the length are in seconds and both are inclusive.
  struct Clip {
    const char* name;
    bool loop;
    double minSeconds, maxSeconds;
  };
  const Clip clips[] = {
      {"click", false, 0.03, 0.15},     {"clean", false, 0.5, 1.5},       {"victory", false, 1.5, 3.5},
      {"defeat", false, 1.0, 3.0},      {"ambience", true, 6.0, 10.0},    {"menu_music", true, 12.0, 20.0},
      {"level_music", true, 12.0, 20.0},
      // What answers a player's touch is short, so that it never trails behind the next one.
      {"pick_up", false, 0.1, 0.4},     {"drop", false, 0.1, 0.4},        {"bad_drop", false, 0.2, 0.5},
      {"marker", false, 0.05, 0.2},     {"door", false, 0.2, 0.6},        {"goblin_pick", false, 0.1, 0.4},
      {"play", false, 0.3, 0.8},        {"helmet_1", false, 0.3, 0.8},    {"helmet_2", false, 0.3, 0.8},
      {"helmet_3", false, 0.3, 0.8},
  };
  for (const auto& c : clips) {
    SCOPED_TRACE(c.name);
    const auto r = gf::loadClipRecipe((soundsDir() / (std::string(c.name) + ".json")).string());
    EXPECT_EQ(r.name, c.name);
    EXPECT_EQ(r.loop, c.loop);
    EXPECT_GE(r.duration, c.minSeconds);
    EXPECT_LE(r.duration, c.maxSeconds);
  }
}

TEST(SynthAssets, EveryRecipeRendersAudibleUnclippedAndSeamless) {
  // Counted so that a folder with no recipes fails the test, instead of passing because the loop
  // had nothing to check.
  int found = 0;
  for (const auto& entry : fs::directory_iterator(soundsDir())) {
    if (entry.path().extension() != ".json") continue;
    ++found;
    SCOPED_TRACE(entry.path().string());
    const auto r = gf::loadClipRecipe(entry.path().string());
    for (const int rate : {44100, kRate}) {
      const auto b = gf::renderClip(r, rate);
      // One sample of slack covers a duration that is not a whole number of samples at this rate.
      // It is an ASSERT because the checks on the first and last sample need a clip of the right
      // size.
      ASSERT_NEAR(double(b.samples.size()), r.duration * rate, 1.0);
      EXPECT_EQ(b.sampleRate, rate);
      EXPECT_EQ(b.channels, 1);
      EXPECT_EQ(b.loop, r.loop);
      EXPECT_NEAR(b.seconds(), r.duration, 1.0 / rate);
      float peak = 0;
      for (float s : b.samples) {
        // Checked before the peak is taken: std::max(peak, NaN) returns peak, so a NaN would slip
        // past the limit below.
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::abs(s));
      }
      EXPECT_LE(peak, 0.98f);
      EXPECT_GT(rms(b.samples, 0, b.samples.size()), 0.02);
      // Playback jumps from the last sample straight to the first. With both within 0.01 of zero
      // that step stays under 0.02, too small for a loud click at the seam.
      if (r.loop) {
        EXPECT_LT(std::abs(b.samples.front()), 0.01f);
        EXPECT_LT(std::abs(b.samples.back()), 0.01f);
      }
    }
  }
  EXPECT_GT(found, 0) << "no recipes in " << soundsDir();
}

// The loudest 50 ms of a clip, the part an ear judges a short sound by.
double loudestMoment(const std::vector<float>& s, int rate) {
  // At 48000 Hz the window is 2400 samples and moves on by 240, so a short peak cannot hide by
  // falling across two windows. A clip shorter than the window gives 0. The rate has to be at
  // least 200, or the hop becomes 0 and the loop stands still.
  const std::size_t window = at(0.05, rate), hop = window / 10;
  double loudest = 0;
  for (std::size_t i = 0; i + window <= s.size(); i += hop) loudest = std::max(loudest, rms(s, i, i + window));
  return loudest;
}

TEST(SynthAssets, SoundsOfPlayerActionsAreMixedBelowTheFanfares) {
  // They come many times a level, a marker several times a second: none may
  // stand out over the menu's click, and the win and the loss stay the loudest.
  const auto loudness = [](const char* name) {
    const auto recipe = gf::loadClipRecipe((soundsDir() / (std::string(name) + ".json")).string());
    return loudestMoment(gf::renderClip(recipe, kRate).samples, kRate);
  };
  const double click = loudness("click");
  // The quieter of the two fanfares is the limit, so staying below it means staying below both.
  const double fanfare = std::min(loudness("victory"), loudness("defeat"));
  for (const char* name : {"pick_up", "drop", "bad_drop", "marker", "door", "goblin_pick", "play", "clean", "helmet_1",
                           "helmet_2", "helmet_3"}) {
    SCOPED_TRACE(name);
    const double l = loudness(name);
    EXPECT_GT(l, 0.05);
    // These are linear amplitudes: 1.5 times the click is about 3.5 dB above it.
    EXPECT_LE(l, 1.5 * click);
    EXPECT_LT(l, fanfare);
  }
}

TEST(SynthRender, SameRecipeRendersTheSameSamplesAndTheSeedMatters) {
  // Noise, random tremolo and jittered repeats all draw random numbers.
  const char* text = R"({
    "duration": 0.5, "seed": 11,
    "voices": [
      { "wave": "noise", "lowpass": 2000, "length": 0.1, "tremolo": { "rate": 20, "random": true },
        "repeat": { "count": 3, "every": 0.12, "jitter": 0.03, "volume_jitter": 0.5 } },
      { "wave": "sine", "frequency": 880, "length": 0.05, "repeat": { "count": 4, "pitch_jitter": 3 } }
    ]
  })";
  const auto a = gf::renderClip(parse(text), kRate);
  // The samples are compared exactly, with no tolerance: both renders have to draw the same random
  // numbers in the same order.
  EXPECT_EQ(a.samples, gf::renderClip(parse(text), kRate).samples);

  // The seed is changed on the parsed recipe, so nothing else differs between the two renders.
  auto reseeded = parse(text);
  reseeded.seed = 12;
  EXPECT_NE(a.samples, gf::renderClip(reseeded, kRate).samples);
}

TEST(SynthRender, PitchFollowsFrequencyNotesAndSlide) {
  // `from` and `to` bound the span measured, in seconds, and lie where the pitch has settled. At
  // 120 bpm a beat lasts 0.5 s, so A5 sounds from 0.5 to 1.0 s and is measured from 0.6 to 0.9.
  // The slides end at 0.3 s and are measured from 0.4; 12 semitones up doubles 440 Hz to 880, and
  // 12 down halves it to 220.
  struct Case {
    const char* label;
    const char* voice;
    double from, to, hz;
  };
  const Case cases[] = {
      {"sine", R"({ "wave": "sine", "frequency": 440 })", 0.2, 0.8, 440},
      {"square", R"({ "wave": "square", "frequency": 220 })", 0.2, 0.8, 220},
      {"saw", R"({ "wave": "saw", "frequency": 330 })", 0.2, 0.8, 330},
      {"triangle", R"({ "wave": "triangle", "frequency": 550 })", 0.2, 0.8, 550},
      {"note names at the beat", R"({ "wave": "sine", "bpm": 120, "gate": 1, "notes": ["A4 1, A5 1"] })", 0.6, 0.9,
       880},
      {"slide up an octave", R"({ "wave": "sine", "frequency": 440, "slide": 12, "slide_time": 0.3 })", 0.4, 0.8,
       880},
      {"slide down an octave", R"({ "wave": "sine", "frequency": 440, "slide": -12, "slide_time": 0.3 })", 0.4, 0.8,
       220},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto b = gf::renderClip(parse(std::string(R"({ "duration": 1, "voices": [)") + c.voice + "]}"), kRate);
    // One percent is far less than a semitone, which is about 6 percent, so a neighbouring note
    // would fail.
    EXPECT_NEAR(pitchOf(b.samples, at(c.from), at(c.to), kRate), c.hz, c.hz * 0.01);
  }
}

TEST(SynthRender, RestsAreSilentAndNotesSoundInTheirSlots) {
  // At 60 bpm each beat lasts one second, so the rest fills the span from 1 to 2 s. It is measured
  // from edge to edge, which also catches a first note whose release runs on into the rest. The
  // notes are measured a little inside their slots, away from their attack and release.
  const auto b = gf::renderClip(
      parse(R"({ "duration": 3, "voices": [{ "wave": "triangle", "bpm": 60, "notes": ["A4 1, - 1, A4 1"] }] })"),
      kRate);
  EXPECT_GT(rms(b.samples, at(0.1), at(0.8)), 0.2);
  EXPECT_LT(rms(b.samples, at(1.0), at(2.0)), 1e-6);
  EXPECT_GT(rms(b.samples, at(2.1), at(2.8)), 0.2);
}

TEST(SynthRender, EchoWrapsAroundOnlyInLoops) {
  // A blip near the end; its echo lands past the end, so a loop hears it at the start.
  const char* text = R"({ "duration": 1, "loop": %s,
    "voices": [{ "wave": "sine", "frequency": 600, "start": 0.8, "length": 0.05,
                 "envelope": { "attack": 0.005, "decay": 0, "sustain": 1, "release": 0.02 } }],
    "echo": { "delay": 0.3, "feedback": 0, "mix": 1 } })";
  for (const bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "loop" : "one-shot");
    char buf[512];
    // The recipe serves as the format string, so a literal percent sign added to it would have to
    // be doubled. The result has to fit in buf, since a cut recipe is no longer valid JSON.
    std::snprintf(buf, sizeof buf, text, loop ? "true" : "false");
    const auto b = gf::renderClip(parse(buf), kRate);
    // The blip starts at 0.8 s and its echo 0.3 s later, at 1.1 s. In a clip of 1 s that wraps to
    // 0.1 s, just before this span; without the wrap nothing sounds here.
    const double early = rms(b.samples, at(0.11), at(0.15));
    if (loop)
      EXPECT_GT(early, 0.1);
    else
      EXPECT_LT(early, 1e-6);
  }
}

TEST(SynthRender, LoudMixIsScaledBelowClippingNotSilenced) {
  // The gain of 20 drives the mix far past full scale. The two bounds on the peak go together: the
  // upper one keeps it short of clipping, and the lower one fails a render that turns the mix down
  // more than it needs.
  const auto b = gf::renderClip(parse(R"({ "duration": 0.5, "gain": 20, "voices": [
      { "wave": "saw", "notes": ["C3+E3+G3+C4 1"] }, { "wave": "square", "frequency": 110 } ] })"),
                                kRate);
  float peak = 0;
  for (float s : b.samples) peak = std::max(peak, std::abs(s));
  EXPECT_LE(peak, 0.98f);
  EXPECT_GT(peak, 0.95f);
}

// A page renders its clips a piece at a time between frames: whatever the
// pieces, and wherever one ends (inside a note, a filter or an echo pass),
// the samples are those of the clip rendered at once. The game's own recipes
// hold every kind of voice, echo and loop.
TEST(SynthRender, RenderedInPiecesTheSameSamplesAsAtOnce) {
  for (const auto& e : fs::directory_iterator(soundsDir())) {
    if (e.path().extension() != ".json") continue;
    const gf::ClipRecipe recipe = gf::loadClipRecipe(e.path().string());
    constexpr int rate = 22050;
    const auto whole = gf::renderClip(recipe, rate);
    // The large piece takes many samples in one step. 997 is prime, so the ends of the small
    // pieces drift across notes and echoes of round lengths instead of meeting them at the same
    // place each time.
    for (std::size_t piece : {std::size_t{1} << 16, std::size_t{997}}) {
      SCOPED_TRACE(recipe.name + " in pieces of " + std::to_string(piece));
      gf::ClipRender render(recipe, rate);
      // Starts at 1 because the step that returns true leaves the loop without being counted:
      // false, false, true gives 3.
      int steps = 1;
      for (double before = -1; !render.step(piece); ++steps) {
        // Progress may stand still between two steps but not go back. Starting from -1 lets the
        // first reading be 0.
        ASSERT_GE(render.progress(), before);
        before = render.progress();
      }
      EXPECT_TRUE(render.done());
      const auto pieces = render.take();
      EXPECT_EQ(pieces.sampleRate, rate);
      EXPECT_EQ(pieces.loop, recipe.loop);
      ASSERT_EQ(pieces.samples.size(), whole.samples.size());
      // Compares bit for bit, so even 0 and -0 would differ. The sizes were asserted equal just
      // above, which keeps memcmp inside both buffers.
      EXPECT_EQ(std::memcmp(pieces.samples.data(), whole.samples.data(), whole.samples.size() * sizeof(float)), 0);
      // Catches a render that does all its work in one step whatever piece it is given. With
      // pieces of 997 this applies to clips above 3988 samples, about 0.18 s at this rate.
      if (whole.samples.size() > 4 * piece) {
        EXPECT_GT(steps, 4);
      }
    }
  }
  EXPECT_THROW(gf::ClipRender(parse(R"({ "duration": 1, "voices": [] })"), 4000), gf::SynthError);
}

TEST(SynthRender, RejectsUnusableSampleRates) {
  const auto r = parse(R"({ "duration": 0.1, "voices": [{ "wave": "sine", "frequency": 440 }] })");
  // The limits lie on both sides: 100 is positive but still too low, and ten million is too high.
  for (const int rate : {0, -44100, 100, 10'000'000}) EXPECT_THROW(gf::renderClip(r, rate), gf::SynthError) << rate;
}

TEST(SynthNotes, NamesGiveEqualTemperedPitches) {
  struct Case {
    const char* name;
    double hz;
  };
  // Each semitone is a factor of 2^(1/12) counted from A4 at 440 Hz: C4 lies nine below, 440 *
  // 2^(-9/12) = 261.6256. The octave number goes with the letter before the accidental is applied,
  // so Cb4 is the B below C4, at 246.94 Hz. A minus sign belongs to the octave, as in C-1.
  const Case good[] = {{"A4", 440.0},   {"A3", 220.0},    {"C4", 261.6256}, {"C#4", 277.1826}, {"Db4", 277.1826},
                       {"Bb2", 116.5409}, {"Cb4", 246.9417}, {"C-1", 8.1758},  {"G9", 12543.85}};
  for (const auto& c : good) EXPECT_NEAR(gf::noteFrequency(c.name), c.hz, c.hz * 1e-5) << c.name;
  // The letter must be a capital, the octave must be given, and nothing may follow it. Octaves
  // outside the range are refused as well, such as 10 and -2.
  for (const char* bad : {"", "H4", "C", "C10", "c4", "A4x", "A#", "C#-2", "E 4"})
    EXPECT_THROW(gf::noteFrequency(bad), gf::SynthError) << "'" << bad << "'";
}

TEST(SynthParse, BadRecipesNameTheFieldAndTheProblem) {
  struct Case {
    const char* label;
    const char* json;
    const char* message;
  };
  // Places are counted from 0, and an index into notes names the string, not the note inside it:
  // H4 is the second note of the second string, reported as notes[1]. In the loop overrun, beats
  // of 1 and 2 run on to 1.5 s in a clip of 1 s. A looping tone exactly as long as its clip is
  // refused too.
  const Case cases[] = {
      {"unknown wave",
       R"({ "duration": 1, "voices": [{ "wave": "sine", "frequency": 440 }, { "wave": "sqare", "frequency": 440 }] })",
       "voices[1].wave: unknown wave 'sqare' (sine, square, triangle, saw, noise)"},
      {"negative duration", R"({ "duration": -1, "voices": [{ "wave": "sine", "frequency": 440 }] })",
       "duration: must be between"},
      {"missing duration", R"({ "voices": [{ "wave": "sine", "frequency": 440 }] })", "duration: missing"},
      {"bad note name", R"({ "duration": 1, "voices": [{ "wave": "sine", "notes": ["C4 1", "E4 1, H4 1"] }] })",
       "voices[0].notes[1]: bad note name 'H4'"},
      {"zero beats", R"({ "duration": 1, "voices": [{ "wave": "sine", "notes": ["C4 0"] }] })",
       "voices[0].notes[0]: beats must be"},
      {"velocity above one", R"({ "duration": 1, "voices": [{ "wave": "sine", "notes": ["C4 1 2"] }] })",
       "voices[0].notes[0]: velocity"},
      {"missing wave", R"({ "duration": 1, "voices": [{ "frequency": 440 }] })", "voices[0].wave: missing"},
      {"nothing to play", R"({ "duration": 1, "voices": [{ "wave": "saw" }] })",
       "voices[0]: missing 'frequency' or 'notes'"},
      {"both pitch sources", R"({ "duration": 1, "voices": [{ "wave": "saw", "frequency": 1, "notes": ["C4 1"] }] })",
       "voices[0]: give either"},
      {"misspelt field", R"({ "duration": 1, "voices": [{ "wave": "sine", "frequency": 440, "envelope": { "atack": 0.1 } }] })",
       "voices[0].envelope: unknown field 'atack'"},
      {"sustain above one",
       R"({ "duration": 1, "voices": [{ "wave": "sine", "frequency": 440, "envelope": { "sustain": 2 } }] })",
       "voices[0].envelope.sustain: must be between 0 and 1"},
      {"wrong type", R"({ "duration": 1, "gain": "loud", "voices": [{ "wave": "sine", "frequency": 440 }] })",
       "gain: expected a number, got string"},
      {"frequency out of range", R"({ "duration": 1, "voices": [{ "wave": "sine", "frequency": [440, 0] }] })",
       "voices[0].frequency[1]: must be between"},
      {"loop overrun", R"({ "duration": 1, "loop": true, "voices": [{ "wave": "sine", "notes": ["C4 1, C4 2"] }] })",
       "voices[0]: sounds until 1.5 s, past the end of the looping clip"},
      {"looping tone held past the end",
       R"({ "duration": 1, "loop": true, "voices": [{ "wave": "sine", "frequency": 440, "length": 1 }] })",
       "voices[0]: sounds until"},
      {"echo longer than the clip",
       R"({ "duration": 1, "voices": [{ "wave": "sine", "frequency": 440 }], "echo": { "delay": 2 } })",
       "echo.delay:"},
      {"pitched note on noise", R"({ "duration": 1, "voices": [{ "wave": "noise", "notes": ["C4 1"] }] })",
       "voices[0].notes[0]: noise has no pitch"},
      {"hit on a pitched voice", R"({ "duration": 1, "voices": [{ "wave": "sine", "notes": ["x 1"] }] })",
       "voices[0].notes[0]: 'x' is a pitchless hit"},
      {"no voices", R"({ "duration": 1, "voices": [] })", "voices: expected a non-empty list"},
      {"repeat without count", R"({ "duration": 1, "voices": [{ "wave": "noise", "repeat": { "every": 0.1 } }] })",
       "voices[0].repeat.count: missing"},
      {"not an object", R"([1, 2])", "a recipe must be a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Caught by hand because the message is checked as well as the type. An exception of another
    // type is not caught here and fails the test.
    try {
      parse(c.json);
      ADD_FAILURE() << "accepted";
    } catch (const gf::SynthError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("test: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST(SynthParse, LoadingNamesTheFileInErrors) {
  const fs::path dir = fs::path(testing::TempDir()) / "gf_synth_test";
  fs::create_directories(dir);
  struct Case {
    const char* file;
    const char* text;  // nullptr: the file does not exist
    const char* message;
  };
  const Case cases[] = {
      {"absent.json", nullptr, "cannot read"},
      {"broken.json", "{ \"duration\": 1, ", "not valid JSON"},
      {"typo.json", "// comments are fine\n{ \"duration\": 1, \"voices\": [{ \"wave\": \"sin\" }] }",
       "voices[0].wave: unknown wave 'sin'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto path = (dir / c.file).string();
    // The folder has a fixed name and outlives the run, so a file left from before is removed
    // first; absent.json has to be truly absent.
    fs::remove(path);
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the recipe is loaded.
    if (c.text) std::ofstream(path) << c.text;
    try {
      gf::loadClipRecipe(path);
      ADD_FAILURE() << "accepted";
    } catch (const gf::SynthError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
  const auto good = (dir / "blip.json").string();
  std::ofstream(good) << "// a comment\n{ \"duration\": 0.1, \"voices\": [{ \"wave\": \"sine\", \"frequency\": 440 }] }";
  // The recipe gives no name of its own, so it takes the file's name without the extension.
  EXPECT_EQ(gf::loadClipRecipe(good).name, "blip");
}

}  // namespace
