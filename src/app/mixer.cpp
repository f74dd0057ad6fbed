/*
 * Turns the world's audio sources into one stream of samples and renders the clips they need. A
 * sync matches the sounding sources to voices by creation number; a mix then advances those
 * voices, sums them into each channel and bends the sum. Clips come through a function given to
 * the sync, so a voice can exist before its clip does. The library hands jobs to a renderer and
 * reads a job's result only after its atomic flag is set.
 */
#include "app/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/game.h"
#include "platform/components.h"
#include "platform/log.h"
#include "platform/world.h"

namespace gf {

// Loud moments (music, ambience and a victory at once) bend instead of clipping.
float softLimit(float x) {
  constexpr float knee = 0.75f, room = 1.0f - knee;
  const float a = std::abs(x);
  if (a <= knee) return x;
  // At the knee the tanh term is 0 with slope 1, so the curve joins the straight part without a
  // step. An input of 1.0 gives 0.75 + 0.25 * tanh(1), about 0.94.
  return std::copysign(knee + room * std::tanh((a - knee) / room), x);
}

void soundingVoices(const World& world, std::vector<SoundingVoice>& out) {
  out.clear();
  for (GameObject* o : world.objects()) {
    for (const auto& c : o->components()) {
      auto* s = dynamic_cast<AudioSource*>(c.get());
      if (!s || s->removed()) continue;
      const bool sounding = s->enabled() && o->activeInHierarchy() && !o->destroyed() &&
                            s->state() != AudioState::Stopped && !s->clip.empty();
      if (!sounding) continue;
      out.push_back({s->seq(), &s->clip, s->playCount(), std::max(0.0f, s->volume), s->position(), s->loop,
                     s->state() == AudioState::Paused});
    }
  }
}

void Mixer::sync(World& world, const ClipFn& clips) {
  // A new world (which may sit where the old one was) starts its frames again.
  if (world_ != &world || world.frameCount() < frame_) voices_.clear();
  world_ = &world;
  frame_ = world.frameCount();
  for (auto& [k, v] : voices_) v.seen = false;
  soundingVoices(world, sounding_);
  for (const SoundingVoice& s : sounding_) {
    Voice& v = voices_[s.source];
    // A new clip restarts the voice as well, even when the play count is the same.
    if (v.plays != s.plays || v.clipName != *s.clip) {
      v = Voice{};
      v.clipName = *s.clip;
      v.plays = s.plays;
    }
    // Asked again at each sync until the clip is there; mix() skips the voice meanwhile, so its
    // position stays at 0.
    if (!v.clip) v.clip = clips(*s.clip);
    v.seen = true;
    v.volume = s.volume;
    v.loop = s.loop;
    v.paused = s.paused;
  }
  std::erase_if(voices_, [](const auto& kv) { return !kv.second.seen; });
}

void Mixer::mix(float* out, int frames) {
  const std::size_t n = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
  std::fill(out, out + n, 0.0f);
  for (auto& [k, v] : voices_) {
    if (v.paused || v.done || !v.clip || v.clip->samples.empty()) continue;
    const std::vector<float>& s = v.clip->samples;
    for (int f = 0; f < frames; ++f) {
      if (v.pos >= s.size()) {
        if (!v.loop) {
          // The voice stays in the map as done. Erasing it here would let the next sync make it
          // anew and play the clip again while the source still counts as sounding.
          v.done = true;
          break;
        }
        v.pos = 0;
      }
      const float x = s[v.pos++] * v.volume;
      for (int ch = 0; ch < channels_; ++ch) out[static_cast<std::size_t>(f * channels_ + ch)] += x;
    }
  }
  for (std::size_t i = 0; i < n; ++i) out[i] = softLimit(out[i]);
}

// ---------------------------------------------------------------------------

void ClipJob::run() noexcept {
  try {
    clip = std::make_shared<const ClipBuffer>(renderClip(loadClipRecipe(path), rate));
  } catch (...) {
    error = std::current_exception();
  }
  // The release pairs with the acquire in ClipLibrary::get(), which makes the plain fields clip
  // and error visible to the thread that sees true.
  done.store(true, std::memory_order_release);
}

void BackgroundClipRenderer::start(ClipJobPtr job) {
  // The future must be kept: one from std::async waits in its destructor, so dropping it here
  // would block the caller until the clip is rendered.
  running_.push_back(std::async(std::launch::async, [job = std::move(job)] { job->run(); }));
}

ClipLibrary::ClipLibrary(std::string assetsDir, int sampleRate, Log& log, std::unique_ptr<ClipRenderer> renderer)
    : dir_(std::move(assetsDir)), rate_(sampleRate), log_(log), renderer_(std::move(renderer)) {}

void ClipLibrary::preloadAll() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir_ + "/sounds", ec))
    if (e.path().extension() == ".json") get(e.path().stem().string());
}

ClipPtr ClipLibrary::get(const std::string& clip) {
  if (failed_.count(clip)) return nullptr;
  auto it = clips_.find(clip);
  if (it == clips_.end()) {
    it = clips_.emplace(clip, std::make_shared<ClipJob>(clipRecipePath(dir_, clip), rate_)).first;
    renderer_->start(it->second);
  }
  const ClipJob& job = *it->second;
  if (!job.done.load(std::memory_order_acquire)) return nullptr;
  if (!job.error) return job.clip;
  try {
    std::rethrow_exception(job.error);
  } catch (const std::exception& e) {
    log_.write(std::string("cannot play sound '") + clip + "': " + e.what());
  } catch (...) {
    log_.write(std::string("cannot play sound '") + clip + "'");
  }
  failed_[clip] = true;
  clips_.erase(it);
  return nullptr;
}

}  // namespace gf
