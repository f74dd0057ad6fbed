#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// The game ships no recorded audio: every clip is rendered at start-up from a
// small JSON recipe (assets/sounds/*.json). A recipe is a list of voices mixed
// together; each voice is one oscillator playing a fixed tone or a note
// sequence, shaped by an envelope, optional filters and modulation.
namespace gf {

struct SynthError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Times in seconds, sustain as a level in [0, 1].
struct Envelope {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.8;
  double release = 0.05;
};

// One step of a sequence: a rest, a note, a chord (several frequencies), or
// for noise a pitchless hit (no frequencies, not a rest).
struct Note {
  std::vector<double> frequencies;
  double beats = 1;
  double velocity = 1;
  bool rest = false;
};

// The voice's sound played `count` times, `every` seconds apart; each copy may
// be delayed, detuned and softened at random (seeded, so still deterministic).
struct Repeat {
  int count = 1;
  double every = 0;         // seconds; 0 means "right after the previous copy"
  double jitter = 0;        // seconds of random extra delay, in [0, jitter)
  double pitchJitter = 0;   // semitones, +-
  double volumeJitter = 0;  // fraction in [0, 1] a copy may be softened by
};

struct Vibrato {
  double rate = 0;   // Hz
  double depth = 0;  // semitones
};

// Amplitude modulation; `random` swaps the sine for smoothed noise, which
// reads as the rise and fall of speech.
struct Tremolo {
  double rate = 0;   // Hz
  double depth = 0;  // [0, 1]
  bool random = false;
};

struct Voice {
  Wave wave = Wave::Sine;
  double volume = 1;
  std::vector<double> frequencies;  // fixed tone (partials sound together)
  std::vector<Note> notes;          // or a sequence
  double bpm = 120;                 // beat length for `notes`
  double gate = 0.9;                // part of a note's slot that sounds, release included
  double start = 0;                 // seconds
  double length = 0;                // seconds a fixed tone is held, before its release
  Envelope envelope;
  double slide = 0;      // semitones reached over slideTime
  double slideTime = 0;  // seconds; 0 means over the whole held note
  Vibrato vibrato;
  Tremolo tremolo;
  double lowpass = 0;   // Hz, 0 = off
  double highpass = 0;  // Hz, 0 = off
  Repeat repeat;
};

struct Echo {
  double delay = 0.25;  // seconds
  double feedback = 0.3;
  double mix = 0.3;
};

struct ClipRecipe {
  std::string name;
  bool loop = false;
  double duration = 0;
  double gain = 1;
  std::uint64_t seed = 1;
  std::vector<Voice> voices;
  std::optional<Echo> echo;
};

// "A4" -> 440; accepts C..B, an optional # or b, and an octave -1..9.
double noteFrequency(std::string_view name);

// Throws SynthError naming the recipe, the field and what is wrong, e.g.
// "click: voices[2].wave: unknown wave 'sqare' (sine, square, triangle, saw, noise)".
ClipRecipe parseClipRecipe(const nlohmann::json& j, const std::string& name);
// Reads a recipe file (comments allowed); the clip is named after the file's
// stem and errors start with the path.
ClipRecipe loadClipRecipe(const std::string& path);
// The recipe file of an audio source's clip, under assets/: "click" is
// sounds/click.json; a path under assets/ works too, with or without ".json".
std::string clipRecipeFile(const std::string& clip);

struct ClipBuffer {
  int sampleRate = 0;
  int channels = 1;
  std::vector<float> samples;
  bool loop = false;
  double seconds() const;
};

// Mono, round(duration * sampleRate) samples, peak at most 0.98. The same
// recipe always renders the same samples. Looping clips start and end at
// silence so that they repeat without a click.
ClipBuffer renderClip(const ClipRecipe& r, int sampleRate);

// The same clip rendered a piece at a time, for a front end that has no
// thread to give it and cannot wait a whole long clip in one frame: any
// pieces make the samples renderClip makes.
class ClipRender {
 public:
  // Throws SynthError as renderClip does.
  ClipRender(const ClipRecipe& r, int sampleRate);
  ~ClipRender();
  ClipRender(const ClipRender&) = delete;
  ClipRender& operator=(const ClipRender&) = delete;
  // About `samples` samples' worth of work more (each pass over the clip
  // counts its samples); true once the clip is whole.
  bool step(std::size_t samples);
  bool done() const;
  double progress() const;  // the passes run, from 0 to 1
  // The clip, once done.
  ClipBuffer take();

 private:
  struct Pass;
  struct Streams;
  void addEcho(const Echo& e);
  ClipRecipe recipe_;
  int rate_;
  std::vector<std::unique_ptr<Streams>> streams_;
  std::vector<Pass> passes_;
  std::size_t pass_ = 0, at_ = 0;
  std::vector<double> mix_, voice_, wet_;
  double peak_ = 0;
  ClipBuffer out_;
};

}  // namespace gf
