#pragma once
#include <string>
#include <string_view>

#include "platform/behaviour.h"

namespace look {

// What the presentation behaviours share. They only draw and sound: they
// read the game's state and never change what a game behaviour reads, so
// that the rules play the same with them or without them.
class Presentation : public gf::Behaviour {
 public:
  // A run without presentation (the runner's --without-look) leaves every
  // presentation behaviour out of its scenes, to show that the game plays the same.
  static constexpr bool kPresentationOnly = true;

 protected:
  // Plays the level's sound effect of that name, an object under its
  // SfxContainer. Nothing when the level's effects are off (the container is
  // hidden, so the name is not found) or the menu's (the click's source is
  // disabled).
  void playEffect(std::string_view name) const;
  // Plays `state` from its start on this object's animation player.
  void replay(std::string_view state) const {
    if (gf::AnimationPlayer* p = player()) p->replay(std::string(state));
  }
  gf::AnimationPlayer* player() const { return sibling<gf::AnimationPlayer>(); }
};

}  // namespace look
