/*
 * Small value types for points, colours and rectangles, passed and compared by value. Equality is
 * exact on each float, so results that differ only by rounding are unequal.
 */
#pragma once
#include <cmath>

namespace gf {

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  // Enough to compare lengths, without the square root.
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
};

inline float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(Color, Color) = default;
};

// Axis-aligned rectangle on the UI canvas, in reference pixels, y down.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // All four edges count as inside, so neighbours sharing an edge both contain its points.
  bool contains(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
  float centerX() const { return x + w / 2; }
  float centerY() const { return y + h / 2; }
};

}  // namespace gf
