// Runs contact steps on a collider set for tools/bench-report to count
// under callgrind: instructions and cache misses per step do not move with
// the machine's other work as times do, so they show how the step's work
// grows with the number of colliders apart from how its memory does.
//   gf_step_count --colliders N [--moving SHARE] [--steps K]
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "contact_scene.h"
#include "platform/format.h"

namespace gfbench {

// What callgrind counts (--toggle-collect): one iteration of BM_ContactStep's
// timed part, moving the objects and stepping.
__attribute__((noinline)) void countedStep(ContactScene& scene, const ColliderSet& set) {
  scene.follow(set);
  scene.contacts().step();
}

}  // namespace gfbench

namespace {

// A whole number from `least` up that fits an int.
bool parseCount(std::string_view text, int least, int& out) {
  const auto v = gf::parseWhole(text);
  if (!v || *v < static_cast<std::uint64_t>(least) || *v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(*v);
  return true;
}

int usage(const char* why) {
  std::fprintf(stderr, "gf_step_count: %s\nusage: gf_step_count --colliders N [--moving SHARE] [--steps K]\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int colliders = 0, steps = 1;
  float moving = 1.0f;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (i + 1 == argc) return usage(("no value after " + std::string(flag)).c_str());
    const std::string_view value = argv[++i];
    bool ok = false;
    if (flag == "--colliders") ok = parseCount(value, 2, colliders);
    else if (flag == "--moving") {
      const auto share = gf::parseDecimal(value);
      ok = share && *share >= 0 && *share <= 1;
      if (ok) moving = static_cast<float>(*share);
    } else if (flag == "--steps") ok = parseCount(value, 0, steps);
    else return usage(("unknown option " + std::string(flag)).c_str());
    if (!ok) return usage(("bad value for " + std::string(flag) + ": " + std::string(value)).c_str());
  }
  if (colliders == 0) return usage("--colliders is needed");
  gfbench::ColliderSet set(colliders, moving);
  gfbench::ContactScene scene(set);
  scene.warmUp(set);
  for (int i = 0; i < steps; ++i) {
    set.advance();
    gfbench::countedStep(scene, set);
  }
  std::printf("%zu contacts\n", scene.contacts().contactCount());
}
