/*
 * Answers each press by playing the pressed state from its beginning, together with the sound
 * bound to this button.
 */
#include "look/PressFeedback.h"

namespace {
constexpr std::string_view kPressed = "Pressed";
}  // namespace

void PressFeedback::bind(gf::ClassBinder<PressFeedback>& b) {
  GF_FIELD(b, sound).soundObject();
  GF_OP(b, OnPress);
  b.plays({kPressed});
}

void PressFeedback::OnPress() {
  replay(kPressed);
  playEffect(sound);
}

GF_REGISTER(PressFeedback, "PressFeedback");
