/*
 * Finds how many leading triangles of a frame match the frames before and plans which kept
 * pictures to draw, extend or lay in their place. Each call to plan reads the list into comparable
 * keys with a running area, ages the keys against the last frame's, then tests whether the top or
 * the base still matches the start of the list. The kept key lists record what each picture holds
 * once the returned plan is carried out, so a caller that could not do so has to call forget.
 * Since ages build up from one call to the next, plan expects one call per frame.
 */
#include "engine/render/StillPrefix.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace tp {

namespace {

// Rasterizers snap vertices to a sub-pixel grid; 1/256 of a pixel is as fine as any.
constexpr float kSnap = 1.0f / 256;

// Whether the edge from a to b runs along a row through pixel centres (y = k + 0.5).
bool rowEdgeThroughCentres(const SDL_FPoint& a, const SDL_FPoint& b) {
    // The ends lie within a snap step of each other here, so the height of one stands for both.
    // With y = 10.5 the fraction is 0.5 and the edge counts; with y = 10.25 it does not.
    if (std::fabs(a.y - b.y) > kSnap) return false;
    const float fraction = a.y - std::floor(a.y);
    return std::fabs(fraction - 0.5f) <= kSnap;
}

uint32_t packColor(const SDL_Color& c) {
    return static_cast<uint32_t>(c.r) | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16 |
           static_cast<uint32_t>(c.a) << 24;
}

}  // namespace

// Stops at the first command that is not triangles or the first triangle with a risky edge,
// keeping the keys gathered so far: a picture can only stand for an unbroken run from the start of
// the list.
void StillPrefix::readLeading(const DrawList& list, const SDL_Vertex* pixelVertices) {
    current_.clear();
    area_.clear();
    double area = 0;
    const std::vector<uint32_t>& indices = list.indices();
    for (const DrawCommand& command : list.commands()) {
        if (command.kind != DrawCommand::Kind::Triangles) return;
        Key key;
        std::memset(&key, 0, sizeof key);  // the padding compares too
        // Serials start at 1, so 0 is free to mean no texture.
        key.texture = command.texture ? command.texture->serial() : 0;
        key.version = command.texture ? command.texture->version() : 0;
        key.aliased = command.texture && command.texture->isAliased();
        key.blend = static_cast<uint8_t>(command.blend);
        for (std::size_t i = 0; i + 3 <= command.indexCount; i += 3) {
            const SDL_Vertex* corner[3];
            for (int k = 0; k < 3; ++k) corner[k] = &pixelVertices[indices[command.firstIndex + i + k]];
            if (rowEdgeThroughCentres(corner[0]->position, corner[1]->position) ||
                rowEdgeThroughCentres(corner[1]->position, corner[2]->position) ||
                rowEdgeThroughCentres(corner[2]->position, corner[0]->position))
                return;
            for (int k = 0; k < 3; ++k) {
                key.v[k][0] = corner[k]->position.x;
                key.v[k][1] = corner[k]->position.y;
                key.v[k][2] = corner[k]->tex_coord.x;
                key.v[k][3] = corner[k]->tex_coord.y;
                key.color[k] = packColor(corner[k]->color);
            }
            const float ax = key.v[1][0] - key.v[0][0], ay = key.v[1][1] - key.v[0][1];
            const float bx = key.v[2][0] - key.v[0][0], by = key.v[2][1] - key.v[0][1];
            // Half the cross product, made positive so that either winding counts. Overlapping
            // triangles add up, because each is shaded in turn.
            area += std::fabs(ax * by - ay * bx) / 2;
            current_.push_back(key);
            area_.push_back(area);
        }
    }
}

// Compares raw bytes, which is why the padding has to be zeroed when a key is made.
std::size_t StillPrefix::commonRun(const std::vector<Key>& a, const std::vector<Key>& b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    std::size_t i = 0;
    while (i < n && std::memcmp(&a[i], &b[i], sizeof(Key)) == 0) ++i;
    return i;
}

// Ages never rise along the list, as a frame adds one to a leading run and sets the rest to 0, so
// the first younger triangle ends the search.
std::size_t StillPrefix::runOfAge(unsigned frames) const {
    std::size_t run = 0;
    while (run < age_.size() && age_[run] >= frames) ++run;
    return run;
}

StillPrefix::Plan StillPrefix::plan(const DrawList& list, const SDL_Vertex* pixelVertices, Color4B clear, int width,
                                    int height) {
    // The pictures have the clear colour and window size drawn into them, so a change of either
    // makes both useless.
    if (clear.r != clear_.r || clear.g != clear_.g || clear.b != clear_.b || clear.a != clear_.a || width != width_ ||
        height != height_) {
        forget();
        clear_ = clear;
        width_ = width;
        height_ = height;
    }
    readLeading(list, pixelVertices);
    // Ages: one more frame for what the last frame drew alike, a new start for the rest.
    const std::size_t alike = commonRun(current_, last_);
    age_.resize(current_.size());
    for (std::size_t i = 0; i < age_.size(); ++i) age_[i] = i < alike ? age_[i] + 1 : 0;
    last_.swap(current_);  // current_ is last_ from here on
    const std::vector<Key>& now = last_;

    const double screen = static_cast<double>(width) * height;
    const std::size_t steady = runOfAge(kSteadyFrames);
    // A picture is usable only if all its triangles still lead the frame; one changed key inside
    // it rules it out whole.
    const bool holdsTop = !top_.empty() && commonRun(now, top_) == top_.size();
    const bool holdsBase = !base_.empty() && commonRun(now, base_) == base_.size();
    const auto grows = [&](std::size_t from) {
        // In a 1000 x 800 window the steady triangles past `from` must cover at least 50000
        // pixels.
        return steady > from && areaOf(steady) - areaOf(from) >= kGrowthScreens * screen;
    };
    const auto keep = [&](std::vector<Key>& picture, std::size_t triangles) {
        picture.assign(now.begin(), now.begin() + static_cast<std::ptrdiff_t>(triangles));
    };
    Plan plan;
    if (holdsTop) {
        plan.fromPicture = top_.size();
        if (grows(top_.size())) {
            plan.drawTop = true;
            plan.topFrom = top_.size();
            plan.fromPicture = steady;
            keep(top_, steady);
        }
        return plan;
    }
    top_.clear();
    if (!holdsBase) {
        base_.clear();
        // Lasting triangles are also steady ones, so this run is no longer than `steady`.
        const std::size_t lasting = runOfAge(kLastingFrames);
        if (areaOf(lasting) >= kWorthScreens * screen) {
            plan.drawBase = true;
            plan.baseTriangles = lasting;
            keep(base_, lasting);
        } else if (areaOf(steady) >= kWorthScreens * screen) {
            // Nothing lasting yet: the top alone, from the clear.
            plan.drawTop = true;
            plan.topStart = Plan::Start::FromClear;
            plan.fromPicture = steady;
            keep(top_, steady);
            return plan;
        } else {
            return plan;
        }
    }
    // Reached with a base that still matches or one this plan has just asked for; either may get a
    // top over it in the same frame.
    plan.layBase = true;
    plan.fromPicture = base_.size();
    if (grows(base_.size())) {
        plan.layBase = false;
        plan.drawTop = true;
        plan.topStart = Plan::Start::FromBase;
        plan.topFrom = base_.size();
        plan.fromPicture = steady;
        keep(top_, steady);
    }
    return plan;
}

void StillPrefix::forget() {
    base_.clear();
    top_.clear();
    last_.clear();
    age_.clear();
}

}  // namespace tp
