/*
 * Turns a click on a goblin's selection button into clones of its doors and route template for the
 * next slot, and sends the goblin to wait there. Each goblin's click operation ends in pick, where
 * the button's tag decides whether the click counts and contadorButPress chooses the slot. Both
 * carry over from one pick to the next.
 */
#include "routes/SeleccionPJ.h"

#include <string>
#include <utility>

#include "game/tags.h"
#include "goblins/GoblinDoor.h"
#include "goblins/WalkToSlot.h"

void SeleccionPJ::bind(gf::ClassBinder<SeleccionPJ>& b) {
  for (std::size_t s = 0; s < kSlots; ++s) b.field("gPunto" + std::to_string(s + 1), &SeleccionPJ::gPunto, s);
  for (std::size_t g = 0; g < kGoblins; ++g) b.field(game::kGoblins[g].selectionButton, &SeleccionPJ::buttons, g);
  for (std::size_t g = 0; g < kGoblins; ++g)
    b.field(game::kGoblins[g].routeTemplateField, &SeleccionPJ::routeTemplates, g);
  for (std::size_t g = 0; g < kGoblins; ++g)
    b.field(game::kGoblins[g].doorTemplateField, &SeleccionPJ::doorTemplates, g);
  GF_FIELD(b, gP_PuertaSalida);
  for (std::size_t s = 0; s < kSlots; ++s) b.field("gP_" + std::to_string(s + 1), &SeleccionPJ::gP, s);
  for (std::size_t s = 0; s < kSlots; ++s) b.field("gEspera" + std::to_string(s + 1), &SeleccionPJ::gEspera, s);
  for (std::size_t g = 0; g < kGoblins; ++g) b.field(game::kGoblins[g].name, &SeleccionPJ::goblins, g);
  GF_FIELD(b, contadorButPress);
  // OnClick takes its goblin as a template argument, so a pack of indices, not a loop, binds one
  // instance per goblin.
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (b.op(game::kGoblins[I].selectionOp, &SeleccionPJ::OnClick<game::kGoblins[I].id>), ...);
  }(std::make_index_sequence<kGoblins>{});
  GF_OP(b, OnRoutePress);
}

void SeleccionPJ::pick(game::Goblin g) {
  const auto i = static_cast<std::size_t>(g);
  const gf::ObjRef& button = buttons[i];
  if (button.tag() != game::kUnlocked) return;
  // With three slots, the fourth pick raises the counter to 4 and still locks its button; a fifth
  // returns here and leaves its button unlocked.
  if (contadorButPress > static_cast<std::int32_t>(kSlots)) return;
  const std::int32_t n = ++contadorButPress;
  if (n <= static_cast<std::int32_t>(kSlots)) {
    const std::size_t slot = static_cast<std::size_t>(n) - 1;
    const gf::TemplateRef& door = doorTemplates[i];
    // A clone at an anchor that is missing is not made.
    auto cloneAt = [&](const gf::TemplateRef& templ, const gf::ObjRef& anchor) {
      if (anchor) clone(templ, anchor.position(), 0);
    };
    if (gf::GameObject* d = door.get()) clone(door, d->position(), d->rotation());
    cloneAt(routeTemplates[i], gPunto[slot]);
    // The door at the exit ends the goblin's route rather than begins it.
    if (gP_PuertaSalida)
      if (gf::GameObject* exit = clone(door, gP_PuertaSalida.position(), 0))
        if (auto* d = exit->get<goblins::Door>()) d->exit = true;
    // Made after the exit door: the solver's walkPlan lists the markers in this order to settle
    // ties, so the two must change together.
    cloneAt(door, gP[slot]);
    // From behind its door, the door is the goblin's nearest marker when it
    // is sent out, so it walks the route from where the route begins.
    if (WalkToSlot* going = gf::CompRef<WalkToSlot>(goblins[i]).get(); going && gEspera[slot])
      going->walkTo(gEspera[slot].position());
  }
  button.setTag(std::string(game::kLocked));
}

void SeleccionPJ::OnRoutePress() {
  // The tags stay as they are, so a locked button becomes pressable but pick still ignores it.
  for (const gf::ObjRef& b : buttons)
    if (gf::GameObject* o = b.get())
      if (auto* button = o->get<gf::Button>()) button->pressable = true;
}

GF_REGISTER(SeleccionPJ, "SeleccionPJ");
