/*
 * Marks the tables that still carry a small or medium table tag, and switches between the defeat
 * panel and the open board.
 */
#include "look/DefeatView.h"

#include <string_view>

#include "game/tags.h"

namespace {

constexpr const char* kMark = "MarcaSucia";

}  // namespace

void DefeatView::bind(gf::ClassBinder<DefeatView>& b) {
  GF_FIELD(b, frame);
  GF_FIELD(b, backButton);
  GF_OP(b, OnVerSala);
  GF_OP(b, OnVerPanel);
}

void DefeatView::onUpdate() {
  for (std::string_view tag : {game::kSmallTable, game::kMediumTable})
    forEachWithTag(tag, [](gf::GameObject& table) {
      if (gf::GameObject* mark = table.childByName(kMark)) mark->setActive(true);
    });
}

// Frame and veil go together and the back button is their opposite, so one flag keeps all three in
// step.
void DefeatView::showBoard(bool on) {
  frame.setActive(!on);
  backButton.setActive(on);
  // The veil is this object's own picture; the board shows through it.
  if (auto* veil = sibling<gf::Image>()) veil->setEnabled(!on);
}

void DefeatView::OnVerSala() { showBoard(true); }
void DefeatView::OnVerPanel() { showBoard(false); }

GF_REGISTER(DefeatView, "DefeatView");
