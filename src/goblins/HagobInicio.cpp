/*
 * Registers Hagob's start door under the class name in its row.
 */
#include "goblins/HagobInicio.h"

GF_REGISTER(HagobInicio, HagobInicio::kRow.doorClass);
