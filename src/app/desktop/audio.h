#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/mixer.h"

namespace gf {
class World;
class Log;
}  // namespace gf

namespace gf::desktop {

// The one sound device. Without one the game runs silent and says so once.
class Audio {
 public:
  Audio(std::string assetsDir, Log& log);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;
  bool open();
  bool active() const { return device_ != 0; }
  void sync(World& world);

 private:
  static void callback(void* self, std::uint8_t* stream, int len);
  std::string dir_;
  Log& log_;
  std::uint32_t device_ = 0;
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<ClipLibrary> clips_;
};

}  // namespace gf::desktop
