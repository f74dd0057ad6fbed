/*
 * Reads animation files into sets of named states and works out what a state shows at a given
 * moment. The loader checks each field as it parses and throws an error that names the place. A
 * set enters the cache only once it is complete, so a file that failed is read again on the next
 * request. Posing takes a state and a time, picks a frame and samples the tracks that have keys.
 * Sampling relies on key times that never go back, which the parser enforces.
 */
#include "platform/anim.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/text_file.h"

namespace gf {

void AnimTrack::sample(float t, float* out, int n) const {
  // Nothing is written to `out` for an empty track, so callers test empty() before they use the
  // values.
  if (keys.empty()) return;
  if (t <= keys.front().t) {
    std::copy(keys.front().v, keys.front().v + n, out);
    return;
  }
  for (std::size_t i = 1; i < keys.size(); ++i) {
    // The strict test passes over keys that share a time, so the division below never meets a zero
    // span. With keys at 0, 1, 1 and 2, t = 1 reaches the last pair with u = 0 and takes the
    // second key at 1, which makes a jump.
    if (t < keys[i].t) {
      const auto& a = keys[i - 1];
      const auto& b = keys[i];
      const float u = (t - a.t) / (b.t - a.t);
      for (int k = 0; k < n; ++k) out[k] = a.v[k] + (b.v[k] - a.v[k]) * u;
      return;
    }
  }
  std::copy(keys.back().v, keys.back().v + n, out);
}

float AnimState::length() const {
  // The longest part decides: 4 frames at 8 fps last 0.5 s, but a track whose last key is at 2 s
  // makes the state 2 s long.
  float len = frames.empty() || fps <= 0 ? 0 : static_cast<float>(frames.size()) / fps;
  for (const AnimTrack* tr : {&offset, &scale, &alpha, &tint, &from, &lift})
    if (!tr->empty()) len = std::max(len, tr->keys.back().t);
  return len;
}

AnimPose poseAt(const AnimState& s, float t) {
  AnimPose p;
  p.flipX = s.flipX;
  p.flipY = s.flipY;
  const float len = s.length();
  // Frames and tracks wrap on the same length and so stay in step. Without looping, t runs on and
  // the last frame and keys hold.
  if (s.loop && len > 0) t = std::fmod(t, len);
  if (!s.frames.empty()) {
    // Negative time is held at 0 because a negative float has no valid unsigned index. The modulo
    // repeats a short frame run under a longer track: 4 frames at 8 fps, 1.1 s into a 2 s loop,
    // give 8 % 4 = frame 0.
    auto idx = static_cast<std::size_t>(std::max(0.0f, t * s.fps));
    idx = s.loop ? idx % s.frames.size() : std::min(idx, s.frames.size() - 1);
    // The pose only views the state's string, so it must not outlive the state.
    p.image = s.frames[idx];
  }
  float v[4];
  if (!s.offset.empty()) { s.offset.sample(t, v, 2); p.offsetX = v[0]; p.offsetY = v[1]; }
  if (!s.scale.empty()) { s.scale.sample(t, v, 2); p.scaleX = v[0]; p.scaleY = v[1]; }
  if (!s.alpha.empty()) { s.alpha.sample(t, v, 1); p.alpha = v[0]; }
  if (!s.tint.empty()) { s.tint.sample(t, v, 4); p.tint = {v[0], v[1], v[2], v[3]}; }
  if (!s.from.empty()) { s.from.sample(t, v, 1); p.from = v[0]; }
  if (!s.lift.empty()) { s.lift.sample(t, v, 1); p.lift = v[0]; }
  return p;
}

namespace {

AnimTrack parseTrack(const nlohmann::json& j, int n, const std::string& where) {
  AnimTrack tr;
  if (!j.is_array()) throw AnimError(where + ": expected an array of [time, values...]");
  // Starting below zero lets the first key sit at 0.
  float last = -1;
  for (const auto& k : j) {
    if (!k.is_array() || static_cast<int>(k.size()) != n + 1)
      throw AnimError(where + ": each key is [time" + std::string(n > 1 ? ", values" : ", value") +
                      "] with " + std::to_string(n) + " value(s)");
    AnimTrack::Key key;
    for (int i = 0; i <= n; ++i) {
      if (!k[static_cast<std::size_t>(i)].is_number()) throw AnimError(where + ": keys hold numbers");
      const float f = k[static_cast<std::size_t>(i)].get<float>();
      if (i == 0) key.t = f; else key.v[i - 1] = f;
    }
    if (key.t < last) throw AnimError(where + ": key times must not go back");
    last = key.t;
    tr.keys.push_back(key);
  }
  return tr;
}

}  // namespace

std::shared_ptr<const AnimSet> AnimLibrary::load(const std::string& relPath) {
  if (auto it = cache_.find(relPath); it != cache_.end()) return it->second;
  if (!isAssetPath(relPath)) throw AnimError("animation file '" + relPath + "' must be a path inside assets/");
  const std::string path = dir_ + "/" + relPath;
  std::ifstream in;
  if (const std::string why = openRegular(in, path); !why.empty())
    throw AnimError(path + ": cannot open animation file: " + why);
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json j;
  try {
    // The last two arguments make parse errors throw and let the file contain comments.
    j = nlohmann::json::parse(ss.str(), nullptr, true, true);
  } catch (const nlohmann::json::parse_error& e) {
    throw AnimError(path + ": " + e.what());
  }
  auto set = std::make_shared<AnimSet>();
  set->source = relPath;
  if (!j.is_object() || !j.contains("states") || !j["states"].is_object())
    throw AnimError(path + ": expected { \"states\": { ... } }");
  for (const auto& [name, sj] : j["states"].items()) {
    const std::string where = path + ": states." + name;
    if (!sj.is_object()) throw AnimError(where + ": expected an object");
    AnimState s;
    s.name = name;
    for (const auto& [key, v] : sj.items()) {
      const std::string w = where + "." + key;
      if (key == "frames") {
        if (!v.is_array()) throw AnimError(w + ": expected an array of image paths");
        for (const auto& f : v) {
          if (!f.is_string() || !isAssetPath(f.get<std::string>()))
            throw AnimError(w + ": expected an array of image paths inside assets/");
          s.frames.push_back(f.get<std::string>());
        }
      } else if (key == "fps") {
        if (!v.is_number() || v.get<float>() <= 0) throw AnimError(w + ": expected a positive number");
        s.fps = v.get<float>();
      } else if (key == "loop" || key == "flipX" || key == "flipY") {
        if (!v.is_boolean()) throw AnimError(w + ": expected true or false");
        (key == "loop" ? s.loop : key == "flipX" ? s.flipX : s.flipY) = v.get<bool>();
      } else if (key == "offset" || key == "scale") {
        (key == "offset" ? s.offset : s.scale) = parseTrack(v, 2, w);
      } else if (key == "alpha" || key == "from" || key == "lift") {
        (key == "alpha" ? s.alpha : key == "from" ? s.from : s.lift) = parseTrack(v, 1, w);
      } else if (key == "tint") {
        s.tint = parseTrack(v, 4, w);
      } else {
        // An unknown key is an error, so a misspelt property is reported instead of silently
        // having no effect.
        throw AnimError(w + ": unknown property (frames, fps, loop, flipX, flipY, offset, scale, alpha, tint, from, lift)");
      }
    }
    set->states.emplace(name, std::move(s));
  }
  if (j.contains("default")) {
    if (!j["default"].is_string() || !set->states.count(j["default"].get<std::string>()))
      throw AnimError(path + ": default: must name one of the states");
    set->defaultState = j["default"].get<std::string>();
  } else if (!set->states.empty()) {
    // The map is sorted by name, so this is the first state in that order, not the first one
    // written in the file.
    set->defaultState = set->states.begin()->first;
  }
  cache_.emplace(relPath, set);
  return set;
}

}  // namespace gf
