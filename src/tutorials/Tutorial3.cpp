#include "tutorials/Tutorial3.h"

float Tutorial3::tiempo = 60;

void Tutorial3::bind(gf::ClassBinder<Tutorial3>& b) { GF_STATIC(b, tiempo); }

GF_REGISTER(Tutorial3, "Tutorial3");
