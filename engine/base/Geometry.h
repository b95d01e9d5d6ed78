// Points, sizes, rectangles and 2D affine transforms in design points, y up.
#pragma once

#include <cmath>

namespace tp {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float ax, float ay) : x(ax), y(ay) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Exact, with no tolerance: two positions reached through different float sums can differ in
    // the last bit and compare unequal.
    bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    bool operator!=(Vec2 o) const { return !(*this == o); }
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    bool operator==(Size o) const { return width == o.width && height == o.height; }
    bool operator!=(Size o) const { return !(*this == o); }
};

// The origin is the corner with the smallest x and y, the bottom left with y up. The tests below
// rely on width and height not being negative, as maxX() would otherwise fall below minX().
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    // All four edges count as inside: Rect(0, 0, 10, 10) contains (10, 10), and a point on the
    // border between two adjoining rects is in both.
    bool containsPoint(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    bool intersects(const Rect& o) const {
        // Rules out the four ways of lying apart. The comparisons are strict, so rects that merely
        // touch, such as 0..10 and 10..20 in x with a shared y range, do intersect.
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    Rect unionWith(const Rect& o) const;
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    // The defaults are the identity. (a, b) is where the unit x vector goes, (c, d) where the unit
    // y vector goes and (tx, ty) where the origin lands.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    // this then other: applying the result equals applying this, then other.
    AffineTransform then(const AffineTransform& other) const;
    AffineTransform inverse() const;
    // With a = 2, d = 3, tx = 5, ty = 1 and b = c = 0, the point (4, 1) goes to (13, 4). The
    // offset is always added, so this maps positions; for a direction, subtract the image of the
    // origin.
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Rect applyToRect(const Rect& r) const;
};

constexpr float kPi = 3.14159265358979323846f;
// The standard trigonometric functions take radians; 90 degrees gives about 1.5708.
inline float degreesToRadians(float deg) { return deg * kPi / 180.0f; }

}  // namespace tp
