// Nine-slice sprites: corners keep their size at any preferred size, edges and
// centre stretch, rotated sheet frames draw upright, and small sizes shrink the corners.
#include "engine/ui/Scale9Sprite.h"

#include <functional>

#include "engine/render/RenderTest.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"

using namespace tp;

namespace {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kYellow{255, 255, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

void emit(Node* node, DrawList& list) { node->visit(list, AffineTransform::identity(), 255, Color3B::white()); }

// The 12 x 12 picture: 4 x 4 corners red (the top-left one yellow), edges green, centre blue.
Rgba pictureAt(int u, int v) {
    const bool edgeU = u < 4 || u >= 8, edgeV = v < 4 || v >= 8;
    if (edgeU && edgeV) return u < 4 && v < 4 ? kYellow : kRed;
    return edgeU || edgeV ? kGreen : kBlue;
}

// A texture painted pixel by pixel from (x, y) down from the top left.
Texture* paint(int w, int h, const std::function<Rgba(int, int)>& colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = colour(x, y);
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
        }
    Texture* texture = Texture::createWithSurface(s);
    texture->setAliased(true);
    return texture;
}

// The picture upright at (2, 1) of a 16 x 16 texture, or stored turned
// clockwise there as a sheet packer does (upright (u, v) at (11 - v, u)).
SpriteFrame* pictureFrame(bool rotated) {
    Texture* texture = paint(16, 16, [rotated](int x, int y) {
        const int sx = x - 2, sy = y - 1;
        if (sx < 0 || sy < 0 || sx >= 12 || sy >= 12) return Rgba{255, 0, 255, 255};
        return rotated ? pictureAt(sy, 11 - sx) : pictureAt(sx, sy);
    });
    return SpriteFrame::create(texture, Rect(2, 1, 12, 12), rotated, Vec2(), Size(12, 12));
}

using Scale9SpriteTest = RenderTest;

TEST_F(Scale9SpriteTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    struct Case {
        Size size;
        Rect insets;
        bool rotated;
    };
    const Case cases[] = {
        {Size(40, 24), Rect(4, 4, 4, 4), false},
        {Size(40, 24), Rect(), false},  // empty insets: the middle third
        {Size(12, 12), Rect(4, 4, 4, 4), false},
        {Size(60, 50), Rect(4, 4, 4, 4), false},
        {Size(40, 24), Rect(4, 4, 4, 4), true},
        {Size(20, 56), Rect(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width << "x" << c.size.height << (c.rotated ? " rotated" : ""));
        Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(pictureFrame(c.rotated), c.insets);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(12, 12)) << "it starts at the picture's size";
        sprite->setPreferredSize(c.size);
        EXPECT_EQ(sprite->getContentSize(), c.size);
        sprite->setPosition(32, 32);
        DrawList list;
        emit(sprite, list);
        drawAndSave(list);

        const float x0 = 32 - c.size.width / 2, x1 = 32 + c.size.width / 2;
        const float y0 = 32 - c.size.height / 2, y1 = 32 + c.size.height / 2;
        // Each corner: 4 x 4 points of its colour, and the edge colour just past it.
        struct Corner {
            float x, y, dx, dy;  // the corner point and the way into the sprite
            Rgba colour;
        };
        const Corner corners[] = {{x0, y1, 1, -1, kYellow}, {x1, y1, -1, -1, kRed}, {x0, y0, 1, 1, kRed}, {x1, y0, -1, 1, kRed}};
        for (const Corner& k : corners) {
            SCOPED_TRACE(testing::Message() << "corner at " << k.x << ", " << k.y);
            EXPECT_TRUE(near(at(k.x + k.dx * 0.5f, k.y + k.dy * 0.5f), k.colour));
            EXPECT_TRUE(near(at(k.x + k.dx * 3.5f, k.y + k.dy * 3.5f), k.colour));
            EXPECT_TRUE(near(at(k.x + k.dx * 4.5f, k.y + k.dy * 1.5f), kGreen)) << "the edge starts 4 points in";
            EXPECT_TRUE(near(at(k.x + k.dx * 1.5f, k.y + k.dy * 4.5f), kGreen)) << "the edge starts 4 points in";
            EXPECT_TRUE(near(at(k.x - k.dx * 1.5f, k.y - k.dy * 1.5f), kBlack)) << "nothing outside the box";
        }
        if (c.size.width > 8 && c.size.height > 8) {
            EXPECT_TRUE(near(at(32.5f, 32.5f), kBlue));
            EXPECT_TRUE(near(at(x0 + 4.5f, y0 + 4.5f), kBlue)) << "the centre reaches the corners";
            EXPECT_TRUE(near(at(x1 - 4.5f, y1 - 4.5f), kBlue));
        }
        EXPECT_TRUE(errors_.empty());
    }
}

TEST_F(Scale9SpriteTest, ASizeSmallerThanTheCornersShrinksThemToFit) {
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(pictureFrame(false), Rect(4, 4, 4, 4));
    ASSERT_NE(sprite, nullptr);
    sprite->setPreferredSize(Size(6, 20));
    // Across: two corners of 3 points and no centre column; down: corners of 4 and a stretched middle.
    const auto& quads = sprite->getQuads();
    ASSERT_EQ(quads.size(), 6u * 4);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Vertex& v : quads) {
        minX = std::min(minX, v.position.x), maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y), maxY = std::max(maxY, v.position.y);
    }
    EXPECT_FLOAT_EQ(minX, 0);
    EXPECT_FLOAT_EQ(maxX, 6);
    EXPECT_FLOAT_EQ(minY, 0);
    EXPECT_FLOAT_EQ(maxY, 20);
    EXPECT_FLOAT_EQ(quads[1].position.x, 3) << "the top-left corner is 3 points wide";
    EXPECT_FLOAT_EQ(quads[2].position.y - quads[1].position.y, 4) << "and keeps its 4 points of height";

    sprite->setPreferredSize(Size(0, 0));
    EXPECT_TRUE(sprite->getQuads().empty());
}

TEST_F(Scale9SpriteTest, InsetsPastThePictureAreHeldInsideIt) {
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(pictureFrame(false), Rect(-5, 2, 40, 4));
    ASSERT_NE(sprite, nullptr);
    sprite->setPreferredSize(Size(30, 30));
    for (const Vertex& v : sprite->getQuads()) {
        EXPECT_GE(v.position.x, 0);
        EXPECT_LE(v.position.x, 30);
        // Texture coordinates stay on the frame's own pixels (2..14 of 16 across, 1..13 down).
        EXPECT_GE(v.texCoord.x * 16, 2 - 1e-4f);
        EXPECT_LE(v.texCoord.x * 16, 14 + 1e-4f);
        EXPECT_GE(v.texCoord.y * 16, 1 - 1e-4f);
        EXPECT_LE(v.texCoord.y * 16, 13 + 1e-4f);
    }
}

TEST_F(Scale9SpriteTest, AMissingFrameOrFileGivesNullAndAnError) {
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::create("UI/no-such-picture.png"), nullptr);
    EXPECT_EQ(Scale9Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(errors_.size(), 2u);
}

TEST_F(Scale9SpriteTest, TheTutorialBoxFrameOfTheUiSheetStretches) {
    FileUtils::getInstance()->setResourceRoot(FileUtils::defaultResourceRoot());
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("textures/ui.plist"));
    Scale9Sprite* box = Scale9Sprite::createWithSpriteFrameName("jiugongge.png");
    ASSERT_NE(box, nullptr);
    box->setPreferredSize(Size(500, 200));
    EXPECT_EQ(box->getContentSize(), Size(500, 200));
    EXPECT_EQ(box->getQuads().size(), 9u * 4);
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}

}  // namespace
