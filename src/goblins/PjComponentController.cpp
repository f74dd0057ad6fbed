#include "goblins/PjComponentController.h"

#include <string>

#include "goblins/WalkToSlot.h"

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
    // One still on its way to its slot starts from there, as the rules' walk
    // does: its box, switched on in the middle of the floor, would touch the
    // tables it crosses, and ask for their pauses before it set out.
    if (auto* toSlot = goblin->get<WalkToSlot>()) toSlot->arrive();
    goblin->setTag(std::string(row.goblinTag));
    if (auto* box = goblin->get<gf::BoxCollider>()) box->setEnabled(true);
    if (gf::Component* walker = goblin->componentByType(row.walkerClass)) walker->setEnabled(true);
  }
}

GF_REGISTER(PjComponentController, "PjComponentController");
