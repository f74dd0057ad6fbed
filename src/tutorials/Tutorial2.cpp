#include "tutorials/Tutorial2.h"

float Tutorial2::tiempo = 60;

void Tutorial2::bind(gf::ClassBinder<Tutorial2>& b) { GF_STATIC(b, tiempo); }

GF_REGISTER(Tutorial2, "Tutorial2");
