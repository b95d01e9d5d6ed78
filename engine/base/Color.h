// Colours: 8-bit RGB and RGBA, and float RGBA for blending maths.
#pragma once

#include <cstdint>

namespace tp {

// Holds no alpha, so a Color4B built from it has to be given one. The default is white.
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
    // Alpha counts as well: two fully transparent colours with different r, g or b are unequal.
    bool operator==(Color4B o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(Color4B o) const { return !(*this == o); }
};

// Components 0..1; converts to 8 bits by rounding, clamped.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}
    // Not explicit, so a Color4B can be passed wherever a Color4F is expected. 0 maps to 0 and 255
    // to exactly 1.
    constexpr Color4F(Color4B c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    // Undoes the conversion from Color4B: a byte of 51 becomes 0.2, which scales back to 51.
    Color4B toColor4B() const { return {to8(r), to8(g), to8(b), to8(a)}; }

private:
    static constexpr uint8_t to8(float v) {
        // The ends are handled first because casting a float beyond the range of uint8_t is
        // undefined. Adding 0.5 makes the truncating cast round: 0.5 gives 127.5 + 0.5 = 128.
        return v <= 0 ? 0 : v >= 1 ? 255 : static_cast<uint8_t>(v * 255.0f + 0.5f);
    }
};

}  // namespace tp
