/*
 * Redraws the button every frame from its current tag and the one it had at creation, so whatever
 * changes the tag need not call it.
 */
#include "routes/SelectionButtonLook.h"

#include "game/tags.h"

void SelectionButtonLook::bind(gf::ClassBinder<SelectionButtonLook>& b) {
  GF_FIELD(b, padlock);
  GF_FIELD(b, tick);
  GF_FIELD(b, lockedColor);
  GF_FIELD(b, offered);
}

void SelectionButtonLook::onCreated() { offered = self().tag() == game::kUnlocked; }

void SelectionButtonLook::onUpdate() {
  const bool locked = self().tag() == game::kLocked;
  padlock.setActive(locked && !offered);
  tick.setActive(locked && offered);
  // The default colour undoes the dimming once the tag changes.
  if (auto* face = sibling<gf::Image>()) face->color = locked && !offered ? lockedColor : gf::Color{};
}

GF_REGISTER(SelectionButtonLook, "SelectionButtonLook");
