/*
 * Smooths the frame time and shows its reciprocal, rounded up.
 */
#include "menus/showFPS.h"

#include <cmath>
#include <limits>

#include "platform/format.h"

void showFPS::bind(gf::ClassBinder<showFPS>& b) {
  GF_FIELD(b, fpsText);
  GF_FIELD(b, deltaTime);
}

void showFPS::onUpdate() {
  // Each frame closes a tenth of the gap: 0.020 with a 0.010 frame becomes 0.019, shown as 53.
  average_ += (dt() - average_) * 0.1;
  deltaTime = static_cast<float>(average_);
  const double fps = average_ > 0 ? std::ceil(1.0 / average_) : std::numeric_limits<double>::infinity();
  gf::setText(fpsText, fps <= kMostShown ? gf::formatNumber(static_cast<int>(fps)) : "∞");
}

GF_REGISTER(showFPS, "showFPS");
