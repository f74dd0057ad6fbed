/*
 * Registers Grold's walker under the class name in its row.
 */
#include "goblins/Grold_IA.h"

GF_REGISTER(Grold_IA, Grold_IA::kRow.walkerClass);
