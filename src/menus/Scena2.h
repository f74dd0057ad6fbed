#pragma once
#include "game/names.h"
#include "menus/TutorialZone.h"

// The second tutorial's way on to the third.
class Scena2 : public menus::TutorialZone<Scena2> {
 public:
  static constexpr std::string_view kNext = game::kTutorial3;
};
