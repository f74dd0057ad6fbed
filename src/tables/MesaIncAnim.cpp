#include "tables/MesaIncAnim.h"

void MesaIncAnim::bind(gf::ClassBinder<MesaIncAnim>& b) {
  GF_FIELD(b, timeSt);
  GF_FIELD(b, timeEnd);
  GF_FIELD(b, paso);
}

// The clock goes on counting after the switch, to no effect.
void MesaIncAnim::onUpdate() {
  timeSt += dt();
  if (timeSt >= timeEnd && !paso) {
    gf::playState(gf::ObjRef(&self()), kBurning);
    paso = true;
  }
}

GF_REGISTER(MesaIncAnim, "MesaIncAnim");
