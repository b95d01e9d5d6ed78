/*
 * Draws the same quads along two routes of SoftwareQuads and requires equal pixels: four at a time
 * against one at a time, one band of rows against several, and a source with a serial against one
 * without. One more test checks fixed colours after a source is painted again. The comparisons use
 * noise from fixed seeds, and both targets start as copies of one background, so a difference can
 * only come from the route. The vector switch is static and the band count belongs to a shared
 * instance, so a test that changes either must set it back for the tests that follow.
 */
#include "engine/render/SoftwareQuads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/RowBands.h"

using namespace tp;

namespace {

// Owns one SDL surface for its lifetime. Copying is deleted because two owners would free the same
// surface twice.
struct Surface {
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    explicit Surface(int w, int h) : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)) {}
    ~Surface() { SDL_FreeSurface(s); }
    // The pitch counts bytes and may exceed four times the width, so the step to row y is made on
    // a byte pointer before the cast to whole pixels.
    uint32_t* row(int y) const { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch); }
    SDL_Surface* s;
};

// Pixels of every kind the blend treats apart: clear, opaque and in between, in runs and alone.
void fillNoise(const Surface& surface, std::mt19937& random) {
    // Without arguments the distribution covers all 32-bit values, so colour and alpha bytes are
    // both random.
    std::uniform_int_distribution<uint32_t> any;
    for (int y = 0; y < surface.s->h; ++y) {
        for (int x = 0; x < surface.s->w; ++x) {
            uint32_t p = any(random);
            // Gives runs of three pixels that shift with each row. In row 0, x 0 to 2 is clear, 3
            // to 5 opaque, 6 to 11 keeps its random alpha, and 12 starts again with clear; row 1
            // starts with opaque.
            const int kind = static_cast<int>((x / 3 + y) % 4);
            // Only the top byte, alpha on a little-endian machine, is cleared. The random colour
            // stays beneath it, so a blend that let the colour of clear texels through would show.
            if (kind == 0) p &= 0x00ffffffu;
            if (kind == 1) p |= 0xff000000u;
            surface.row(y)[x] = p;
        }
    }
}

// Where a quad takes its texels from and where it lands.
struct Placement {
    // Names the case in failure messages.
    const char* what;
    // The source is given by its two edges in texels, the target by a corner and a size in pixels.
    // The tables below fill these by position, so the order of the fields matters.
    float srcX0, srcY0, srcX1, srcY1, dstX, dstY, dstW, dstH;
    bool flipX, flipY, nearest;
};

// Sets no serial or version: those keep their defaults, and a test that needs the source to be
// known sets the serial afterwards.
SoftwareQuad quadOf(const Surface& source, const Placement& c, Color4B tint, BlendMode blend) {
    SoftwareQuad quad;
    quad.source = source.s;
    quad.srcX0 = c.srcX0, quad.srcY0 = c.srcY0, quad.srcX1 = c.srcX1, quad.srcY1 = c.srcY1;
    quad.dstX = c.dstX, quad.dstY = c.dstY, quad.dstW = c.dstW, quad.dstH = c.dstH;
    quad.flipX = c.flipX, quad.flipY = c.flipY, quad.nearest = c.nearest;
    quad.tint = tint;
    quad.blend = blend;
    return quad;
}

// The same quad drawn four pixels at a time and one at a time must leave the same bytes.
void expectSamePixels(const Surface& source, const Surface& background, const SoftwareQuad& quad,
                      const int clip[4], const std::string& what) {
    Surface wide(background.s->w, background.s->h), narrow(background.s->w, background.s->h);
    // One copy of the whole block is enough because the surfaces share width, height and format,
    // and so the pitch.
    std::memcpy(wide.s->pixels, background.s->pixels, static_cast<std::size_t>(background.s->pitch * background.s->h));
    std::memcpy(narrow.s->pixels, background.s->pixels, static_cast<std::size_t>(background.s->pitch * background.s->h));
    // One drawer serves both routes; only the static switch changes between the two draws.
    SoftwareQuads quads;
    SoftwareQuads::setVectors(true);
    quads.draw(wide.s, clip, quad);
    SoftwareQuads::setVectors(false);
    quads.draw(narrow.s, clip, quad);
    // Vectors are left on, for the draws of later tests.
    SoftwareQuads::setVectors(true);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < background.s->h; ++y) {
        for (int x = 0; x < background.s->w; ++x) {
            // The count goes up only when the pixels differ, and its old value is 0 just once, so
            // the first difference in reading order is the one reported.
            if (wide.row(y)[x] != narrow.row(y)[x] && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    EXPECT_EQ(differing, 0) << what << ": first at (" << firstX << ", " << firstY << ") "
                            << std::hex << wide.row(std::max(firstY, 0))[std::max(firstX, 0)] << " against "
                            << narrow.row(std::max(firstY, 0))[std::max(firstX, 0)];
}

}  // namespace

// Runs 8 placements with 5 tints and 3 blends, each over the whole target and again clipped: 240
// comparisons.
TEST(SoftwareQuadsTest, FourPixelsAtOnceGiveTheSamePixelsAsOneAtATime) {
    std::mt19937 random(16);
    // The source is 41 pixels wide, ten groups of four and one over, so a 1:1 quad cannot be made
    // of full groups alone.
    Surface source(41, 29), background(96, 80);
    fillNoise(source, random);
    fillNoise(background, random);
    const int whole[4] = {0, 0, 96, 80};
    // The sizes set the scale. The second case takes 39 - 2 = 37 by 27 - 3 = 24 texels onto 37 by
    // 24 pixels, so only its position is fractional; the third stretches 41 to 49.2, which is 1.2
    // times. The last spans -13.7 to 116.3 across and -9.2 to 100.8 down, past all four edges of
    // the 96 by 80 target.
    const Placement cases[] = {
        {"1:1", 0, 0, 41, 29, 5, 7, 41, 29, false, false, false},
        {"1:1 at a fraction, flipped", 2, 3, 39, 27, 10.4f, 3.6f, 37, 24, true, true, false},
        {"grown by 1.2", 0, 0, 41, 29, 3.3f, 2.2f, 49.2f, 34.8f, false, false, false},
        {"grown, flipped across", 1, 1, 40, 28, 0, 0, 61, 50, true, false, false},
        {"shrunk", 0, 0, 41, 29, 20.5f, 30.5f, 23, 17, false, true, false},
        {"grown, aliased", 0, 0, 41, 29, 1, 1, 90, 70, false, false, true},
        {"a part of the picture", 7.5f, 4.25f, 30.5f, 20, 40, 40, 50, 33, false, false, false},
        {"hanging over the edges", 0, 0, 41, 29, -13.7f, -9.2f, 130, 110, false, false, false},
    };
    // Covers white at full, half and zero alpha, then a colour at full alpha and one in between.
    const Color4B tints[] = {{255, 255, 255, 255}, {255, 255, 255, 128}, {255, 255, 255, 0}, {200, 90, 255, 255},
                             {13, 240, 77, 201}};
    const BlendMode blends[] = {BlendMode::Normal, BlendMode::Additive, BlendMode::Replace};
    for (const Placement& c : cases) {
        for (const Color4B& tint : tints) {
            for (BlendMode blend : blends) {
                SoftwareQuad quad = quadOf(source, c, tint, blend);
                const std::string what = std::string(c.what) + ", tint " + std::to_string(tint.r) + "/" +
                                         std::to_string(tint.g) + "/" + std::to_string(tint.b) + "/" +
                                         std::to_string(tint.a) + ", blend " + std::to_string(static_cast<int>(blend));
                expectSamePixels(source, background, quad, whole, what);
                const int clip[4] = {17, 9, 31, 45};  // the clip's edges fall inside groups of four
                expectSamePixels(source, background, quad, clip, what + ", clipped");
            }
        }
    }
}

// A frame's quads drawn in bands of rows side by side leave the same bytes as drawn by one
// thread: overlapping quads keep their order in every band, and the clips still hold.
TEST(SoftwareQuadsTest, BandsOfRowsDrawnSideBySideGiveTheSamePixelsAsOneThread) {
    std::mt19937 random(1136);
    Surface source(70, 76), background(160, 420);
    fillNoise(source, random);
    fillNoise(background, random);
    // Positions from -30 and sizes up to 120 let quads hang over the edges of the 160 by 420
    // picture and overlap each other.
    std::uniform_real_distribution<float> along(-30, 150), down(-30, 400), size(20, 120), part(0, 20);
    std::vector<SoftwareQuad> quads;
    for (int i = 0; i < 80; ++i) {
        SoftwareQuad quad;
        quad.source = source.s;
        quad.srcX0 = part(random), quad.srcY0 = part(random);
        // With up to 20 texels cut from each side, the source part stays at least 30 wide and 36
        // high, so it is never empty or reversed.
        quad.srcX1 = 70 - part(random), quad.srcY1 = 76 - part(random);
        quad.dstX = along(random), quad.dstY = down(random), quad.dstW = size(random), quad.dstH = size(random);
        // Steps of 3, 5 and 7 mix the flips and the sampling: quad 15 is flipped both ways, and
        // quad 21 is flipped across and drawn nearest.
        quad.flipX = i % 3 == 0, quad.flipY = i % 5 == 0, quad.nearest = i % 7 == 0;
        // With i up to 79 the casts lose nothing: red falls from 255 to 176, blue climbs to 237
        // and alpha to 199. Alphas of 120 to 199 make the order of overlapping quads matter.
        quad.tint = Color4B{static_cast<uint8_t>(255 - i), 255, static_cast<uint8_t>(i * 3), static_cast<uint8_t>(120 + i)};
        quad.blend = i % 4 == 0 ? BlendMode::Additive : BlendMode::Normal;
        quads.push_back(quad);
    }
    auto drawAll = [&](int bands) {
        auto* picture = new Surface(background.s->w, background.s->h);
        std::memcpy(picture->s->pixels, background.s->pixels, static_cast<std::size_t>(background.s->pitch * background.s->h));
        // The count is set before the drawer is made and holds until the next call changes it, so
        // the caller has to restore it.
        RowBands::getInstance()->setCount(bands);
        SoftwareQuads drawer;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            // Odd quads get a smaller clip than even ones, so neighbours in the queue differ in
            // their clip.
            const int clip[4] = {i % 2 ? 10 : 0, i % 2 ? 33 : 0, i % 2 ? 97 : 160, i % 2 ? 301 : 420};
            drawer.queue(picture->s, clip, quads[i]);
        }
        // The queue is flushed before the picture is returned, as the comparison reads its pixels
        // directly.
        drawer.flush();
        return std::unique_ptr<Surface>(picture);
    };
    const int saved = RowBands::getInstance()->count();
    // The single-band picture is the reference for the other counts.
    const std::unique_ptr<Surface> one = drawAll(1);
    for (int bands : {2, 3, 4, 7}) {
        const std::unique_ptr<Surface> many = drawAll(bands);
        int differing = 0;
        for (int y = 0; y < background.s->h; ++y)
            for (int x = 0; x < background.s->w; ++x) differing += one->row(y)[x] != many->row(y)[x];
        EXPECT_EQ(differing, 0) << bands << " bands";
    }
    RowBands::getInstance()->setCount(saved);
    // The quads drew something: the frame is not the background it started from.
    EXPECT_NE(std::memcmp(one->s->pixels, background.s->pixels, static_cast<std::size_t>(background.s->pitch * background.s->h)), 0);
}

namespace {

// The same quad drawn with its texture known (clear edges skipped) and unknown (every pixel
// blended) must leave the same bytes.
int pixelsThatDifferWhenKnown(const Surface& background, SoftwareQuad quad, const int clip[4]) {
    Surface known(background.s->w, background.s->h), unknown(background.s->w, background.s->h);
    const auto bytes = static_cast<std::size_t>(background.s->pitch * background.s->h);
    std::memcpy(known.s->pixels, background.s->pixels, bytes);
    std::memcpy(unknown.s->pixels, background.s->pixels, bytes);
    SoftwareQuads quads;
    quads.draw(known.s, clip, quad);
    quad.sourceSerial = 0;
    quads.draw(unknown.s, clip, quad);
    int differing = 0;
    for (int y = 0; y < background.s->h; ++y)
        for (int x = 0; x < background.s->w; ++x) differing += known.row(y)[x] != unknown.row(y)[x];
    return differing;
}

}  // namespace

// The loop below clears a rim around the noise, so only columns 9 to 29 and rows 6 to 21 can still
// show, with one more clear texel inside at (20, 12). Each quad is compared with vectors on and
// off, unclipped and clipped.
TEST(SoftwareQuadsTest, ClearEdgesOfAPictureAreSkippedWithTheSamePixels) {
    std::mt19937 random(73);
    Surface source(41, 29), background(96, 80);
    fillNoise(source, random);
    fillNoise(background, random);
    // Clear texels keep colour bytes of their own: a blend must ignore them however they are mixed.
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 41; ++x)
            if (x < 9 || x >= 30 || y < 6 || y >= 22 || (x == 20 && y == 12)) source.row(y)[x] &= 0x00ffffffu;
    const int whole[4] = {0, 0, 96, 80};
    const int clip[4] = {17, 9, 31, 45};
    // The rim case reads texel columns 0 to 7 while columns 0 to 8 are clear, so even smoothed
    // sampling at its right edge meets no visible texel.
    const Placement cases[] = {
        {"1:1", 0, 0, 41, 29, 5, 7, 41, 29, false, false, false},
        {"grown at a fraction", 0, 0, 41, 29, 3.3f, 2.2f, 49.2f, 34.8f, false, false, false},
        {"grown, flipped both ways", 0, 0, 41, 29, 1.7f, 0.4f, 77, 61, true, true, false},
        {"shrunk", 0, 0, 41, 29, 20.5f, 30.5f, 23, 17, false, true, false},
        {"shrunk hard, aliased", 0, 0, 41, 29, 40, 40, 9, 7, false, false, true},
        {"starting inside the clear rim", 7.5f, 4.25f, 33.5f, 25, 40, 40, 50, 33, true, false, false},
        {"only the clear rim", 0, 0, 8, 29, 10, 10, 30, 60, false, false, false},
        {"hanging over the edges", 0, 0, 41, 29, -13.7f, -9.2f, 130, 110, false, false, false},
    };
    const Color4B tints[] = {{255, 255, 255, 255}, {255, 255, 255, 77}, {200, 90, 255, 201}};
    for (const Placement& c : cases) {
        for (const Color4B& tint : tints) {
            for (BlendMode blend : {BlendMode::Normal, BlendMode::Additive, BlendMode::Replace}) {
                SoftwareQuad quad = quadOf(source, c, tint, blend);
                // Any serial but 0 will do. One value can serve all the quads because the source
                // is not painted again during the test.
                quad.sourceSerial = 7;
                SCOPED_TRACE(std::string(c.what) + ", alpha " + std::to_string(tint.a) + ", blend " +
                             std::to_string(static_cast<int>(blend)));
                for (bool vectors : {true, false}) {
                    SoftwareQuads::setVectors(vectors);
                    EXPECT_EQ(pixelsThatDifferWhenKnown(background, quad, whole), 0) << "vectors " << vectors;
                    EXPECT_EQ(pixelsThatDifferWhenKnown(background, quad, clip), 0) << "vectors " << vectors;
                }
                SoftwareQuads::setVectors(true);
            }
        }
    }
}

// What is clear is kept per texture version: a picture painted again where it was clear shows
// the new pixels once its version moves on.
TEST(SoftwareQuadsTest, APicturePaintedAgainShowsWhereItWasClear) {
    // SDL hands out new surfaces filled with zeros, so the target starts clear and a pixel of 0
    // after the first draw means nothing showed there.
    Surface source(20, 20), target(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) source.row(y)[x] = x < 10 ? 0u : 0xff0000ffu;  // left half clear, right red
    SoftwareQuad quad;
    quad.source = source.s;
    quad.srcX1 = 20, quad.srcY1 = 20;
    // Twenty texels over 40 pixels doubles the picture, so target pixel (2, 10) samples near
    // column 1, row 5, well inside the left half.
    quad.dstW = 40, quad.dstH = 40;  // grown, so the quad is not cut before it comes here
    quad.sourceSerial = 5;
    const int clip[4] = {0, 0, 20, 20};
    // The same drawer has to make both draws: what it learned of the source in the first must not
    // hide the new paint in the second.
    SoftwareQuads quads;
    quads.draw(target.s, clip, quad);
    EXPECT_EQ(target.row(10)[2], 0u);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x) source.row(y)[x] = 0xff00ff00u;  // green where it was clear
    // The serial stays 5, so the version alone tells the drawer that the pixels have changed.
    quad.sourceVersion = 1;
    quads.draw(target.s, clip, quad);
    // The texels around the sampled point are all the same green, so smoothing leaves the value
    // exact.
    EXPECT_EQ(target.row(10)[2], 0xff00ff00u);
}
