/*
 * Registers Hink's start door under the class name in its row.
 */
#include "goblins/HinkInicio.h"

GF_REGISTER(HinkInicio, HinkInicio::kRow.doorClass);
