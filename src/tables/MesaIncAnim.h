#pragma once
#include "platform/behaviour.h"

// Sets its object's animation on fire, once, a second after it starts running.
class MesaIncAnim : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<MesaIncAnim>& b);
  void onUpdate() override;

  static constexpr std::string_view kBurning = "ObsMesaIncendiada2";

  float timeSt = 0;   // seconds it has run
  float timeEnd = 1;  // when the fire takes
  bool paso = false;  // it has taken
};
