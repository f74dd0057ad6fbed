/*
 * Uses the click's source as the switch for these sounds: disabled, it silences them, but a
 * missing click object or source does not.
 */
#include "look/Presentation.h"

#include "game/names.h"

namespace look {

void Presentation::playEffect(std::string_view name) const {
  if (const gf::GameObject* menuClick = find(game::kClickSound))
    if (const auto* click = menuClick->get<gf::AudioSource>(); click && !click->enabled()) return;
  if (gf::GameObject* o = find(name))
    if (auto* sound = o->get<gf::AudioSource>()) sound->play();
}

}  // namespace look
