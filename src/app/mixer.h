#pragma once
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/synth.h"

namespace gf {
class World;
class Log;

using ClipPtr = std::shared_ptr<const ClipBuffer>;

// An audio source of the world that is to be heard now, and how.
struct SoundingVoice {
  std::uint64_t source;     // the source's creation number
  const std::string* clip;  // its clip's name, good until the world changes
  std::uint64_t plays;      // a new play() is a new count: the voice starts over
  float volume;
  float position;           // seconds into the clip, as the world's model has it
  bool loop, paused;
};
// The one rule for which sources sound: enabled, on an object active in the
// scene, playing or paused, with a clip. The desktop's mixer and the browser's
// voices both hear exactly these.
void soundingVoices(const World& world, std::vector<SoundingVoice>& out);

// Sums above the knee bend smoothly below full scale instead of clipping;
// everything below it passes unchanged.
float softLimit(float x);

// The voices that the world's audio sources ask for, mixed into one stream.
// It knows no device: the sound card's callback (or a test) pulls samples.
class Mixer {
 public:
  Mixer(int sampleRate, int channels) : rate_(sampleRate), channels_(channels) {}
  // Null while a clip is not ready yet; the voice then starts once it is.
  using ClipFn = std::function<ClipPtr(const std::string& clip)>;
  // Mirrors every audio source of the world: a new play() restarts its voice,
  // pause holds it where it is, stop, disabling or leaving the scene ends it.
  void sync(World& world, const ClipFn& clips);
  // Writes `frames` interleaved frames of the mix.
  void mix(float* out, int frames);
  std::size_t voices() const { return voices_.size(); }
  int sampleRate() const { return rate_; }
  int channels() const { return channels_; }

 private:
  struct Voice {
    std::string clipName;
    ClipPtr clip;
    std::uint64_t plays = 0;
    std::size_t pos = 0;
    float volume = 1;
    bool loop = false, paused = false, done = false, seen = false;
  };
  int rate_, channels_;
  const World* world_ = nullptr;
  std::int64_t frame_ = 0;
  std::unordered_map<std::uint64_t, Voice> voices_;  // by the source's creation number
  std::vector<SoundingVoice> sounding_;               // reused from sync to sync
};

// One clip to render from its recipe, and its result once rendered. A
// renderer runs it where it likes; the library only looks at `done`.
struct ClipJob {
  ClipJob(std::string recipePath, int sampleRate) : path(std::move(recipePath)), rate(sampleRate) {}
  // Renders; a bad recipe's error is kept for whoever takes the result.
  void run() noexcept;

  const std::string path;
  const int rate;
  ClipPtr clip;
  std::exception_ptr error;
  std::atomic<bool> done{false};  // set last, once clip or error is there
};
using ClipJobPtr = std::shared_ptr<ClipJob>;

// Where and when clips are rendered: rendering them all takes a quarter of a
// second, too long for the frame that first asks for them.
class ClipRenderer {
 public:
  virtual ~ClipRenderer() = default;
  virtual void start(ClipJobPtr job) = 0;
};

// Each clip on a thread of its own, as soon as it is asked for (the desktop).
// Its destruction waits for the clips still rendering.
class BackgroundClipRenderer : public ClipRenderer {
 public:
  void start(ClipJobPtr job) override;

 private:
  std::vector<std::future<void>> running_;
};

// Clips rendered from their recipes once, by the renderer given, and kept.
class ClipLibrary {
 public:
  ClipLibrary(std::string assetsDir, int sampleRate, Log& log,
              std::unique_ptr<ClipRenderer> renderer = std::make_unique<BackgroundClipRenderer>());
  // Starts rendering every recipe of assets/sounds/ so that they are ready
  // when the scene first plays them.
  void preloadAll();
  // The clip once rendered; null before, and for a recipe that failed (logged once).
  ClipPtr get(const std::string& clip);

 private:
  std::string dir_;
  int rate_;
  Log& log_;
  std::unique_ptr<ClipRenderer> renderer_;
  std::map<std::string, ClipJobPtr> clips_;
  std::map<std::string, bool> failed_;
};

}  // namespace gf
