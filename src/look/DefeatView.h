#pragma once
#include "look/Presentation.h"

// A lost level shows why: while the defeat panel is up, every table still
// dirty carries a beating red ring ("MarcaSucia"), and "Ver sala" takes the
// panel and its veil away so that the whole board can be seen, with one
// button back to the panel. Drawing only: the panel stays shown for the
// game, and the level stays frozen.
class DefeatView : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<DefeatView>& b);
  void onUpdate() override;
  void OnVerSala();
  void OnVerPanel();

  gf::ObjRef frame;       // the panel's frame, with its message and buttons
  gf::ObjRef backButton;  // the button back to the panel, shown with the board

 private:
  void showBoard(bool on);
};
