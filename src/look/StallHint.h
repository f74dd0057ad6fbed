#pragma once
#include <array>

#include "game/goblins.h"
#include "look/Presentation.h"

// A goblin sent out whose markers have run out before the exit stands still
// while the countdown runs on: a hint beside it says so, and the route
// button, which lets the player draw the route on, beats until the goblin
// has somewhere to go. Drawing only.
class StallHint : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<StallHint>& b);
  void onUpdate() override;

  gf::ObjRef notice;       // the hint, "Mi ruta no llega a la salida"
  gf::ObjRef routeButton;  // the route button
  float standFor = 0.6f;   // standing this long counts, not the step onto the exit door
  float beatEvery = 0.9f;  // seconds from one beat of the route button to the next

 private:
  std::array<gf::ObjRef, game::kGoblins.size()> goblins_;  // found when first sent out
  bool found_ = false;
  std::array<float, game::kGoblins.size()> stood_{};  // seconds each goblin has stood without a marker
  float sinceBeat_ = 0;
};
