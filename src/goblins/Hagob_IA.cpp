/*
 * Registers Hagob's walker under the class name in its row.
 */
#include "goblins/Hagob_IA.h"

GF_REGISTER(Hagob_IA, Hagob_IA::kRow.walkerClass);
