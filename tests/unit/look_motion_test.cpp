#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/anim.h"

#ifndef GF_SOURCE_DIR
#define GF_SOURCE_DIR "."
#endif

namespace {

bool sameValues(const gf::AnimTrack::Key& a, const gf::AnimTrack::Key& b) {
  return std::equal(std::begin(a.v), std::end(a.v), std::begin(b.v));
}

// A motion answering a touch is over within 0.3 s of starting to move (a
// helmet may wait for the one before it, then lands as quickly), and plays
// once: none of them may hold the player up or go on after the touch.
TEST(LookMotion, EveryMotionThatAnswersATouchIsShortAndPlaysOnce) {
  gf::AnimLibrary library(GF_SOURCE_DIR "/assets");
  for (const char* file : {"anim/table_lift.json", "anim/pop.json", "anim/marker_drop.json", "anim/door.json",
                           "anim/sparkle.json", "anim/panel.json", "anim/helmet.json"}) {
    const auto set = library.load(file);
    ASSERT_FALSE(set->states.empty()) << file;
    for (const auto& [name, state] : set->states) {
      SCOPED_TRACE(std::string(file) + " \"" + name + "\"");
      EXPECT_FALSE(state.loop);
      for (const gf::AnimTrack* track :
           {&state.offset, &state.scale, &state.alpha, &state.tint, &state.from, &state.lift}) {
        const auto& keys = track->keys;
        if (keys.size() < 2) continue;
        std::size_t start = 0;  // the last key still holding the first value
        while (start + 1 < keys.size() && sameValues(keys[start + 1], keys[0])) ++start;
        EXPECT_LT(keys.back().t - keys[start].t, 0.3f);
      }
    }
  }
}

}  // namespace
