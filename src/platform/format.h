#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gf {

// The three number-to-text forms the game shows.
std::string formatF0(float v);       // as printf "%.0f"
std::string formatF2(float v);       // as printf "%.2f"
std::string formatNumber(float v);   // shortest text that reads back to the same float
std::string formatNumber(int v);

// The shortest text that reads back to the same finite float, exactly as
// std::to_chars writes it, made of printf and strtof: formatNumber where the
// standard library has no floating-point to_chars (the browser build).
std::string shortestFloatText(float v);
// The whole of `s` read as std::from_chars reads a double, when it is finite
// (strtod where the standard library has no floating-point from_chars).
std::optional<double> readDouble(std::string_view s);

// Numbers as scripts and command lines write them, read strictly: no blank,
// no '+' in front, no hexadecimal, no "inf" or "nan". Nothing when the text
// is not one.
std::optional<std::uint64_t> parseWhole(std::string_view s);  // decimal digits only
std::optional<double> parseDecimal(std::string_view s);       // [-]digits[.digits][e[+|-]digits], finite

}  // namespace gf
