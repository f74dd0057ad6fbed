#include "goblins/PjComponentController.h"

void PjComponentController::bind(gf::ClassBinder<PjComponentController>&) {}

GF_REGISTER(PjComponentController, "PjComponentController");
