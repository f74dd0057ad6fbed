#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gf {
struct Game;
class GameObject;
}

namespace soak {

// One rule that did not hold: which, what was seen, and the script lines
// that check it in a replay by the runner, where a query can say it.
struct Broken {
  std::string invariant;
  std::string detail;
  std::vector<std::string> expect;
};

// What holds between any two frames of the game, whatever the player does:
//   helmets    the helmet total is the sum of the 27 levels' best ratings, from
//              the first moment it is (an empty store, or an outcome's rebuild)
//   counters   no whole-number static (the table stores' "*.cantT1" and
//              "*.cantT2", the menu's sound counts, the distances walked) is
//              below zero
//   timescale  the time scale is 0 or 1
//   sounds     once the main menu has run, exactly one "MusicMenu" and one
//              "ButtonSfx" exist
//   hierarchy  every object's parents are live objects that hold it as a
//              child, up to a root of the scene or a persistent root; its
//              active flag agrees with theirs; nothing of a scene outlives it
//   growth     the world holds at most kMostAdded objects more than its scene
//              had once loaded: what play adds (markers, diners, clones) has
//              an end, far below that
// One checker follows one run of the program; one that does not begin at the
// first scene (a script that begins with `load`) has no menu sounds to count.
class Invariants {
 public:
  explicit Invariants(bool fromFirstScene = true) : fromFirstScene_(fromFirstScene) {}
  std::optional<Broken> check(gf::Game& game);
  // The scene loads the checks have seen (that the last two rules need to see).
  std::size_t scenesLoaded() const { return scenesLoaded_; }

  // Far above what play adds to a scene, and soon reached by anything that
  // feeds on itself.
  static constexpr std::size_t kMostAdded = 2000;

 private:
  std::optional<Broken> helmets(gf::Game& game);
  std::optional<Broken> counters();
  std::optional<Broken> sounds(gf::Game& game);
  std::optional<Broken> hierarchy(gf::Game& game);
  std::optional<Broken> growth() const;

  bool fromFirstScene_;
  bool helmetsHeld_ = false;
  bool menuRan_ = false;
  std::size_t logRead_ = 0;
  std::size_t scenesLoaded_ = 0;
  std::size_t loadedWith_ = 0;  // the world's objects at the check after the last load
  std::vector<std::uint64_t> sceneObjects_, sceneNow_;  // the scene's own, by id, sorted: at the last check, now
  std::vector<gf::GameObject*> objects_;                // the world's objects not destroyed
  std::vector<const gf::GameObject*> live_;             // the same, sorted
  std::vector<std::size_t> claimed_;                    // objects that name each of them as their parent
};

}  // namespace soak
