// A saved PNG read back for pixel checks, addressed in design points (y up).
#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    explicit Picture(const std::string& path) {
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool loaded() const { return surface_ != nullptr; }
    // A design point of a picture the size of the design area.
    Rgb at(tp::Vec2 p) const {
        const int x = static_cast<int>(p.x), y = surface_->h - 1 - static_cast<int>(p.y);
        const auto* px = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {px[0], px[1], px[2]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};
