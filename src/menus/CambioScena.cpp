/*
 * Only registers the zone; its behaviour comes from the TutorialZone template.
 */
#include "menus/CambioScena.h"

GF_REGISTER(CambioScena, "CambioScena");
