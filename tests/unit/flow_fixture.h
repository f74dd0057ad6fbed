#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine_fixture.h"
#include "flow/UI_Ingame_Manager.h"
#include "platform/registry.h"

namespace gftest {

// A fresh process for every test: the shared state back at its start values
// and a world on the game's scenes (fixtures first).
class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override { gf::Registry::instance().resetStatics(); }

  // Enters a level as a player would: from the menu (the persistent sound
  // objects exist) or started on its own. Runs the level's first frame.
  void enter(const std::string& level, bool fromMenu = true) {
    if (fromMenu) t.w().loadSceneNow("flow_persistent");
    t.w().loadSceneNow(level);
    t.frames(1);
  }

  // Presses and releases the first visible pressable button bound to `op`,
  // through the pointer, as the runner's `click` does.
  void press(const std::string& op) {
    gf::GameObject* target = nullptr;
    for (auto* o : t.w().objects()) {
      auto* b = o->get<gf::Button>();
      if (!b || !b->enabled() || !b->pressable || !o->activeInHierarchy()) continue;
      for (const auto& bind : b->bindings)
        if (bind.op == op) target = o;
      if (target) break;
    }
    ASSERT_NE(target, nullptr) << "no visible button bound to " << op;
    const gf::Vec3 p = t.w().screenPositionOf(*target);
    t.w().input().pointerDown(p.x, p.y);
    t.frames(1);
    t.w().input().pointerUp(p.x, p.y);
    t.frames(1);
  }

  UI_Ingame_Manager& manager() { return t.comp<UI_Ingame_Manager>("Controller"); }
  bool active(const std::string& name) { return t.obj(name).activeInHierarchy(); }
  std::uint64_t plays(const std::string& name) { return t.comp<gf::AudioSource>(name).playCount(); }

  TestWorld t;
};

}  // namespace gftest
