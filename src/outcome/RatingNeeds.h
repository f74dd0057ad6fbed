#pragma once
#include <array>

#include "outcome/score.h"
#include "platform/behaviour.h"

// Under a won level's helmets: the countdown the rating used (not the total
// time the time page shows) and what each rating above one asks, every
// condition marked met or missed, so that a player sees why the helmets are
// what they are. Read from the rating rules; fills its texts while shown.
class RatingNeeds : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<RatingNeeds>& b);
  // From the frame the panel is shown on.
  void onStart() override { onUpdate(); }
  void onUpdate() override;

  gf::ObjRef result;                   // the level's outcome (its space score)
  gf::CompRef<gf::Text> countdownUsed;  // "Cuenta atrás usada: 46.20 segs"
  // Per rule of rules::kHelmetBars, best first; bound as timeThree,
  // spaceThree, timeTwo, spaceTwo.
  std::array<gf::CompRef<gf::Text>, rules::kHelmetBars.size()> times;
  std::array<gf::CompRef<gf::Text>, rules::kHelmetBars.size()> spaces;
  gf::Color metColor{0.18f, 0.42f, 0.16f, 1};
  gf::Color missedColor{0.70f, 0.15f, 0.12f, 1};

 private:
  void mark(const gf::CompRef<gf::Text>& t, bool met, const std::string& need) const;
};
