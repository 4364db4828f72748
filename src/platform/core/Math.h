/*
 * Supplies the arithmetic for positions, colours, boxes and transforms as small types copied by
 * value. Mat2D ties them together: TRS builds a matrix, the product chains two of them, Apply
 * carries a point through and Inverse leads back. Equality compares floats exactly, so results
 * reached by different calculations may differ in the last digits. The interpolation functions
 * don't limit `t`; use Clamp01 first where overshoot is unwanted.
 */
#pragma once
// Small value types shared by the whole program: vectors, colours, rectangles
// and the 2D affine matrix used for transforms.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
  // Multiplies axis by axis, unlike operator*, which scales both axes by one number.
  static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
  // A `t` outside 0 to 1 extrapolates: from (0, 0) to (10, 0), 1.5 gives (15, 0).
  static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Explicit, so a Vec2 never turns into a Vec3 unnoticed.
  constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  static constexpr Vec3 One() { return {1, 1, 1}; }
  static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
};

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vec4() = default;
  constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vec4&) const = default;
};

struct Color {
  // The default is opaque white, which leaves another colour unchanged when multiplied with it.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Alpha is multiplied too: two colours at half alpha give a quarter. Results are not clamped.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Lerp(Color a, Color b, float t) {
    // Each channel moves on its own and alpha is not weighted in, so halfway from White to Clear
    // is grey at half alpha, not white.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  }
  // 0xRRGGBB or 0xRRGGBBAA helpers for authoring palettes in code.
  static constexpr Color Hex(uint32_t rgb, float alpha = 1) {
    // Only the low 24 bits are read and alpha comes from the second argument. 0xFFD23F splits into
    // 255, 210 and 63, each divided by 255.
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
  }
};

// Axis-aligned rectangle, origin at its bottom-left corner (y grows upwards).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
  constexpr Vec2 size() const { return {width, height}; }
  // All four edges count as inside, so a point on the border shared by two rectangles is in both.
  // A negative width or height contains nothing.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;

  // The upright rectangle around a non-empty set of points (anything with x and y).
  template <class Points>
  static constexpr Rect Around(const Points& points) {
    // The first point seeds the bounds, so the origin isn't drawn in by accident; this is also why
    // the set must not be empty. Points (2, 5) and (-1, 3) give x -1, y 3, width 3, height 2.
    auto it = std::begin(points);
    float x0 = it->x, x1 = it->x, y0 = it->y, y1 = it->y;
    for (; it != std::end(points); ++it) {
      x0 = it->x < x0 ? it->x : x0;
      x1 = it->x > x1 ? it->x : x1;
      y0 = it->y < y0 ? it->y : y0;
      y1 = it->y > y1 ? it->y : y1;
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

// 2D affine transform: [a c tx; b d ty; 0 0 1].
struct Mat2D {
  // The defaults form the identity, which leaves points where they are.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  // Scales first, then rotates, then translates. With t (10, 0), 90 degrees and s (2, 1), the
  // point (1, 0) goes to (2, 0), then (0, 2), then (10, 2). Positive angles turn counterclockwise
  // when y grows upwards.
  static Mat2D TRS(Vec2 t, float degrees, Vec2 s) {
    const float r = degrees * 3.14159265358979f / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  // The right-hand matrix acts first: (A * B).Apply(p) equals A.Apply(B.Apply(p)) up to rounding.
  // For nested objects the parent therefore stands on the left; swapping the two changes the
  // result.
  Mat2D operator*(const Mat2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, as suits directions and offsets, which have no position.
  Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Mat2D Inverse() const {
    const float det = a * d - b * c;
    // A matrix flattened by a zero scale has no inverse; the identity is returned instead, so
    // callers that need to know must test for this themselves.
    if (det == 0) return {};
    const float id = 1.0f / det;
    // The last two terms undo the translation after the linear part is inverted. For scale 2 and
    // tx 10, det is 4, the new scale is 2 / 4 = 0.5 and the new tx is -20 / 4 = -5, so 20 maps
    // back to 5.
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
  // Rotation angle in degrees and the scale lengths along the two axes.
  float RotationDegrees() const { return std::atan2(b, a) * 180.0f / 3.14159265358979f; }
  // Lengths carry no sign: an unrotated scale of (-2, 1) reads as 2 and 1, and the flip shows up
  // as a half turn in RotationDegrees.
  Vec2 ScaleLengths() const { return {std::sqrt(a * a + b * b), std::sqrt(c * c + d * d)}; }
};

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// Lands exactly on the target instead of passing it: from 0 to 10 in steps of 3 the values are 3,
// 6, 9, 10. `maxDelta` must not be negative, or the value moves away.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
