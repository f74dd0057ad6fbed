/*
 * Enables the pen's sprite only while the RouteManager beside it has a tagActual that is not
 * empty.
 */
#include "look/CursorPen.h"

#include "routes/RouteManager.h"

void CursorPen::bind(gf::ClassBinder<CursorPen>& /*b*/) {}

void CursorPen::onUpdate() {
  const auto* cursor = sibling<RouteManager>();
  if (auto* pen = sibling<gf::Sprite>()) pen->setEnabled(cursor && !cursor->tagActual.empty());
}

GF_REGISTER(CursorPen, "CursorPen");
