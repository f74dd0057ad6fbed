/*
 * Registers Shagal's walker under its row's walkerClass, the name IrAEspera looks it up by.
 */
#include "goblins/Shagal_IA.h"

GF_REGISTER(Shagal_IA, Shagal_IA::kRow.walkerClass);
