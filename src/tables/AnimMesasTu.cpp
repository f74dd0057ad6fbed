/*
 * Binds and registers the tutorial table; its behaviour comes from TableCleaning.
 */
#include "tables/AnimMesasTu.h"

void AnimMesasTu::bind(gf::ClassBinder<AnimMesasTu>& b) { bindCleaning(b); }

GF_REGISTER(AnimMesasTu, "AnimMesasTu");
