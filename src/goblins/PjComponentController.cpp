#include "goblins/PjComponentController.h"

#include <string>

void PjComponentController::bind(gf::ClassBinder<PjComponentController>& b) {
  for (std::size_t g = 0; g < kGoblins; ++g) b.field(game::kGoblins[g].name, &PjComponentController::goblins, g);
  for (std::size_t g = 0; g < kGoblins; ++g)
    b.field(game::kGoblins[g].activatorList, &PjComponentController::markers, g);
}

// A start step runs once per object, so enabling the activator again later
// releases nobody else, whatever markers there are by then.
void PjComponentController::onStart() {
  for (std::size_t g = 0; g < kGoblins; ++g) {
    markers[g].clear();
    for (gf::GameObject* m : findAllWithTag(game::kGoblins[g].markerTag)) markers[g].push_back(m);
  }
  for (std::size_t g = 0; g < kGoblins; ++g) {
    gf::GameObject* goblin = goblins[g].get();
    if (!goblin || markers[g].empty()) continue;
    const game::GoblinRow& row = game::kGoblins[g];
    goblin->setTag(std::string(row.goblinTag));
    if (auto* box = goblin->get<gf::BoxCollider>()) box->setEnabled(true);
    if (gf::Component* walker = goblin->componentByType(row.walkerClass)) walker->setEnabled(true);
  }
}

GF_REGISTER(PjComponentController, "PjComponentController");
