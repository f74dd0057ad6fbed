#pragma once
#include <string>
#include <string_view>

#include "platform/behaviour.h"

// The scene a tutorial's replay loads, "Ingame": it brings the player back to
// the start of the tutorial that asked for the replay, behind a loading
// screen, and to the main menu when no tutorial asked.
class Ingame : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Ingame>& b);
  void onStart() override;

  gf::ObjRef pantallaCarga;

  static constexpr std::string_view kScene = "Ingame";
  static std::string tutorial;  // the scene of the tutorial replayed
};
