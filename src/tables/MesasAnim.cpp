/*
 * Binds just what bindCleaning covers; the cleaning itself runs in TableCleaning.
 */
#include "tables/MesasAnim.h"

void MesasAnim::bind(gf::ClassBinder<MesasAnim>& b) { bindCleaning(b); }

GF_REGISTER(MesasAnim, "MesasAnim");
