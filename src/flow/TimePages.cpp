/*
 * Hides the page shown and reveals the next, testing the value held before the increment; leaving
 * page 2 puts the counter back to 0.
 */
#include "flow/TimePages.h"

namespace flow {

void nextTimePage(std::int32_t& page, const gf::ObjRef& total, const gf::ObjRef& route, const gf::ObjRef& placement) {
  const std::int32_t old = page++;
  if (old == 0) {
    total.setActive(false);
    route.setActive(true);
  }
  if (old == 1) {
    route.setActive(false);
    placement.setActive(true);
  }
  if (old == 2) {
    total.setActive(true);
    placement.setActive(false);
    page = 0;
  }
}

}  // namespace flow
