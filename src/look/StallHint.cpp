#include "look/StallHint.h"

#include <algorithm>
#include <string>

#include "flow/UI_Ingame_Manager.h"

namespace {

constexpr float kAbove = 70;  // canvas pixels from the goblin up to the hint's bottom
constexpr const char* kBeat = "Beat";
constexpr const char* kStill = "Still";

}  // namespace

void StallHint::bind(gf::ClassBinder<StallHint>& b) {
  GF_FIELD(b, notice);
  GF_FIELD(b, routeButton);
  GF_FIELD(b, standFor);
  GF_FIELD(b, beatEvery);
}

void StallHint::onUpdate() {
  const gf::GameObject* stalled = nullptr;
  // Only goblins sent out can stall; before Play nothing is looked up.
  const bool sentOut = UI_Ingame_Manager::activarCronometroGoblinPlay;
  // The goblins are found by name once, when they are sent out, not every frame.
  if (sentOut && !found_) {
    for (std::size_t g = 0; g < game::kGoblins.size(); ++g) goblins_[g] = find(game::kGoblins[g].name);
    found_ = true;
  }
  for (std::size_t g = 0; g < game::kGoblins.size(); ++g) {
    const game::GoblinRow& row = game::kGoblins[g];
    const gf::GameObject* goblin = sentOut ? goblins_[g].get() : nullptr;
    // Only a released goblin carries its tag; one in the exit zone is stopped.
    const bool stuck = goblin && goblin->activeInHierarchy() && goblin->tag() == row.goblinTag &&
                       !game::measures(row.id).stop && !firstWithTag(row.markerTag);
    stood_[g] = stuck ? stood_[g] + dt() : 0;
    if (!stalled && stood_[g] >= standFor) stalled = goblin;
  }

  notice.setActive(stalled != nullptr);
  if (gf::GameObject* hint = notice.get(); hint && stalled)
    if (auto* r = hint->get<gf::UIRect>()) {
      const gf::Vec3 at = worldToScreen(stalled->position());
      r->x = std::clamp(at.x - r->w / 2, 0.0f, gf::kCanvasWidth - r->w);
      r->y = std::clamp(at.y - kAbove - r->h, 0.0f, gf::kCanvasHeight - r->h);
    }

  // A short beat, again and again while the goblin waits.
  sinceBeat_ = stalled ? sinceBeat_ + dt() : beatEvery;
  if (gf::GameObject* button = routeButton.get())
    if (auto* p = button->get<gf::AnimationPlayer>()) {
      if (stalled && sinceBeat_ >= beatEvery) {
        p->replay(kBeat);
        sinceBeat_ = 0;
      } else if (!stalled && p->state == kBeat) {
        p->play(kStill);
      }
    }
}

GF_REGISTER(StallHint, "StallHint");
