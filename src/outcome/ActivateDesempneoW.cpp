/*
 * Settles a level at its exit zone. Trigger entries raise the arrival count, while each frame
 * looks up the goblins and dirty tables again and compares the two counts. When they match, the
 * level is lost or won once, with Paso barring a second ending. A win turns the clocks of
 * UI_Ingame_Manager and the goblins' measures into texts and a rating, which keepBest then weighs
 * against the progress store.
 */
#include "outcome/ActivateDesempneoW.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "flow/UI_Ingame_Manager.h"
#include "game/levels.h"
#include "outcome/helmet_total.h"
#include "outcome/score.h"
#include "placement/AlmNumMesas.h"
#include "platform/store.h"

using game::LevelCatalogue;

namespace {
// The scene's own start value of the total is added as it is; nothing wraps.
std::int32_t within32(std::int64_t v) {
  // The callers add in 64 bits, so a sum past the 32-bit range arrives intact and is held at the
  // limit: 2147483647 plus 3 stays 2147483647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

std::string ActivateDesempñeoW::nombreNivel;
std::int32_t ActivateDesempñeoW::compensacion = 0;

void ActivateDesempñeoW::bind(gf::ClassBinder<ActivateDesempñeoW>& b) {
  ExitCount::bind(b);
  GF_FIELD(b, tiempoRuta);
  GF_FIELD(b, tiempoUbicacionMesas);
  GF_FIELD(b, espacioAux);
  for (const game::GoblinRow& g : game::kGoblins) {
    const auto i = static_cast<std::size_t>(g.id);
    b.field("textTiempo" + std::string(g.name), &ActivateDesempñeoW::textTiempo, i);
    b.field("textDistancia" + std::string(g.name), &ActivateDesempñeoW::textDistancia, i);
    b.field(std::string(g.name) + "Activo", &ActivateDesempñeoW::activo, i);
  }
  GF_FIELD(b, temporalComparacion);
  GF_FIELD(b, cantidadCascos);
  GF_FIELD(b, celdasEstapa);
  GF_OP(b, GoblinsSeleccionados);
  GF_STATIC(b, nombreNivel);
  GF_STATIC(b, compensacion);
}

// The helmet total is rebuilt from the 27 ratings every time a level reaches
// Play, so a total lost before it was saved comes back here.
void ActivateDesempñeoW::onStart() {
  const std::string total(LevelCatalogue::kHelmetTotal);
  // The old total goes first, so the sum below is taken over a store that no longer holds it.
  store().remove(total);
  cantidadCascos = within32(std::int64_t{cantidadCascos} + outcome::helmetTotal(store().values()));
  store().set(total, cantidadCascos);
}

void ActivateDesempñeoW::onTriggerBegin(const gf::Contact& c) {
  if (const game::GoblinRow* g = countArrival(c)) game::measures(g->id).stop = true;
}

void ActivateDesempñeoW::GoblinsSeleccionados() {
  for (const game::GoblinRow& g : game::kGoblins) {
    const auto i = static_cast<std::size_t>(g.id);
    // Only ever set: the lists hold just this frame's objects, so a goblin gone before the win
    // still gets its results.
    if (!detected[i].empty()) activo[i] = true;
  }
}

void ActivateDesempñeoW::onUpdate() {
  lookAround();
  GoblinsSeleccionados();
  // allArrived stands first so that GoblinsActivos is refreshed even after the end.
  if (!allArrived() || Paso) return;
  if (MesasSucias > 0)
    lose();
  else
    win();
}

void ActivateDesempñeoW::win() {
  using M = UI_Ingame_Manager;
  openPanel();
  M::activarCronometroGoblinRuta = false;
  M::activarCronometroGoblinPlay = false;
  M::tiempoEnPartida = M::tiempoNivel - M::tiempo;

  for (const game::GoblinRow& g : game::kGoblins) {
    const auto i = static_cast<std::size_t>(g.id);
    if (!activo[i]) {
      gf::setText(textTiempo[i], std::string(outcome::kNotSent));
      gf::setText(textDistancia[i], std::string(outcome::kNotSent));
      continue;
    }
    const game::GoblinMeasures& m = game::measures(g.id);
    // Summed over the goblins sent out before levelSpace reads it; a distance of 12 adds 1200.
    espacioAux += static_cast<float>(100 * m.distancia);
    gf::setText(textTiempo[i], outcome::seconds(m.tiempo));
    gf::setText(textDistancia[i], outcome::metres(m.distancia));
  }

  M::activarTiempoGeneral = false;
  espacio = rules::levelSpace(espacioAux, celdasEstapa, AlmNumMesas::cantT1, AlmNumMesas::cantT2, compensacion);

  gf::setText(space, outcome::percent(espacio));
  gf::setText(totalTime, outcome::seconds(M::tiempoDesdePlay));
  gf::setText(tiempoRuta, outcome::seconds(M::tiempoDesdeRuta));
  // Only the text drops the sign; the rating below gets the signed time.
  gf::setText(tiempoUbicacionMesas, outcome::seconds(std::abs(M::tiempoEnPartida)));

  const std::int32_t rating = rules::helmets(M::tiempoEnPartida, espacio);
  showHelmets(rating);
  keepBest(rating);
  // Frames keep coming while time is frozen; without this flag each would win again and add the
  // distances once more.
  Paso = true;
  setTimeScale(0);
}

// A rating is stored only when it beats the one stored, and the total rises
// by exactly the gain, so it stays the sum of the ratings.
void ActivateDesempñeoW::keepBest(std::int32_t rating) {
  nombreNivel = activeScene();
  temporalComparacion = store().get(nombreNivel, 0);
  // An equal rating leaves the store untouched; a level with no entry reads as 0.
  if (temporalComparacion >= rating) return;
  const std::string total(LevelCatalogue::kHelmetTotal);
  store().set(nombreNivel, rating);
  // Needs the old rating, so it comes before temporalComparacion is read again.
  cantidadCascos = within32(std::int64_t{cantidadCascos} + rating - outcome::countedRating(temporalComparacion));
  store().set(total, cantidadCascos);
  store().save();
  temporalComparacion = store().get(nombreNivel, 0);
  log("EN TU MOCHILA DE CASCOS TENESSSSSS: " + std::to_string(store().get(total, 0)));
  log("SEGUARDO: " + std::to_string(temporalComparacion));
}

GF_REGISTER(ActivateDesempñeoW, "ActivateDesempñeoW");
