#pragma once
#include <string>

namespace gf {

// The three number-to-text forms the game shows.
std::string formatF0(float v);       // as printf "%.0f"
std::string formatF2(float v);       // as printf "%.2f"
std::string formatNumber(float v);   // shortest text that reads back to the same float
std::string formatNumber(int v);

}  // namespace gf
