#pragma once
#include "platform/behaviour.h"

namespace tables {

// What both meals share: the behaviour lives inside the dining scene and
// counts the meal from its first frame; once the meal has lasted its length
// the dining scene is cleared away, which ends the behaviour's frames with it.
// It keeps no flag of its own: shown again later, the scene clears at once.
template <class Self>
class Meal : public gf::Behaviour {
 public:
  void onUpdate() override {
    tiempo_Start += dt();
    if (tiempo_Start >= tiempo_End) static_cast<Self&>(*this).endMeal();
  }

  float tiempo_Start = 0;                        // seconds the meal has lasted
  float tiempo_End = Self::kMeal;                // its length
  gf::ObjRef Comiendo;                           // the dining scene
  gf::CompRef<gf::AudioSource> SfxAmbientacion;  // the eatery's sound during the meal
  gf::CompRef<gf::AudioSource> MusicaEta;        // the music that takes over after it

 protected:
  void clearAway() const {
    Comiendo.setActive(false);
    gf::stop(SfxAmbientacion);
  }
  // From its beginning, also when it was only paused for the meal.
  void handMusicBack() const { gf::play(MusicaEta); }
};

}  // namespace tables
