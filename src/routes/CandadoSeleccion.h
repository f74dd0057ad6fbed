#pragma once
#include "platform/behaviour.h"

// The look of a goblin selection button: while its tag is "Lock" (a goblin
// the level does not offer, or one already picked) its face is dimmed and its
// padlock shown. Drawing only; the selection reads the tag itself.
class CandadoSeleccion : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<CandadoSeleccion>& b);
  void onUpdate() override;

  gf::ObjRef candado;  // the padlock over the face
  gf::Color colorBloqueado{0.45f, 0.45f, 0.45f, 1};
};
