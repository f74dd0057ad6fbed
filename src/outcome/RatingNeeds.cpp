#include "outcome/RatingNeeds.h"

#include <string>

#include "flow/UI_Ingame_Manager.h"
#include "outcome/ActivateDesempneoW.h"
#include "platform/format.h"

namespace {

constexpr const char* kNames[] = {"Tres", "Dos"};
static_assert(std::size(kNames) == rules::kHelmetBars.size());

}  // namespace

void RatingNeeds::bind(gf::ClassBinder<RatingNeeds>& b) {
  GF_FIELD(b, resultado);
  GF_FIELD(b, tiempoUsado);
  for (std::size_t i = 0; i < rules::kHelmetBars.size(); ++i) {
    b.field("tiempo" + std::string(kNames[i]), &RatingNeeds::tiempos, i);
    b.field("espacio" + std::string(kNames[i]), &RatingNeeds::espacios, i);
  }
  GF_FIELD(b, cumplido);
  GF_FIELD(b, fallado);
}

void RatingNeeds::mark(const gf::CompRef<gf::Text>& t, bool met, const std::string& need) const {
  // A tick or a cross as well as the colour, for a player who cannot tell them apart.
  gf::setText(t, (met ? "\u2713 " : "\u2717 ") + need);
  gf::setTextColor(t, met ? cumplido : fallado);
}

void RatingNeeds::onUpdate() {
  const gf::GameObject* o = resultado.get();
  const auto* outcomeOf = o ? o->get<ActivateDesempñeoW>() : nullptr;
  if (!outcomeOf) return;
  // Two decimals: at a limit, a rounded "30 segs" would read as met when it is not.
  const float used = UI_Ingame_Manager::tiempoEnPartida;
  gf::setText(tiempoUsado, "Cuenta atrás usada: " + gf::formatF2(used) + " segs");
  for (std::size_t i = 0; i < rules::kHelmetBars.size(); ++i) {
    const rules::HelmetBar& r = rules::kHelmetBars[i];
    mark(tiempos[i], r.timeMet(used), outcome::seconds(r.seconds) + " o menos");
    mark(espacios[i], r.spaceMet(outcomeOf->espacio), "más de " + outcome::percent(r.space));
  }
}

GF_REGISTER(RatingNeeds, "RatingNeeds");
