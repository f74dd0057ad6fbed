/*
 * Registers Shagal's door under the doorClass name held in its own goblin row.
 */
#include "goblins/ShagalInicio.h"

GF_REGISTER(ShagalInicio, ShagalInicio::kRow.doorClass);
