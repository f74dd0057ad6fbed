#pragma once
#include <string>

#include "look/Presentation.h"

// The level's Play button while the flow controller refuses it (the route
// button pressed, no route drawn yet): dimmed, and a press answers with the
// refusal sound and a short hint instead of the call to play. A press that
// plays gets the button's own PressFeedback. Drawing and sound only.
class PlayGate : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<PlayGate>& b);
  void onStart() override;
  void onUpdate() override;
  void OnPress();

  gf::ObjRef flow;  // the object of the level's UI_Ingame_Manager
  gf::ObjRef hint;  // the hint, "Dibuja primero una ruta"
  std::string refusalSound = "SfxRechazo";
  float hintSeconds = 2.5f;  // how long the hint stays
  gf::Color atenuado{0.55f, 0.55f, 0.55f, 0.8f};

 private:
  bool refused() const;
  float hintLeft_ = 0;  // seconds of the hint still to show
  gf::Color image_, text_;  // the button's own colours, kept at start
};
