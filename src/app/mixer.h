#pragma once
#include <cstdint>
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

// Clips rendered from their recipes once, in the background, and kept.
class ClipLibrary {
 public:
  ClipLibrary(std::string assetsDir, int sampleRate, Log& log);
  // Starts rendering every recipe of assets/sounds/ so that they are ready
  // when the scene first plays them.
  void preloadAll();
  ClipPtr get(const std::string& clip);

 private:
  std::string dir_;
  int rate_;
  Log& log_;
  std::map<std::string, std::shared_future<ClipPtr>> clips_;
  std::map<std::string, bool> failed_;
};

}  // namespace gf
