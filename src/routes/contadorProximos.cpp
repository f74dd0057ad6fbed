/*
 * Registers a behaviour that binds no fields and overrides no steps.
 */
#include "routes/contadorProximos.h"

void contadorProximos::bind(gf::ClassBinder<contadorProximos>&) {}

GF_REGISTER(contadorProximos, "contadorProximos");
