#include "outcome/RatingNeeds.h"

#include <string>

#include "flow/UI_Ingame_Manager.h"
#include "outcome/ActivateDesempneoW.h"
#include "platform/format.h"

namespace {

constexpr const char* kNames[] = {"Three", "Two"};
static_assert(std::size(kNames) == rules::kHelmetBars.size());

}  // namespace

void RatingNeeds::bind(gf::ClassBinder<RatingNeeds>& b) {
  GF_FIELD(b, result);
  GF_FIELD(b, countdownUsed);
  for (std::size_t i = 0; i < rules::kHelmetBars.size(); ++i) {
    b.field("time" + std::string(kNames[i]), &RatingNeeds::times, i);
    b.field("space" + std::string(kNames[i]), &RatingNeeds::spaces, i);
  }
  GF_FIELD(b, metColor);
  GF_FIELD(b, missedColor);
}

void RatingNeeds::mark(const gf::CompRef<gf::Text>& t, bool met, const std::string& need) const {
  // A tick or a cross as well as the colour, for a player who cannot tell them apart.
  gf::setText(t, (met ? "\u2713 " : "\u2717 ") + need);
  gf::setTextColor(t, met ? metColor : missedColor);
}

void RatingNeeds::onUpdate() {
  const gf::GameObject* o = result.get();
  const auto* outcomeOf = o ? o->get<ActivateDesempñeoW>() : nullptr;
  if (!outcomeOf) return;
  // Two decimals: at a limit, a rounded "30 segs" would read as met when it is not.
  const float used = UI_Ingame_Manager::tiempoEnPartida;
  gf::setText(countdownUsed, "Cuenta atrás usada: " + gf::formatF2(used) + " segs");
  for (std::size_t i = 0; i < rules::kHelmetBars.size(); ++i) {
    const rules::HelmetBar& r = rules::kHelmetBars[i];
    mark(times[i], r.timeMet(used), outcome::seconds(r.seconds) + " o menos");
    mark(spaces[i], r.spaceMet(outcomeOf->espacio), "más de " + outcome::percent(r.space));
  }
}

GF_REGISTER(RatingNeeds, "RatingNeeds");
