// Opaque pictures drawn without blending, and the window's warm-up of drawing
// states: the pixels never change, only how they are made.
#include "engine/render/SdlRenderer.h"

#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/render/PackedPixels.h"
#include "engine/render/RenderTest.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>  // the GL driver's memory, unloaded with SDL's video
#endif

using namespace tp;

namespace {

constexpr Rgba kOpaqueRed{200, 30, 20, 255};
constexpr Rgba kHalfGreen{20, 220, 40, 128};

SDL_Surface* filled(int width, int height, Rgba colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, static_cast<Uint8>(colour.r), static_cast<Uint8>(colour.g),
                             static_cast<Uint8>(colour.b), static_cast<Uint8>(colour.a)));
    return s;
}

void setPixel(SDL_Surface* s, int x, int y, Rgba c) {
    auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b);
    p[3] = static_cast<uint8_t>(c.a);
}

// A quad of `texture` over the design rectangle, tinted `tint`; `turn` rotates it a little
// about its centre, so it is drawn as triangles (a window) or a rotated copy (software).
void addPicture(DrawList& list, const Texture* texture, const Rect& r, Color4B tint, BlendMode blend = BlendMode::Normal,
                bool turn = false) {
    Vec2 corner[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.maxX(), r.maxY()}, {r.minX(), r.maxY()}};
    if (turn) {
        const float cx = r.midX(), cy = r.midY(), c = 0.96f, s = 0.28f;
        for (Vec2& p : corner) p = Vec2(cx + (p.x - cx) * c - (p.y - cy) * s, cy + (p.x - cx) * s + (p.y - cy) * c);
    }
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Vertex v[4];
    for (int k = 0; k < 4; ++k) v[k] = Vertex{corner[k], tint, texture->toDrawnTexCoord(uv[k])};
    list.addQuad(texture, v, blend);
}

// The pictures of the scene below: an opaque backdrop, one with a single transparent pixel,
// a half-transparent one, and regions of an opaque atlas and of one that is not.
struct Pictures {
    Texture* backdrop = Texture::createWithSurface(filled(64, 64, kOpaqueRed));
    Texture* onePixelClear = nullptr;
    Texture* half = Texture::createWithSurface(filled(8, 8, kHalfGreen));
    Texture* opaqueAtlas = Texture::createWithSurface(filled(16, 16, {10, 40, 250, 255}));
    Texture* mixedAtlas = nullptr;
    Texture* opaqueRegion = nullptr;
    Texture* mixedRegion = nullptr;
    Pictures() {
        SDL_Surface* s = filled(8, 8, {250, 250, 10, 255});
        setPixel(s, 7, 7, {250, 250, 10, 0});
        onePixelClear = Texture::createWithSurface(s);
        SDL_Surface* m = filled(16, 16, {240, 120, 0, 255});
        setPixel(m, 15, 15, {0, 0, 0, 0});  // outside the region taken from it
        mixedAtlas = Texture::createWithSurface(m);
        opaqueRegion = Texture::createRegion(opaqueAtlas, Rect(4, 4, 8, 8));
        mixedRegion = Texture::createRegion(mixedAtlas, Rect(0, 0, 8, 8));
    }
};

// Every batch of it but the first, drawn as it is asked, must look the same without blending.
DrawList scene(const Pictures& p) {
    DrawList list;
    addPicture(list, p.backdrop, Rect(0, 0, 64, 64), Color4B(255, 255, 255, 255));  // opaque: no blend
    addPicture(list, p.onePixelClear, Rect(4, 4, 24, 24), Color4B(255, 255, 255, 255));
    addPicture(list, p.half, Rect(20, 20, 24, 24), Color4B(255, 255, 255, 255));
    // No blend, in the same batch: turned (triangles, or a rotated copy in software) and straight.
    addPicture(list, p.opaqueRegion, Rect(36, 4, 24, 24), Color4B(90, 200, 255, 255), BlendMode::Normal, true);
    addPicture(list, p.opaqueRegion, Rect(46, 20, 14, 10), Color4B(255, 120, 40, 255));
    addPicture(list, p.mixedRegion, Rect(36, 36, 24, 24), Color4B(255, 255, 255, 255));
    addPicture(list, p.opaqueAtlas, Rect(4, 36, 24, 24), Color4B(255, 255, 255, 160));  // a faded tint blends
    addPicture(list, p.backdrop, Rect(10, 10, 12, 12), Color4B(255, 255, 255, 255), BlendMode::Additive);
    return list;
}
constexpr long kNoBlendBatches = 2;

// The whole picture of the last frame, before it is shown.
std::vector<uint8_t> readBack(SdlRenderer& renderer, const std::string& path) {
    EXPECT_TRUE(renderer.savePng(path));
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::vector<uint8_t> bytes;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
        bytes.insert(bytes.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return bytes;
}

std::vector<uint8_t> drawFrame(SdlRenderer& renderer, const DrawList& list, const std::string& path,
                               Color4B clear = Color4B(0, 0, 0, 255)) {
    renderer.beginFrame(clear);
    renderer.submit(list);
    std::vector<uint8_t> picture = readBack(renderer, path);
    renderer.endFrame();
    return picture;
}

using SdlRendererStatesTest = RenderTest;

TEST(SdlRendererOpaque, APictureIsOpaqueOnlyWithEveryAlphaAt255) {
    struct Case {
        const char* name;
        int width, height;
        Rgba fill;
        int clearX, clearY;  // a pixel given alpha 254 (-1: none)
        bool opaque;
    };
    const Case cases[] = {
        {"all opaque", 33, 17, {1, 2, 3, 255}, -1, -1, true},
        {"the last pixel 254", 33, 17, {1, 2, 3, 255}, 32, 16, false},
        {"the first pixel 254", 5, 5, {1, 2, 3, 255}, 0, 0, false},
        {"all half", 4, 4, {9, 9, 9, 128}, -1, -1, false},
        {"one pixel", 1, 1, {0, 0, 0, 255}, -1, -1, true},
    };
    for (const Case& c : cases) {
        SDL_Surface* s = filled(c.width, c.height, c.fill);
        if (c.clearX >= 0) setPixel(s, c.clearX, c.clearY, {c.fill.r, c.fill.g, c.fill.b, 254});
        EXPECT_EQ(SdlRenderer::isOpaque(s), c.opaque) << c.name;
        SDL_FreeSurface(s);
    }
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
    EXPECT_FALSE(SdlRenderer::isOpaque(rgb)) << "only RGBA32 is read";
    SDL_FreeSurface(rgb);
    EXPECT_FALSE(SdlRenderer::isOpaque(nullptr));
}

// Software: the opaque batches' straight quads are written as they are; the rotated copy keeps
// its blend (its corners are transparent), and every pixel matches the all-blending picture.
TEST_F(SdlRendererStatesTest, OpaqueBatchesDrawTheSamePixelsWithoutBlendingInSoftware) {
    Pictures pictures;
    const DrawList list = scene(pictures);
    renderer_->setOpaqueDraws(false);
    const std::vector<uint8_t> blended = drawFrame(*renderer_, list, folder_ + "/blended.png", Color4B(0, 0, 0, 0));
    EXPECT_EQ(renderer_->counts().opaqueBatches, 0);
    renderer_->setOpaqueDraws(true);
    const std::vector<uint8_t> opaque = drawFrame(*renderer_, list, folder_ + "/opaque.png", Color4B(0, 0, 0, 0));
    EXPECT_EQ(renderer_->counts().opaqueBatches, kNoBlendBatches);
    ASSERT_EQ(opaque.size(), blended.size());
    EXPECT_TRUE(opaque == blended);
    EXPECT_TRUE(errors_.empty());
}

class WindowRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
        // The tests' default is SDL's dummy video driver, which has no GL.
        if (const char* driver = std::getenv("SDL_VIDEODRIVER")) savedDriver_ = driver;
        setenv("SDL_VIDEODRIVER", "x11", 1);
        overrodeDriver_ = true;
        folder_ = makeTempFolder("window-render");
        // SDL unloads the X11 and GL libraries when its video stops, and what they kept then
        // reads as leaked from an unknown module; the software tests check our own memory.
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();
        leaksIgnored_ = true;
#endif
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        window_ = SDL_CreateWindow("states", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = SdlRenderer::createForWindow(window_);
        ASSERT_TRUE(renderer_);
        if (renderer_->isSoftware()) GTEST_SKIP() << "no GL renderer for the window";
        if (renderer_->outputWidth() != 64) GTEST_SKIP() << "the window is not 64 pixels wide";
        renderer_->setViewTransform(AffineTransform{1, 0, 0, -1, 0, 64});
    }
    void TearDown() override {
        renderer_.reset();
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
#if defined(__SANITIZE_ADDRESS__)
        if (leaksIgnored_) __lsan_enable();
#endif
        if (overrodeDriver_) restoreDriver();
        AutoreleasePool::current().drain();
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }
    void restoreDriver() {
        if (savedDriver_.empty()) {
            unsetenv("SDL_VIDEODRIVER");
        } else {
            setenv("SDL_VIDEODRIVER", savedDriver_.c_str(), 1);
        }
    }
    std::string savedDriver_;
    bool overrodeDriver_ = false;
    bool leaksIgnored_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    std::string folder_;
};

// A window: no-blend draws wait for the warm-up of their state (after the first frame), then
// give the very pixels that blending gives.
TEST_F(WindowRendererTest, OpaqueBatchesDrawTheSamePixelsWithoutBlendingOnceTheirStateIsWarm) {
    Pictures pictures;
    const DrawList list = scene(pictures);
    const std::vector<uint8_t> first = drawFrame(*renderer_, list, folder_ + "/first.png");
    EXPECT_EQ(renderer_->counts().opaqueBatches, 0) << "the first frame has no state built ahead";
    EXPECT_GT(renderer_->counts().statesWarmed, 0);
    // Whatever the time limit on the warm-up left, one a frame.
    for (int frame = 0; frame < 20; ++frame) drawFrame(*renderer_, DrawList(), folder_ + "/idle.png");
    const long before = renderer_->counts().opaqueBatches;
    const std::vector<uint8_t> opaque = drawFrame(*renderer_, list, folder_ + "/opaque.png");
    EXPECT_EQ(renderer_->counts().opaqueBatches - before, kNoBlendBatches);
    renderer_->setOpaqueDraws(false);
    const std::vector<uint8_t> blended = drawFrame(*renderer_, list, folder_ + "/blended.png");
    ASSERT_EQ(opaque.size(), 64u * 64 * 4);
    EXPECT_TRUE(opaque == blended);
    EXPECT_TRUE(first == blended);
}

// The warm-up draws where no one sees it: the frames after it show their clear colour and
// their own drawing only, also when a group (an offscreen target) was warmed just before.
TEST_F(WindowRendererTest, TheWarmUpLeavesNothingOnScreen) {
    DrawList list;
    addSolidQuad(list, Rect(32, 0, 32, 64), Color4B(0, 0, 255, 255));
    const Color4B clear(40, 200, 90, 255);
    for (int frame = 0; frame < 25; ++frame) {
        SCOPED_TRACE(frame);
        const std::vector<uint8_t> picture = drawFrame(*renderer_, list, folder_ + "/frame.png", clear);
        ASSERT_EQ(picture.size(), 64u * 64 * 4);
        int wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint8_t* p = &picture[(y * 64 + x) * 4];
                const Rgba want = x < 32 ? Rgba{40, 200, 90, 255} : Rgba{0, 0, 255, 255};
                if (!near({p[0], p[1], p[2], p[3]}, want, 0)) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_GE(renderer_->counts().statesWarmed, 10);
}

// Pictures decoded ahead go up packed, a band at a time: the window shows the very pixels the
// same pictures give from their surfaces, the textures let their pixels go, and an opaque one is
// still known as opaque and drawn without blending.
TEST_F(WindowRendererTest, PackedPicturesUploadToTheSamePixelsAndLetTheirPixelsGo) {
    // Two bands and a short one, some pixels clear, in rows of every colour.
    SDL_Surface* sheet = filled(1024, 150, {0, 0, 0, 0});
    for (int y = 0; y < sheet->h; ++y)
        for (int x = (y * 7) % 3; x < sheet->w; x += 3)
            setPixel(sheet, x, y, {(x * 5) % 256, (y * 3) % 256, (x + y) % 256, 100 + (x % 156)});
    SDL_Surface* backdrop = filled(64, 64, kOpaqueRed);
    setPixel(backdrop, 10, 20, {0, 90, 250, 255});
    const auto drawBoth = [&](Texture* back, Texture* front, const std::string& name) {
        DrawList list;
        addPicture(list, back, Rect(0, 0, 64, 64), Color4B(255, 255, 255, 255));
        addPicture(list, front, Rect(4, 8, 56, 40), Color4B(255, 255, 255, 255));
        return drawFrame(*renderer_, list, folder_ + "/" + name + ".png");
    };
    const auto packed = [](SDL_Surface* source) {
        Texture::DecodedPixels pixels;
        pixels.packed = PackedPixels::pack(source);
        Texture* texture = Texture::createWithPixels(std::move(pixels));
        texture->setPath("packed.png");  // its file could give the pixels again
        return texture;
    };
    Texture* plainBack = Texture::createWithSurface(SDL_DuplicateSurface(backdrop));
    Texture* plainFront = Texture::createWithSurface(SDL_DuplicateSurface(sheet));
    Texture* packedBack = packed(backdrop);
    Texture* packedFront = packed(sheet);
    const std::vector<uint8_t> plain = drawBoth(plainBack, plainFront, "plain");
    for (int frame = 0; frame < 20; ++frame) drawFrame(*renderer_, DrawList(), folder_ + "/idle.png");
    const long before = renderer_->counts().opaqueBatches;
    const std::vector<uint8_t> fromPacked = drawBoth(packedBack, packedFront, "packed");
    ASSERT_EQ(plain.size(), 64u * 64 * 4);
    EXPECT_TRUE(plain == fromPacked);
    EXPECT_EQ(renderer_->counts().opaqueBatches - before, 1);
    EXPECT_EQ(packedFront->packedPixels(), nullptr);
    EXPECT_EQ(packedFront->surface(), nullptr);
    SDL_FreeSurface(sheet);
    SDL_FreeSurface(backdrop);
}

}  // namespace

// A window: triangles of a smoothed power-of-two picture that land texel for pixel on whole
// pixels are drawn with nearest sampling, and give the pixels smoothed sampling gives; the
// rest (a fraction off, stretched, a non-power-of-two picture, runs too short) stay smoothed.
TEST_F(WindowRendererTest, PicturesOnTexelCentresDrawTheSamePixelsWithNearestSampling) {
    // Every texel unlike its neighbours, so a sample off a texel's centre shows.
    const auto noisy = [](int width, int height) {
        SDL_Surface* s = filled(width, height, {0, 0, 0, 0});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int h = (x * 73 + y * 151) ^ (x * y * 29);
                setPixel(s, x, y, {h % 256, (h / 3) % 256, (h * 7) % 256, 40 + (h * 5) % 216});
            }
        return Texture::createWithSurface(s);
    };
    Texture* atlas = noisy(16, 16);
    Texture* odd = noisy(12, 12);
    Texture* region = Texture::createRegion(atlas, Rect(4, 2, 8, 10));
    // A quad of `texture` (the list maps a region's coordinates onto its atlas), u and v mirrored as asked.
    const auto quad = [](DrawList& list, const Texture* texture, float x, float y, float w, float h, bool mirrorU,
                         bool mirrorV, Color4B tint = Color4B(255, 255, 255, 255)) {
        const float u0 = mirrorU ? 1 : 0, u1 = 1 - u0, v0 = mirrorV ? 1 : 0, v1 = 1 - v0;
        const Vertex v[4] = {{{x, y}, tint, {u0, v1}}, {{x + w, y}, tint, {u1, v1}},
                             {{x + w, y + h}, tint, {u1, v0}}, {{x, y + h}, tint, {u0, v0}}};
        list.addQuad(texture, v, BlendMode::Normal);
    };
    struct Case {
        const char* name;
        std::function<void(DrawList&)> build;
        long nearest;  // triangles drawn with nearest sampling
    };
    const Case cases[] = {
        {"whole pixels, mirrored, tinted, a region, then a fraction off and stretched",
         [&](DrawList& l) {
             quad(l, atlas, 0, 0, 16, 16, false, false);
             quad(l, atlas, 16, 0, 16, 16, true, false);
             quad(l, atlas, 32, 0, 16, 16, false, true, Color4B(200, 255, 90, 180));
             quad(l, atlas, 48, 0, 16, 16, true, true);
             quad(l, region, 3, 20, 8, 10, false, false);
             quad(l, atlas, 14, 17, 16, 16, false, false);  // over the region
             quad(l, atlas, 40.5f, 20, 16, 16, false, false);
             quad(l, atlas, 2, 40, 20, 21, false, false);
             quad(l, atlas, 30, 44, 16, 16, false, false);
         },
         12},
        {"a run too short to switch for",
         [&](DrawList& l) {
             quad(l, atlas, 0.25f, 0, 16, 16, false, false);
             quad(l, atlas, 20, 10, 16, 16, false, false);
             quad(l, atlas, 30, 14, 16, 16, true, false);
             quad(l, atlas, 40, 30.5f, 16, 16, false, false);
         },
         0},
        {"a picture of another size",
         [&](DrawList& l) {
             for (int i = 0; i < 5; ++i) quad(l, odd, 12.0f * i, 4.0f * i, 12, 12, i % 2 == 1, false);
         },
         0},
    };
    // Once the warm-up has built the nearest states.
    drawFrame(*renderer_, DrawList(), folder_ + "/first.png");
    for (int frame = 0; frame < 20; ++frame) drawFrame(*renderer_, DrawList(), folder_ + "/idle.png");
    for (const Case& c : cases) {
        DrawList list;
        addPicture(list, Pictures().backdrop, Rect(0, 0, 64, 64), Color4B(255, 255, 255, 255));
        c.build(list);
        renderer_->setExactNearest(true);
        const long before = renderer_->counts().nearestTriangles;
        const std::vector<uint8_t> nearest = drawFrame(*renderer_, list, folder_ + "/nearest.png");
        EXPECT_EQ(renderer_->counts().nearestTriangles - before, c.nearest) << c.name;
        renderer_->setExactNearest(false);
        const std::vector<uint8_t> smoothed = drawFrame(*renderer_, list, folder_ + "/smoothed.png");
        ASSERT_EQ(nearest.size(), 64u * 64 * 4) << c.name;
        std::size_t differ = 0;
        for (std::size_t i = 0; i < nearest.size(); ++i) differ += nearest[i] != smoothed[i];
        EXPECT_EQ(differ, 0u) << c.name << ": channels that differ";
    }
    // The same list drawn twice in a frame keeps each run's sampling (SDL sets it at once, not in its queue).
    DrawList twice;
    quad(twice, atlas, 0, 0, 16, 16, false, false);
    for (int i = 0; i < 4; ++i) quad(twice, atlas, 16.0f * i, 20, 16, 16, false, false);
    quad(twice, atlas, 10.5f, 40, 16, 16, false, false);
    const auto drawnTwice = [&](bool nearest) {
        renderer_->setExactNearest(nearest);
        renderer_->beginFrame(Color4B(0, 0, 0, 255));
        renderer_->submit(twice);
        renderer_->submit(twice);
        const std::vector<uint8_t> picture = readBack(*renderer_, folder_ + "/twice.png");
        renderer_->endFrame();
        return picture;
    };
    const std::vector<uint8_t> nearestTwice = drawnTwice(true);
    const std::vector<uint8_t> smoothedTwice = drawnTwice(false);
    ASSERT_EQ(nearestTwice.size(), 64u * 64 * 4);
    EXPECT_TRUE(nearestTwice == smoothedTwice);
}
