/*
 * Registers Hink's walker under the class name in its row.
 */
#include "goblins/Hink_IA.h"

GF_REGISTER(Hink_IA, Hink_IA::kRow.walkerClass);
