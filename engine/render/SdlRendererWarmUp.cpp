// SdlRenderer: every drawing state drawn once, unseen, right after the first frame, so a GL
// driver's first-use shader build never lands in a later frame.
#include "engine/render/SdlRenderer.h"

#include <chrono>

#include <SDL.h>

#include "engine/render/Texture.h"

namespace tp {

namespace {

// The longest the second frame waits for the drawing states warmed after the first (a
// software GL builds each in milliseconds; a disk cache of them makes it less).
constexpr std::chrono::milliseconds kFirstWarmUpLimit{250};

}  // namespace

int SdlRenderer::stateIndex(int sdlBlend, Sampled sampled, bool inTarget) {
    const int blend = sdlBlend == SDL_BLENDMODE_NONE ? 0 : sdlBlend == SDL_BLENDMODE_BLEND ? 1 : 2;
    return (blend * static_cast<int>(Sampled::kCount) + static_cast<int>(sampled)) * 2 + (inTarget ? 1 : 0);
}

SdlRenderer::Sampled SdlRenderer::sampledOf(const Texture* texture) {
    if (!texture) return Sampled::None;
    const auto powerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    const bool pot = powerOfTwo(texture->getPixelsWide()) && powerOfTwo(texture->getPixelsHigh());
    if (texture->isAliased()) return pot ? Sampled::PowerOfTwoNearest : Sampled::OtherNearest;
    return pot ? Sampled::PowerOfTwo : Sampled::Other;
}

void SdlRenderer::warmStatesAfterFirstFrame() {
    // The first frame is on screen (the time to it is start-up's); the next one waits for this,
    // up to a limit, and the next frame's clear wipes what it drew.
    const auto start = std::chrono::steady_clock::now();
    while (warmNextState() && std::chrono::steady_clock::now() - start < kFirstWarmUpLimit) {
    }
}

bool SdlRenderer::warmNextState() {
    struct Step {
        SDL_BlendMode blend;
        Sampled sampled;
        bool inTarget;
    };
    // The likeliest first: what a board, a dialog's curtain and opaque backdrops draw, then
    // glows, pixel-exact tiles (and whole pictures of the window laid as they are), and the
    // same inside a cross-fade's or cut-out's group.
    constexpr SDL_BlendMode kBlend = SDL_BLENDMODE_BLEND, kNone = SDL_BLENDMODE_NONE, kAdd = SDL_BLENDMODE_ADD;
    static const Step kSteps[] = {
        {kBlend, Sampled::None, false},       {kBlend, Sampled::PowerOfTwo, false},
        {kBlend, Sampled::Other, false},      {kNone, Sampled::Other, false},
        {kNone, Sampled::PowerOfTwo, false},  {kAdd, Sampled::PowerOfTwo, false},
        {kAdd, Sampled::Other, false},        {kAdd, Sampled::None, false},
        {kNone, Sampled::None, false},        {kBlend, Sampled::PowerOfTwoNearest, false},
        {kBlend, Sampled::OtherNearest, false}, {kNone, Sampled::OtherNearest, false},
        {kNone, Sampled::PowerOfTwoNearest, false}, {kBlend, Sampled::None, true},
        {kBlend, Sampled::PowerOfTwo, true},  {kBlend, Sampled::Other, true},
        {kNone, Sampled::None, true},         {kNone, Sampled::PowerOfTwo, true},
        {kNone, Sampled::Other, true},        {kAdd, Sampled::PowerOfTwo, true},
        {kAdd, Sampled::Other, true},         {kNone, Sampled::OtherNearest, true},
    };
    constexpr std::size_t kStepCount = sizeof kSteps / sizeof kSteps[0];
    while (nextWarmStep_ < kStepCount &&
           usedStates_[static_cast<std::size_t>(stateIndex(kSteps[nextWarmStep_].blend, kSteps[nextWarmStep_].sampled,
                                                           kSteps[nextWarmStep_].inTarget))])
        ++nextWarmStep_;
    if (nextWarmStep_ >= kStepCount) return false;
    const Step& step = kSteps[nextWarmStep_++];
    usedStates_[static_cast<std::size_t>(stateIndex(step.blend, step.sampled, step.inTarget))] = true;
    if (!warmTextures_[0]) {
        // 4 x 4 and 3 x 3 white: a power-of-two size and another.
        for (int k = 0; k < 2; ++k) {
            const int side = k == 0 ? 4 : 3;
            SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
            if (white) SDL_FillRect(white, nullptr, 0xffffffffu);
            warmTextures_[k] = white ? SDL_CreateTextureFromSurface(renderer_, white) : nullptr;
            if (white) SDL_FreeSurface(white);
        }
        warmTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 1, 1);
    }
    SDL_Texture* texture = nullptr;
    if (step.sampled != Sampled::None) {
        const bool pot = step.sampled == Sampled::PowerOfTwo || step.sampled == Sampled::PowerOfTwoNearest;
        texture = warmTextures_[pot ? 0 : 1];
        if (!texture) return true;
        const bool nearest = step.sampled == Sampled::PowerOfTwoNearest || step.sampled == Sampled::OtherNearest;
        SDL_SetTextureScaleMode(texture, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture, step.blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, step.blend);
    }
    if (step.inTarget && (!warmTarget_ || SDL_SetRenderTarget(renderer_, warmTarget_) != 0)) return true;
    // One pixel's triangle at the corner; in the window the frame's clear follows at once.
    const SDL_Vertex corner[3] = {{{0, 0}, {255, 255, 255, 255}, {0, 0}},
                                  {{1.5f, 0}, {255, 255, 255, 255}, {1, 0}},
                                  {{0, 1.5f}, {255, 255, 255, 255}, {0, 1}}};
    SDL_RenderGeometry(renderer_, texture, corner, 3, nullptr, 0);
    if (step.inTarget) SDL_SetRenderTarget(renderer_, nullptr);
    // A GL driver builds the state's shader when the commands go, here rather than at the next frame.
    SDL_RenderFlush(renderer_);
    ++counts_.statesWarmed;
    return true;
}

}  // namespace tp
