/*
 * Activates BotonPlay once, from onStart, and does nothing per frame.
 */
#include "tutorials/BotonPlayTuto1.h"

void BotonPlayTuto1::bind(gf::ClassBinder<BotonPlayTuto1>& b) { GF_FIELD(b, BotonPlay); }

void BotonPlayTuto1::onStart() { BotonPlay.setActive(true); }

GF_REGISTER(BotonPlayTuto1, "BotonPlayTuto1");
