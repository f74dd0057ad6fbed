#pragma once
#include <string>

#include "game/goblins.h"
#include "platform/behaviour.h"

namespace menus {

// What the tutorials' zones share: when Hink walks in, the loading screen
// shows and the next tutorial loads in the background. Every entry asks
// again; any other goblin changes nothing. `Self::kNext` names the scene.
template <class Self>
class TutorialZone : public gf::Behaviour {
 public:
  gf::ObjRef pantallaCarga;

  static void bind(gf::ClassBinder<Self>& b) { GF_FIELD(b, pantallaCarga); }

  void onTriggerBegin(const gf::Contact& c) override {
    if (c.other.tag() != game::goblin(game::Goblin::Hink).goblinTag) return;
    pantallaCarga.setActive(true);
    loadSceneAsync(std::string(Self::kNext));
  }
};

}  // namespace menus
