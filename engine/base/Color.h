// Colours: 8-bit RGB and RGBA, and float RGBA for blending maths.
#pragma once

#include <cstdint>

namespace tp {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t ar, uint8_t ag, uint8_t ab) : r(ar), g(ag), b(ab) {}
    bool operator==(Color3B o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(Color3B o) const { return !(*this == o); }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t ar, uint8_t ag, uint8_t ab, uint8_t aa) : r(ar), g(ag), b(ab), a(aa) {}
    constexpr Color4B(Color3B c, uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
    bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(Color4B o) const { return !(*this == o); }
};

}  // namespace tp
