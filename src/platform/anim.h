#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace gf {

// One keyframe track: time in seconds and up to four values, linear in between,
// the last key held.
struct AnimTrack {
  struct Key {
    float t = 0;
    float v[4]{};
  };
  std::vector<Key> keys;
  bool empty() const { return keys.empty(); }
  void sample(float t, float* out, int n) const;
};

struct AnimState {
  std::string name;
  std::vector<std::string> frames;  // image paths relative to assets/
  float fps = 8;
  bool loop = true;
  bool flipX = false, flipY = false;
  AnimTrack offset, scale, alpha, tint;
  // How much of the player's `from` offset is drawn: 1 there, 0 at its place,
  // so that one state eases anything back from wherever a behaviour says.
  AnimTrack from;
  // How far the picture is raised off what lies under it, 0 to 1: a lifted
  // picture casts a shadow (the draw list's).
  AnimTrack lift;
  float length() const;
};

struct AnimSet {
  std::string source;
  std::string defaultState;
  std::map<std::string, AnimState> states;
};

struct AnimError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What an animation shows at a given moment.
struct AnimPose {
  std::string_view image;  // one of the state's frames, empty when it has none
  bool flipX = false, flipY = false;
  float offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1, alpha = 1;
  float from = 0, lift = 0;
  Color tint;
};

AnimPose poseAt(const AnimState& state, float t);

// Animation files are read once and shared by every player that uses them.
class AnimLibrary {
 public:
  explicit AnimLibrary(std::string assetsDir) : dir_(std::move(assetsDir)) {}
  // Throws AnimError naming the file and the field.
  std::shared_ptr<const AnimSet> load(const std::string& relPath);
  const std::string& assetsDir() const { return dir_; }

 private:
  std::string dir_;
  std::map<std::string, std::shared_ptr<const AnimSet>> cache_;
};

}  // namespace gf
