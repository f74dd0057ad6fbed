/*
 * Registers the zone; its trigger behaviour comes entirely from the TutorialZone template.
 */
#include "menus/Scena2.h"

GF_REGISTER(Scena2, "Scena2");
