/*
 * Plays the world's sounds through an SDL device. A successful open builds the mixer and the clips
 * at the rate the device really has; after that, sync passes the world's state to the mixer while
 * SDL's audio thread pulls samples through callback. Both sides use the same mixer, so sync holds
 * the device lock.
 */
#include "app/desktop/audio.h"

#include <SDL.h>

#include "platform/log.h"
#include "platform/world.h"

namespace gf::desktop {

Audio::Audio(std::string assetsDir, Log& log) : dir_(std::move(assetsDir)), log_(log) {}

Audio::~Audio() {
  // Closing the device stops the callback before the mixer it reads is destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool Audio::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.write(std::string("no sound device: playing silent (") + SDL_GetError() + ")");
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &Audio::callback;
  want.userdata = this;
  // Rate and channels may differ from the request, so later code reads them from have; the sample
  // format stays float.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (!device_) {
    log_.write(std::string("no sound device: playing silent (") + SDL_GetError() + ")");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mixer_ = std::make_unique<Mixer>(have.freq, have.channels);
  clips_ = std::make_unique<ClipLibrary>(dir_, have.freq, log_);
  clips_->preloadAll();
  // The device opens paused, so no callback runs before the mixer exists.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Audio::sync(World& world) {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  mixer_->sync(world, [this](const std::string& c) { return clips_->get(c); });
  SDL_UnlockAudioDevice(device_);
}

void Audio::callback(void* self, std::uint8_t* stream, int len) {
  auto* a = static_cast<Audio*>(self);
  // len counts bytes: 8192 bytes in stereo are 2048 floats, or 1024 frames.
  const int frames = len / static_cast<int>(sizeof(float)) / a->mixer_->channels();
  a->mixer_->mix(reinterpret_cast<float*>(stream), frames);
}

}  // namespace gf::desktop
