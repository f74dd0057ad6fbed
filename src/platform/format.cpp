#include "platform/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace gf {

namespace {
std::string printfForm(const char* fmt, float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, static_cast<double>(v));
  return buf;
}
}  // namespace

std::string formatF0(float v) { return printfForm("%.0f", v); }
std::string formatF2(float v) { return printfForm("%.2f", v); }

std::string formatNumber(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string formatNumber(int v) { return std::to_string(v); }

}  // namespace gf
