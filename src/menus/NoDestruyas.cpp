/*
 * Makes the behaviour available under the name NoDestruyas.
 */
#include "menus/NoDestruyas.h"

GF_REGISTER(NoDestruyas, "NoDestruyas");
