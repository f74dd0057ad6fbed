#include "flow/countdown.h"

#include "platform/format.h"

namespace flow {

void Countdown::show(const gf::CompRef<gf::Text>& clock, float left, float yellowAt, float redAt) {
  // The frame that runs out leaves the countdown a little below 0, which
  // would read " -0".
  gf::setText(clock, " " + gf::formatF0(left > 0 ? left : 0.0f));
  if (left <= yellowAt) {
    gf::setTextColor(clock, kYellow);
    if (left <= redAt) gf::setTextColor(clock, kRed);
  }
}

}  // namespace flow
