/*
 * Registers Imox's door under the doorClass name held in its own goblin row.
 */
#include "goblins/ImoxInicio.h"

GF_REGISTER(ImoxInicio, ImoxInicio::kRow.doorClass);
