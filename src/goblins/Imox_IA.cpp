/*
 * Registers Imox's walker under its row's walkerClass, the name IrAEspera looks it up by.
 */
#include "goblins/Imox_IA.h"

GF_REGISTER(Imox_IA, Imox_IA::kRow.walkerClass);
