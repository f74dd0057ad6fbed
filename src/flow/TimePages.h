#pragma once
#include <cstdint>

#include "platform/value.h"

namespace flow {

// The results' three time pages, shown in turn by their arrow: total (page 0),
// route (1), placement (2), then total again. `page` is the page shown.
void nextTimePage(std::int32_t& page, const gf::ObjRef& total, const gf::ObjRef& route, const gf::ObjRef& placement);

}  // namespace flow
