#include "tutorials/Tutorial1.h"

float Tutorial1::tiempo = 60;

void Tutorial1::bind(gf::ClassBinder<Tutorial1>& b) { GF_STATIC(b, tiempo); }

GF_REGISTER(Tutorial1, "Tutorial1");
