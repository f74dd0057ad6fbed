#pragma once
#include <cstdint>

#include "platform/behaviour.h"

namespace outcome {

// What every outcome shows when its level is won: the results panel with the
// space score, the time used and one of the three helmet displays, over the
// victory sound.
class OutcomePanel : public gf::Behaviour {
 public:
  gf::ObjRef desempeño_PopUp;
  gf::CompRef<gf::Text> space;
  gf::CompRef<gf::Text> totalTime;
  float espacio = 0;
  gf::ObjRef casco1;  // the one-helmet display
  gf::ObjRef casco2;
  gf::ObjRef casco3;
  gf::CompRef<gf::AudioSource> SFX_victory;
  gf::CompRef<gf::AudioSource> MusicLVL;

  template <class C>
  static void bind(gf::ClassBinder<C>& b) {
    GF_FIELD(b, desempeño_PopUp);
    GF_FIELD(b, space);
    GF_FIELD(b, totalTime);
    GF_FIELD(b, espacio);
    GF_FIELD(b, casco1);
    GF_FIELD(b, casco2);
    GF_FIELD(b, casco3);
    GF_FIELD(b, SFX_victory);
    GF_FIELD(b, MusicLVL);
  }

 protected:
  // The victory sound over the stopped music, and the panel.
  void openPanel() {
    gf::play(SFX_victory);
    gf::stop(MusicLVL);
    desempeño_PopUp.setActive(true);
  }

  // Exactly the display of `helmets` (1 to 3) shows, also when an outcome
  // that ends more than once rates again.
  void showHelmets(std::int32_t helmets) const {
    casco1.setActive(helmets == 1);
    casco2.setActive(helmets == 2);
    casco3.setActive(helmets == 3);
  }
};

}  // namespace outcome
