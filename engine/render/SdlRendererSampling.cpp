// SdlRenderer: how textures sample. A smoothed picture drawn texel for pixel on whole pixels
// samples every texel at its centre, where linear filtering gives the texel itself; nearest
// sampling gives those very pixels for less work (a software GL shades them about a third
// faster), so such runs of a batch are drawn with it.
#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace tp {

namespace {

// Fewer triangles than this on texel centres stay in the smoothed run around them: a change
// of sampling costs a draw of its own.
constexpr std::size_t kMinNearestRun = 8;

bool whole(float value) { return value == std::floor(value); }

bool powerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

}  // namespace

void SdlRenderer::setSampling(Upload& upload, bool nearest) {
    if (upload.aliased == nearest) return;
    flushQuads();
    SDL_RenderFlush(renderer_);
    SDL_SetTextureScaleMode(upload.handle, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    upload.aliased = nearest;
}

bool SdlRenderer::samplesNearestWhereExact(int blend, const Texture* texture) const {
    if (!exactNearest_ || software_ || !texture || texture->isAliased()) return false;
    // Only there is a texture coordinate of a whole texel exact in floating point.
    if (!powerOfTwo(texture->getPixelsWide()) || !powerOfTwo(texture->getPixelsHigh())) return false;
    // Its state built ahead, so the switch costs no shader build in a frame.
    return usedStates_[static_cast<std::size_t>(stateIndex(blend, Sampled::PowerOfTwoNearest, offWindow()))];
}

bool SdlRenderer::onTexelCentres(const uint32_t* triangle, float texelsWide, float texelsHigh) const {
    float u[3], v[3];
    const SDL_Vertex* corner[3];
    for (int k = 0; k < 3; ++k) {
        corner[k] = &pixelVertices_[triangle[k]];
        u[k] = corner[k]->tex_coord.x * texelsWide;
        v[k] = corner[k]->tex_coord.y * texelsHigh;
        if (!whole(corner[k]->position.x) || !whole(corner[k]->position.y) || !whole(u[k]) || !whole(v[k]))
            return false;
    }
    // u - x (or u + x, mirrored) alike at every corner: then it is alike everywhere inside, so a
    // pixel centre at x + 0.5 samples u + 0.5, a texel's centre; and so for v and y.
    const auto follows = [&](const float* t, float SDL_FPoint::*axis) {
        const float x0 = corner[0]->position.*axis;
        bool along = true, against = true;
        for (int k = 1; k < 3; ++k) {
            const float x = corner[k]->position.*axis;
            along = along && t[k] - x == t[0] - x0;
            against = against && t[k] + x == t[0] + x0;
        }
        return along || against;
    };
    return follows(u, &SDL_FPoint::x) && follows(v, &SDL_FPoint::y);
}

void SdlRenderer::drawSampled(Upload& upload, const Texture& texture, const uint32_t* indices, std::size_t count) {
    const float texelsWide = static_cast<float>(texture.getPixelsWide());
    const float texelsHigh = static_cast<float>(texture.getPixelsHigh());
    const std::size_t triangles = count / 3;
    onCentres_.assign(triangles, 0);
    for (std::size_t t = 0; t < triangles; ++t) onCentres_[t] = onTexelCentres(indices + 3 * t, texelsWide, texelsHigh);
    for (std::size_t t = 0; t < triangles;) {
        std::size_t end = t;
        while (end < triangles && onCentres_[end]) ++end;
        if (end - t < kMinNearestRun) std::fill(onCentres_.begin() + t, onCentres_.begin() + end, 0);
        t = end + 1;
    }
    const uint32_t batchFirst = batchFirstVertex_, batchEnd = batchEndVertex_;
    for (std::size_t t = 0; t < triangles;) {
        std::size_t end = t;
        while (end < triangles && onCentres_[end] == onCentres_[t]) ++end;
        const uint32_t* run = indices + 3 * t;
        const std::size_t runCount = 3 * (end - t);
        if (t > 0 || end < triangles) {
            // Only the run's own vertices go to SDL.
            const auto range = std::minmax_element(run, run + runCount);
            batchFirstVertex_ = *range.first;
            batchEndVertex_ = *range.second + 1;
        }
        setSampling(upload, onCentres_[t] != 0);
        if (onCentres_[t]) counts_.nearestTriangles += static_cast<long>(end - t);
        drawGeometry(upload.handle, run, runCount);
        t = end;
    }
    batchFirstVertex_ = batchFirst;
    batchEndVertex_ = batchEnd;
}

}  // namespace tp
