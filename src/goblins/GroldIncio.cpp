/*
 * Registers Grold's start door under the class name in its row.
 */
#include "goblins/GroldIncio.h"

GF_REGISTER(GroldIncio, GroldIncio::kRow.doorClass);
