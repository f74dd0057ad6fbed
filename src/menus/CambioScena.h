#pragma once
#include "game/names.h"
#include "menus/TutorialZone.h"

// The first tutorial's way on to the second.
class CambioScena : public menus::TutorialZone<CambioScena> {
 public:
  static constexpr std::string_view kNext = game::kTutorial2;
};
