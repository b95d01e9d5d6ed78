// A sprite of a packed picture or frame that knows its visible part fills only that part
// where it lands 1:1 on pixels, and draws the very pixels it draws without knowing it
// (the whole quad) everywhere: whole, through sliding windows, flipped, turned, scaled,
// tinted and added.
#include <cstring>

#include "engine/render/RenderTest.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Sprite.h"

using namespace tp;

namespace {

constexpr int kPictureW = 24, kPictureH = 20;
// Where the picture lies on the atlas, among opaque pixels that must never show.
constexpr int kAtX = 3, kAtY = 5;

// The picture: transparent but for a box of colours and alphas that vary pixel by pixel
// (with a transparent hole), so any texel shifted or resampled otherwise shows.
Rgba picturePixel(int x, int y) {
    const bool inBox = x >= 5 && x <= 17 && y >= 4 && y <= 15;
    if (!inBox || (x == 9 && y == 8)) return {0, 0, 0, 0};
    return {(x * 37) % 256, (y * 53) % 256, (x * y * 7) % 256, 40 + ((x + y) * 23) % 216};
}

void put(SDL_Surface* s, int x, int y, Rgba c) {
    auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b);
    p[3] = static_cast<uint8_t>(c.a);
}

SDL_Surface* blank(int w, int h, Rgba fill) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(s, x, y, fill);
    return s;
}

// The picture's visible part counted here from its pixels, with the one-pixel rim.
Rect visiblePart() {
    int x0 = kPictureW, y0 = kPictureH, x1 = -1, y1 = -1;
    for (int y = 0; y < kPictureH; ++y) {
        for (int x = 0; x < kPictureW; ++x) {
            if (picturePixel(x, y).a == 0) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    return Rect(static_cast<float>(x0 - 1), static_cast<float>(y0 - 1), static_cast<float>(x1 - x0 + 3),
                static_cast<float>(y1 - y0 + 3));
}

struct Placement {
    const char* name;
    float scale, rotation;
    bool flipX, flipY;
    Vec2 position;
};

const Placement kPlacements[] = {
    {"1:1", 1, 0, false, false, Vec2(32, 32)},
    {"1:1 at a fraction", 1, 0, false, false, Vec2(31.3f, 30.6f)},
    {"flipped across", 1, 0, true, false, Vec2(32.5f, 32)},
    {"flipped both ways", 1, 0, true, true, Vec2(30, 33.7f)},
    {"half turned", 1, 180, false, true, Vec2(33.2f, 31)},
    {"a quarter turned", 1, 90, false, false, Vec2(32, 32)},
    {"shrunk", 0.8f, 0, false, false, Vec2(31.4f, 32.2f)},
    {"grown", 1.5f, 0, true, false, Vec2(32, 31.5f)},
    {"doubled", 2, 0, false, false, Vec2(32, 32)},
};

// Windows onto the picture: whole, shifted by whole and by fractional rows (a sliding
// piece), reaching out on both sides, and an inner part.
const Rect kWindows[] = {
    Rect(0, 0, kPictureW, kPictureH),     Rect(0, 7, kPictureW, kPictureH),   Rect(0, 7.4f, kPictureW, kPictureH),
    Rect(0, -6.6f, kPictureW, kPictureH), Rect(-3, -2, kPictureW + 6, kPictureH + 4), Rect(6, 5, 10, 9),
    Rect(0, 16, kPictureW, kPictureH),  // only the transparent rows below the box
};

class SpriteVisiblePartTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        SDL_Surface* picture = blank(kPictureW, kPictureH, {0, 0, 0, 0});
        SDL_Surface* atlas = blank(64, 32, {255, 0, 255, 255});
        SDL_Surface* turned = blank(32, 32, {0, 255, 255, 255});
        for (int y = 0; y < kPictureH; ++y) {
            for (int x = 0; x < kPictureW; ++x) {
                put(picture, x, y, picturePixel(x, y));
                put(atlas, kAtX + x, kAtY + y, picturePixel(x, y));
                // Stored turned 90 degrees clockwise, as a sheet keeps a rotated frame.
                put(turned, 2 + (kPictureH - 1 - y), 1 + x, picturePixel(x, y));
            }
        }
        pictureTexture_ = Texture::createWithSurface(picture);
        atlas_ = Texture::createWithSurface(atlas);
        turnedAtlas_ = Texture::createWithSurface(turned);
        ASSERT_TRUE(pictureTexture_ && atlas_ && turnedAtlas_);
        region_ = Texture::createRegion(atlas_, Rect(kAtX, kAtY, kPictureW, kPictureH));
        wholeRegion_ = Texture::createRegion(atlas_, Rect(kAtX, kAtY, kPictureW, kPictureH));
        ASSERT_TRUE(region_ && wholeRegion_);
        ASSERT_TRUE(region_->setVisibleRect(visiblePart()));
        EXPECT_FALSE(region_->setVisibleRect(Rect(1, 0, kPictureW, kPictureH)));
        EXPECT_EQ(region_->getVisibleRect(), visiblePart());
    }

    // The sprite alone over a grey backdrop, as the offscreen renderer draws it.
    std::vector<uint8_t> draw(Sprite* sprite, const AffineTransform& view, DrawList* keep = nullptr) {
        renderer_->setViewTransform(view);
        DrawList list;
        list.setPixelTransform(view);
        sprite->visit(list, AffineTransform::identity(), 255, Color3B::white());
        if (keep) *keep = list;
        drawAndSave(list, Color4B(90, 100, 110, 255));
        std::vector<uint8_t> pixels;
        for (int y = 0; y < picture_->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(picture_->pixels) + y * picture_->pitch;
            pixels.insert(pixels.end(), row, row + picture_->w * 4);
        }
        return pixels;
    }

    static void place(Sprite* sprite, const Placement& p, const Rect& window, int variant) {
        sprite->setTextureRect(window, false, Size(kPictureW, kPictureH));
        sprite->setScale(p.scale);
        sprite->setRotation(p.rotation);
        sprite->setFlipX(p.flipX);
        sprite->setFlipY(p.flipY);
        sprite->setPosition(p.position);
        if (variant == 1) {
            sprite->setColor(Color3B(200, 120, 255));
            sprite->setOpacity(170);
        }
        if (variant == 2) sprite->setBlendMode(BlendMode::Additive);
    }

    Texture* pictureTexture_ = nullptr;
    Texture* atlas_ = nullptr;
    Texture* turnedAtlas_ = nullptr;
    Texture* region_ = nullptr;
    Texture* wholeRegion_ = nullptr;  // the same, not knowing its visible part
    static constexpr AffineTransform kView{1, 0, 0, -1, 0, kSize};
};

TEST_F(SpriteVisiblePartTest, APackedPictureDrawsThePixelsOfItsWholeQuadInEveryPlacement) {
    int variant = 0;
    for (const Placement& p : kPlacements) {
        for (const Rect& window : kWindows) {
            SCOPED_TRACE(testing::Message() << p.name << ", window (" << window.minX() << ", " << window.minY()
                                            << ", " << window.size.width << " x " << window.size.height
                                            << "), variant " << variant);
            Sprite* packed = Sprite::createWithTexture(region_);
            Sprite* whole = Sprite::createWithTexture(wholeRegion_);
            place(packed, p, window, variant);
            place(whole, p, window, variant);
            EXPECT_EQ(packed->getContentSize(), Size(kPictureW, kPictureH));
            const std::vector<uint8_t> drawn = draw(packed, kView);
            EXPECT_TRUE(drawn == draw(whole, kView));
            // And those of the picture file itself, but turned by a quarter: a turned copy of a part
            // of an atlas smooths in its neighbours there, which the packer's transparent gap hides.
            if (p.rotation != 90) {
                Sprite* file = Sprite::createWithTexture(pictureTexture_);
                place(file, p, window, variant);
                EXPECT_TRUE(drawn == draw(file, kView));
            }
            variant = (variant + 1) % 3;
        }
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SpriteVisiblePartTest, OnlyTheVisiblePartIsFilledWhereTheSpriteLandsOneToOneOnPixels) {
    struct Case {
        const char* name;
        float scale;
        AffineTransform view;
        Rect window;
        Size filled;  // the quad's size in points
    };
    const AffineTransform halfView{0.5f, 0, 0, -0.5f, 0, kSize};
    const Rect visible = visiblePart();
    const Case cases[] = {
        {"1:1", 1, kView, Rect(0, 0, kPictureW, kPictureH), visible.size},
        {"scaled up by twice what the view scales down", 2, halfView, Rect(0, 0, kPictureW, kPictureH),
         Size(visible.size.width * 2, visible.size.height * 2)},
        {"scaled: whole", 0.8f, kView, Rect(0, 0, kPictureW, kPictureH), Size(kPictureW * 0.8f, kPictureH * 0.8f)},
        {"a window at a fraction: cut across only", 1, kView, Rect(0, 7.4f, kPictureW, kPictureH),
         Size(visible.size.width, kPictureH - 7.4f)},
        {"only the rim in the window", 1, kView, Rect(0, 16, kPictureW, kPictureH), Size(visible.size.width, 1)},
        {"nothing visible in the window", 1, kView, Rect(0, 17, kPictureW, kPictureH), Size(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* packed = Sprite::createWithTexture(region_, c.window);
        packed->setScale(c.scale);
        packed->setPosition(20, 20);
        DrawList list;
        draw(packed, c.view, &list);
        if (c.filled.width == 0) {
            EXPECT_TRUE(list.vertices().empty());
            continue;
        }
        ASSERT_EQ(list.vertices().size(), 4u);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const Vertex& v : list.vertices()) {
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
        EXPECT_NEAR(x1 - x0, c.filled.width, 1e-3f);
        EXPECT_NEAR(y1 - y0, c.filled.height, 1e-3f);
    }
    // Replace writes transparent pixels as well: it fills the whole quad.
    Sprite* cutter = Sprite::createWithTexture(region_);
    cutter->setBlendMode(BlendMode::Replace);
    DrawList list;
    draw(cutter, kView, &list);
    ASSERT_EQ(list.vertices().size(), 4u);
    EXPECT_NEAR(list.vertices()[1].position.x - list.vertices()[0].position.x, kPictureW, 1e-3f);
}

TEST_F(SpriteVisiblePartTest, FramesUprightAndTurnedDrawThePixelsOfTheirWholeQuads) {
    SpriteFrame* upright = SpriteFrame::createWithTexture(atlas_, Rect(kAtX, kAtY, kPictureW, kPictureH));
    // A rotated frame keeps its upright size; it covers kPictureH across and kPictureW down.
    SpriteFrame* turned = SpriteFrame::create(turnedAtlas_, Rect(2, 1, kPictureW, kPictureH), true, Vec2(),
                                              Size(kPictureW, kPictureH));
    SpriteFrame* wholeUpright = SpriteFrame::createWithTexture(atlas_, Rect(kAtX, kAtY, kPictureW, kPictureH));
    SpriteFrame* wholeTurned = SpriteFrame::create(turnedAtlas_, Rect(2, 1, kPictureW, kPictureH), true, Vec2(),
                                                   Size(kPictureW, kPictureH));
    ASSERT_TRUE(upright && turned && wholeUpright && wholeTurned);
    ASSERT_TRUE(upright->setVisibleRect(visiblePart()));
    ASSERT_TRUE(turned->setVisibleRect(visiblePart()));
    EXPECT_FALSE(turned->setVisibleRect(Rect(0, 0, kPictureW + 1, kPictureH)));
    for (SpriteFrame* frame : {upright, turned}) {
        for (const Placement& p : kPlacements) {
            SCOPED_TRACE(testing::Message() << (frame == upright ? "upright, " : "turned, ") << p.name);
            Sprite* framed = Sprite::createWithSpriteFrame(frame);
            Sprite* whole = Sprite::createWithSpriteFrame(frame == upright ? wholeUpright : wholeTurned);
            for (Sprite* s : {framed, whole}) {
                s->setScale(p.scale);
                s->setRotation(p.rotation);
                s->setFlipX(p.flipX);
                s->setFlipY(p.flipY);
                s->setPosition(p.position);
            }
            EXPECT_EQ(framed->getContentSize(), Size(kPictureW, kPictureH));
            DrawList list;
            EXPECT_TRUE(draw(framed, kView, &list) == draw(whole, kView));
            // Cut where it lands 1:1; a rotated frame is copied turned in software, so it stays whole.
            if (p.scale == 1 && p.rotation == 0) {
                ASSERT_EQ(list.vertices().size(), 4u);
                float x0 = 1e9f, x1 = -1e9f;
                for (const Vertex& v : list.vertices()) x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
                EXPECT_NEAR(x1 - x0, frame == upright ? visiblePart().size.width : kPictureW, 1e-3f);
            }
        }
    }
    EXPECT_TRUE(errors_.empty());
}

}  // namespace
