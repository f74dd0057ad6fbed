#include "outcome/controlDesempeno.h"

#include <string>

namespace {
constexpr std::int32_t kLast = static_cast<std::int32_t>(controlDesempeño::kOrder.size()) - 1;
}

void controlDesempeño::bind(gf::ClassBinder<controlDesempeño>& b) {
  for (std::size_t i = 0; i < kOrder.size(); ++i)
    b.field("Cabeza" + std::string(game::goblin(kOrder[i]).name), &controlDesempeño::cabezas, i);
  GF_FIELD(b, cont);
  GF_OP(b, ChangeSigPj);
  GF_OP(b, ChangeAntPj);
}

// The arrows only count; the wrap-around happens here. Back from the first
// goblin shows the last one in the same frame; on from the last one shows the
// first from the next frame. Further out (two presses in one frame) nothing
// shows until later presses bring the count back.
void controlDesempeño::onUpdate() {
  if (cont == -1) {
    cont = kLast;
    showOnly(cont);
    return;
  }
  if (cont >= 0 && cont <= kLast) showOnly(cont);
  if (cont == kLast + 1) cont = 0;
}

void controlDesempeño::showOnly(std::int32_t index) const {
  for (std::int32_t i = 0; i <= kLast; ++i) cabezas[static_cast<std::size_t>(i)].setActive(i == index);
}

void controlDesempeño::ChangeSigPj() { ++cont; }
void controlDesempeño::ChangeAntPj() { --cont; }

GF_REGISTER(controlDesempeño, "controlDesempeño");
