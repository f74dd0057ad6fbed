/*
 * Only registers the behaviour; its whole code is in the header.
 */
#include "menus/Guardado.h"

GF_REGISTER(Guardado, "Guardado");
