/*
 * Relays to another scene, chosen by a static name set before this one loads.
 */
#include "tutorials/Ingame.h"

#include "game/levels.h"

// Static, so the name survives the change of scene.
std::string Ingame::tutorial;

void Ingame::bind(gf::ClassBinder<Ingame>& b) {
  GF_FIELD(b, pantallaCarga);
  GF_STATIC(b, tutorial);
}

void Ingame::onStart() {
  pantallaCarga.setActive(true);
  loadSceneAsync(tutorial.empty() ? std::string(game::LevelCatalogue::kMainMenu) : tutorial);
}

GF_REGISTER(Ingame, "Ingame");
