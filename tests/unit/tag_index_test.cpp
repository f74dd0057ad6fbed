// Lookups by tag against a scan of every object, over random changes.
#include <gtest/gtest.h>

#include <random>

#include "engine_fixture.h"

namespace gftest {
namespace {

// Makes random changes to a world and compares both lookups with a plain scan after each. The
// fixed seed lets a failing run be repeated.
TEST(TagLookups, AnswerAsAScanOfEveryObjectWould) {
  TestWorld t("engine_scene_a");
  gf::World& w = t.w();
  std::mt19937 rng(11);
  auto chance = [&](double p) { return std::uniform_real_distribution<>(0, 1)(rng) < p; };
  const std::vector<std::string> tags = {"Untagged", "dot", "pgW", "pgB", "BlueShade"};
  auto anyTag = [&] { return tags[rng() % tags.size()]; };
  auto anyObject = [&]() -> gf::GameObject* {
    const auto& all = w.objects();
    return all.empty() ? nullptr : all[rng() % all.size()];
  };
  // Built anew on each call and in the order of objects(), so the lookups must agree in order as
  // well as in content.
  auto scan = [&](const std::string& tag) {
    std::vector<gf::GameObject*> out;
    for (auto* o : w.objects())
      if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o);
    return out;
  };

  for (int frame = 0; frame < 400; ++frame) {
    for (int k = 0; k < 6; ++k) {
      gf::GameObject* o = anyObject();
      switch (rng() % 7) {
        case 0: {  // a new object, maybe under another
          // The object picked may already be destroyed while still listed, and is then not used as
          // a parent.
          gf::GameObject* parent = o && !o->destroyed() && chance(0.4) ? o : nullptr;
          w.createObject("o", parent).setTag(anyTag());
          break;
        }
        case 1:
          if (o) w.clone(*o, {0, 0, 0}, 0);  // with its children, after everything there is
          break;
        case 2:
          if (o) o->setActive(!o->activeSelf());
          break;
        case 3:
        case 4:
          if (o) o->setTag(anyTag());
          break;
        case 5:
          if (o && chance(0.5)) w.destroy(o);
          break;
        case 6:
          if (o && chance(0.1)) w.markPersistent(o);
          break;
      }
      // Checked after each change, not once a frame, so an answer gone stale shows before the
      // frame's end can put it right.
      for (const auto& tag : tags) {
        ASSERT_EQ(w.findAllWithTag(tag), scan(tag)) << tag << ", frame " << frame;
        const auto all = scan(tag);
        ASSERT_EQ(w.firstWithTag(tag), all.empty() ? nullptr : all.front()) << tag << ", frame " << frame;
      }
    }
    // Reloads after frames 99, 199, 299 and 399, so the lookups must also forget the objects a
    // load drops.
    if (frame % 100 == 99) w.loadSceneNow("engine_scene_a");  // persistent objects stay first
    t.frames(1);
  }
}

}  // namespace
}  // namespace gftest
