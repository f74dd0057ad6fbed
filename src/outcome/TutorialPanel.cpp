/*
 * Works out a tutorial's score and rating, fills the panel and logs the same figures. Hink's cells
 * and the AlmNumMesas contacts are read at the moment of the call, so both must be final by then.
 */
#include "outcome/TutorialPanel.h"

#include "game/goblins.h"
#include "outcome/score.h"
#include "placement/AlmNumMesas.h"
#include "platform/format.h"

namespace outcome {

void TutorialPanel::showResults(float goblinClock, float used, float shownUsed) {
  const std::int32_t hinkCells = game::measures(game::Goblin::Hink).distancia;
  espacio = tutorialSpace(hinkCells, AlmNumMesas::cantT1, AlmNumMesas::cantT2);
  gf::setText(goblinTime, seconds(goblinClock));
  gf::setText(goblinDistance, metres(hinkCells));
  gf::setText(space, percent(espacio));
  gf::setText(totalTime, seconds(shownUsed));
  // The rating reads `used`, not `shownUsed`: -5 counts as within 30 seconds even where the panel
  // shows 5.
  const std::int32_t rating = helmets(used, espacio);
  showHelmets(rating);

  log("tiempo del goblin: " + gf::formatF0(goblinClock));
  log("distancia de Hink: " + std::to_string(hinkCells));
  log("espacio: " + gf::formatF0(espacio));
  log("tiempo usado: " + gf::formatF0(used));
  log("cascos: " + std::to_string(rating));
}

}  // namespace outcome
