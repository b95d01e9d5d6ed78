// Pictures drawn by the offscreen software renderer, checked pixel by pixel.
#include "engine/render/SdlRenderer.h"

#include "engine/director/Director.h"
#include "engine/render/RenderTest.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

using namespace tp;

namespace {

// Opaque reference colours whose channels are all 0 or 255, so a wrong pixel or an unwanted blend
// stands far from the expected value. Black is also what the tests expect wherever nothing was
// drawn on the default background.
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};

// Visits the node as if it were the root: identity transform, full opacity and a white tint leave
// only the node's own position, scale, colour and opacity to decide the result. Calling it twice
// on one list puts the second node over the first.
void emit(Node* node, DrawList& list) { node->visit(list, AffineTransform::identity(), 255, Color3B::white()); }

using SoftwareRenderTest = RenderTest;

TEST_F(SoftwareRenderTest, ARedQuadCoversItsDesignRectangleWithYUp) {
    DrawList list;
    addSolidQuad(list, Rect(8, 8, 16, 16), Color4B(255, 0, 0, 255));
    drawAndSave(list);
    EXPECT_TRUE(near(at(16, 16), kRed));
    // The quad spans 8..24 both ways, so this is one point inside its upper left corner. The next
    // probe, at y 48, is where the quad would show if the rows were not flipped.
    EXPECT_TRUE(near(at(9, 23), kRed));
    EXPECT_TRUE(near(at(16, 48), kBlack)) << "rows are flipped: y grows upwards";
    EXPECT_TRUE(near(at(30, 16), kBlack));
    EXPECT_TRUE(near(at(4, 4), kBlack));
}

TEST_F(SoftwareRenderTest, ATextureRectangleOutsideTheTextureShowsNothingThereAndTheRestInPlace) {
    // 8 x 8: the top four rows red, the bottom four blue.
    Texture* texture = makeStripedTexture(8, 8, [](int y) { return y < 4 ? kRed : kBlue; });
    ASSERT_NE(texture, nullptr);
    texture->setAliased(true);
    struct Case {
        float windowY;  // the texture rectangle is (0, windowY, 8, 8)
        Rgba top, bottom;
    };
    // Traced for windowY 4: the window takes rows 4..11, each 4 points tall on screen. The probe
    // at y 42 lies (48 - 42) / 4 = 1.5 rows down, in blue row 5; the one at y 22 lies 6.5 rows
    // down, in row 10, which the texture does not have, so the background stays.
    const Case cases[] = {
        {0, kRed, kBlue},       // the whole picture
        {4, kBlue, kBlack},     // shifted down: its lower half shows at the top
        {-4, kBlack, kRed},     // shifted up: its upper half shows at the bottom
        {8, kBlack, kBlack},    // wholly below the picture
        {-8, kBlack, kBlack},   // wholly above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowY);
        Sprite* sprite = Sprite::createWithTexture(texture, Rect(0, c.windowY, 8, 8));
        ASSERT_NE(sprite, nullptr);
        sprite->setScale(4);  // 32 x 32 points about the centre
        sprite->setPosition(32, 32);
        // The size stays that of the requested rectangle even where it leaves the texture. Were it
        // cut to the overlap, the visible part would be centred anew and move out of place.
        EXPECT_EQ(sprite->getContentSize(), Size(8, 8));
        DrawList list;
        emit(sprite, list);
        drawAndSave(list);
        EXPECT_TRUE(near(at(32, 42), c.top));
        EXPECT_TRUE(near(at(32, 22), c.bottom));
        EXPECT_TRUE(near(at(32, 52), kBlack)) << "nothing spills above the sprite";
        EXPECT_TRUE(near(at(32, 12), kBlack)) << "nothing spills below the sprite";
    }
}

TEST_F(SoftwareRenderTest, TexturedNeighboursMeetingAtAFractionLeaveNoSeam) {
    // A row and a column of tiles at a fractional scale and offset, as a scaled board
    // or a sliding dialog draws them: every pixel between their outer edges is covered.
    Texture* texture = makeStripedTexture(7, 7, [](int) { return kRed; });
    ASSERT_NE(texture, nullptr);
    for (const float offset : {0.0f, 0.3f, 0.5f, 0.77f}) {
        SCOPED_TRACE(offset);
        DrawList list;
        // Each tile is about 6.55 points wide, so the six in the row reach from 2 + offset to
        // about 41.3 + offset, at y 2..8.55. The column starts at y 12 + offset and so never
        // covers a gap in the row.
        for (int i = 0; i < 6; ++i) {
            for (const bool across : {true, false}) {
                Sprite* tile = Sprite::createWithTexture(texture);
                ASSERT_NE(tile, nullptr);
                // Anchored at the lower left corner, a tile's position is its edge, so tile i + 1
                // starts where tile i ends, apart from float rounding.
                tile->setAnchorPoint(Vec2(0, 0));
                tile->setScale(0.683f * 1.37f);  // 6.7 pixels a tile
                const float step = 7 * 0.683f * 1.37f;
                tile->setPosition(across ? Vec2(2 + offset + i * step, 2) : Vec2(2, 12 + offset + i * step));
                emit(tile, list);
            }
        }
        drawAndSave(list);
        // The probed range stays inside the outer edges for all four offsets: at 0.77 the row
        // starts at 2.77, and at 0 it still reaches 41.3. Probing the centre of every pixel
        // catches a seam only one pixel wide.
        for (int x = 4; x < 40; ++x) EXPECT_TRUE(near(at(x + 0.5f, 5.5f), kRed)) << "a gap at x " << x;
        for (int y = 15; y < 50; ++y) EXPECT_TRUE(near(at(5.5f, y + 0.5f), kRed)) << "a gap at y " << y;
    }
}

TEST_F(SoftwareRenderTest, ARotatedFrameIsDrawnUprightAndFlipsMirrorIt) {
    // The root must be set before the sheet is loaded, since the sheet's path is relative to it.
    FileUtils::getInstance()->setResourceRoot(TUMBLEPLUM_TEST_FIXTURES);
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/sheet.plist"));
    // "tall.png" is 2 x 3 upright; packed turned, its top-left pixel is green
    // and its bottom-left blue, the rest white.
    struct Case {
        bool flipX, flipY;
        Rgba topLeft, bottomLeft, topRight, bottomRight;
    };
    // Flips act on the upright picture, not on the turned one in the sheet: flipX moves the green
    // and blue pixels to the right column, flipY swaps them within the left one. Applied along the
    // packed axes, the two flips would trade effects.
    const Case cases[] = {
        {false, false, kGreen, kBlue, kWhite, kWhite},
        {true, false, kWhite, kWhite, kGreen, kBlue},
        {false, true, kBlue, kGreen, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flipX " << c.flipX << " flipY " << c.flipY);
        Sprite* sprite = Sprite::createWithSpriteFrameName("tall.png");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(2, 3));
        sprite->getTexture()->setAliased(true);
        sprite->setScale(8);  // 16 x 24 points: x 24..40, y 20..44
        sprite->setPosition(32, 32);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        DrawList list;
        emit(sprite, list);
        drawAndSave(list);
        // A texel covers 8 x 8 points, so (28, 40) is the centre of the top left one, which spans
        // x 24..32 and y 36..44. The last probe, (28, 32), hits the middle row, white under every
        // flip.
        EXPECT_TRUE(near(at(28, 40), c.topLeft));
        EXPECT_TRUE(near(at(28, 24), c.bottomLeft));
        EXPECT_TRUE(near(at(36, 40), c.topRight));
        EXPECT_TRUE(near(at(36, 24), c.bottomRight));
        EXPECT_TRUE(near(at(28, 32), kWhite));
    }
    // The frame cache, texture cache and resource root are shared by the whole process, so they
    // are put back for the tests that run after this one.
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAll();
    FileUtils::getInstance()->setResourceRoot(FileUtils::defaultResourceRoot());
}

TEST_F(SoftwareRenderTest, ATrimmedFrameSitsAtItsOffsetInsideItsUntrimmedBox) {
    FileUtils::getInstance()->setResourceRoot(TUMBLEPLUM_TEST_FIXTURES);
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("render/sheet.plist"));
    // 2 x 2 yellow trimmed from 4 x 4, moved by (1, -1): local x 2..4, y 0..2.
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
    sprite->setScale(8);  // the box covers 16..48 both ways
    sprite->setPosition(32, 32);
    DrawList list;
    emit(sprite, list);
    drawAndSave(list);
    // With the box starting at 16 and a scale of 8, local x 2..4 becomes 32..48 and y 0..2 becomes
    // 16..32; this probe is the centre of that square. Ignoring the offset would put the picture
    // at 24..40 both ways, over the next probe.
    EXPECT_TRUE(near(at(40, 24), kYellow));
    EXPECT_TRUE(near(at(28, 36), kBlack)) << "not drawn at the centre of the box";
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAll();
    FileUtils::getInstance()->setResourceRoot(FileUtils::defaultResourceRoot());
}

TEST_F(SoftwareRenderTest, TintOpacityAndBlendModesColourThePicture) {
    Texture* white = makeStripedTexture(4, 4, [](int) { return kWhite; });
    ASSERT_NE(white, nullptr);
    struct Case {
        const char* what;
        Color3B color;
        uint8_t opacity;
        BlendMode blend;
        Rgba under;  // a full layer below the sprite
        Rgba expected;
    };
    // For the half opaque case, white at 128/255 gives 128 to red and green, while blue gets 128 +
    // 127 = 255. Adding green to red keeps both channels, hence yellow; a normal blend would leave
    // plain green.
    const Case cases[] = {
        {"tinted red", Color3B(255, 0, 0), 255, BlendMode::Normal, kBlack, kRed},
        {"half opaque over blue", Color3B(255, 255, 255), 128, BlendMode::Normal, kBlue, {128, 128, 255, 255}},
        {"green added to red", Color3B(0, 255, 0), 255, BlendMode::Additive, kRed, kYellow},
        {"replace writes through", Color3B(0, 255, 0), 255, BlendMode::Replace, kRed, kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayerColor* layer = LayerColor::create(
            Color4B(static_cast<uint8_t>(c.under.r), static_cast<uint8_t>(c.under.g),
                    static_cast<uint8_t>(c.under.b), 255),
            kSize, kSize);
        Sprite* sprite = Sprite::createWithTexture(white);
        // 4 texels at scale 4 cover 24..40, so the centre shows the blend and (4, 4) still shows
        // the bare layer.
        sprite->setScale(4);
        sprite->setPosition(32, 32);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        sprite->setBlendMode(c.blend);
        DrawList list;
        // The list is drawn in order, so the layer has to come first for the sprite to have
        // something to blend with.
        emit(layer, list);
        emit(sprite, list);
        drawAndSave(list);
        EXPECT_TRUE(near(at(32, 32), c.expected));
        EXPECT_TRUE(near(at(4, 4), c.under));
    }
}

// A part of a texture stretched smooth ramps from its first texel to its last and
// never reads the texels beside it (an atlas's neighbours).
TEST_F(SoftwareRenderTest, AStretchedPartIsSmoothAndKeepsToItsOwnTexels) {
    const Rgba columns[4] = {kRed, kBlack, kWhite, kBlue};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 1, 32, SDL_PIXELFORMAT_RGBA32);
    for (int x = 0; x < 4; ++x) {
        SDL_Rect px{x, 0, 1, 1};
        SDL_FillRect(s, &px, SDL_MapRGBA(s->format, static_cast<Uint8>(columns[x].r), static_cast<Uint8>(columns[x].g),
                                         static_cast<Uint8>(columns[x].b), 255));
    }
    Texture* texture = Texture::createWithSurface(s);
    ASSERT_NE(texture, nullptr);
    // Takes only the black and white columns; red and blue lie directly beside them. At scale 16
    // the two texels fill x 16..48.
    Sprite* sprite = Sprite::createWithTexture(texture, Rect(1, 0, 2, 1));
    sprite->setScaleX(16);
    sprite->setScaleY(8);
    sprite->setPosition(32, 32);
    DrawList list;
    emit(sprite, list);
    drawAndSave(list);
    // Below any channel value, so the first sample passes; after that no sample may be darker than
    // the one before it.
    int last = -1;
    for (float x = 16.5f; x < 48; x += 1) {
        SCOPED_TRACE(x);
        const Rgba got = at(x, 32);
        EXPECT_EQ(got.r, got.g);
        EXPECT_EQ(got.g, got.b);  // grey: nothing of the red or blue beside it
        EXPECT_GE(got.r, last);
        last = got.r;
    }
    EXPECT_TRUE(near(at(16.5f, 32), kBlack, 8));
    EXPECT_TRUE(near(at(47.5f, 32), kWhite, 8));
    // Half a point past the middle of the ramp, so only roughly mid grey; the wide tolerance
    // allows for that.
    EXPECT_TRUE(near(at(32.5f, 32), {128, 128, 128, 255}, 40));
}

TEST_F(SoftwareRenderTest, AGroupIsLaidDownWithItsAlphaAndPunchedHolesShowWhatIsBelow) {
    const Color4B blue(0, 0, 255, 255);
    {
        DrawList list;
        list.pushTarget();
        addSolidQuad(list, Rect(0, 0, kSize, kSize), Color4B(255, 0, 0, 255));
        DrawList hole;
        // The green only marks the shape to cut. The hole is made in the group's own target, so
        // the blue frame beneath survives and shows once the group is laid down.
        addSolidQuad(hole, Rect(24, 24, 16, 16), Color4B(0, 255, 0, 255));
        list.punchOut(hole);
        list.popTarget(1);
        drawAndSave(list, blue);
        EXPECT_TRUE(near(at(32, 32), kBlue)) << "the hole shows the blue below, not green";
        EXPECT_TRUE(near(at(8, 8), kRed));
        EXPECT_TRUE(near(at(44, 32), kRed));
    }
    {
        DrawList list;
        list.pushGroupAlpha(0.5f);
        addSolidQuad(list, Rect(0, 0, kSize, kSize), Color4B(255, 0, 0, 255));
        addSolidQuad(list, Rect(0, 0, kSize / 2, kSize), Color4B(0, 255, 0, 255));
        list.popGroupAlpha();
        drawAndSave(list, blue);
        // Inside the group the green covers the red wholly; only then is it faded.
        EXPECT_TRUE(near(at(16, 32), {0, 128, 127, 255}));
        EXPECT_TRUE(near(at(48, 32), {128, 0, 127, 255}));
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SoftwareRenderTest, ClipsKeepDrawingInsideTheirRectangleAndNest) {
    Texture* white = makeStripedTexture(4, 4, [](int) { return kWhite; });
    DrawList list;
    list.pushClip(Rect(16, 16, 32, 32));
    addSolidQuad(list, Rect(0, 0, kSize, kSize), Color4B(255, 0, 0, 255));
    // The outer clip covers 16..48 both ways, so 40..48 by 16..24 is left. The sprite spans 0..64,
    // so the clips alone decide where white appears.
    list.pushClip(Rect(40, 0, 24, 24));  // only its part inside the outer clip counts
    Sprite* sprite = Sprite::createWithTexture(white);
    sprite->setScale(16);
    sprite->setPosition(32, 32);
    emit(sprite, list);
    list.popClip();
    // An empty rectangle must not be taken for "no clip": the green quad would then cover the red
    // at (32, 32).
    list.pushClip(Rect(0, 0, 0, 0));  // an empty clip shows nothing
    addSolidQuad(list, Rect(0, 0, kSize, kSize), Color4B(0, 255, 0, 255));
    list.popClip();
    list.popClip();
    addSolidQuad(list, Rect(0, 0, 8, 8), Color4B(0, 0, 255, 255));  // after the pops: unclipped
    drawAndSave(list);
    struct Case {
        float x, y;
        Rgba expected;
    };
    // (44, 10) and (52, 20) lie inside the inner clip but outside the outer one, so they turn
    // white if nesting replaces the clip instead of intersecting it. (4, 4) is blue only if both
    // outer pops took effect.
    const Case cases[] = {
        {32, 32, kRed}, {20, 44, kRed}, {10, 32, kBlack}, {32, 52, kBlack},
        {44, 20, kWhite}, {44, 10, kBlack}, {52, 20, kBlack}, {4, 4, kBlue},
    };
    for (const Case& c : cases) EXPECT_TRUE(near(at(c.x, c.y), c.expected)) << c.x << "," << c.y;
    EXPECT_TRUE(errors_.empty());
}

TEST_F(SoftwareRenderTest, AGroupLeftOpenIsClosedAndLogged) {
    DrawList list;
    list.pushTarget();
    addSolidQuad(list, Rect(0, 0, 16, 16), Color4B(255, 0, 0, 255));
    drawAndSave(list);
    EXPECT_TRUE(near(at(8, 8), kRed));
    // Stops the test here when nothing was logged, as the next line reads the first entry.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("open"), std::string::npos);
}

TEST_F(SoftwareRenderTest, NewPixelsOfATextureAreUploadedForTheNextFrame) {
    Texture* texture = makeStripedTexture(4, 4, [](int) { return kRed; });
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(32, 32);
    DrawList list;
    emit(sprite, list);
    drawAndSave(list);
    EXPECT_TRUE(near(at(32, 32), kRed));

    SDL_Surface* blue = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(blue, nullptr, SDL_MapRGBA(blue->format, 0, 0, 255, 255));
    ASSERT_TRUE(texture->replaceSurface(blue));
    // The same list is drawn again without a new visit, so only the texture's replaced surface can
    // turn the picture blue.
    drawAndSave(list);
    EXPECT_TRUE(near(at(32, 32), kBlue));
}

TEST(SdlRendererDirectorTest, DesignPointsMapToPixelsThroughTheDirector) {
    Director* director = Director::getInstance();
    director->setFrameSize(Size(32, 64));
    // Frame and design size have the same proportions, so the scale is 0.5 and NoBorder cuts
    // nothing off. The 32 x 64 point quad becomes 16 x 32 pixels, at x 0..16 and rows 32..64
    // counted from the top.
    director->setDesignResolutionSize(Size(64, 128), ResolutionPolicy::NoBorder);
    auto renderer = SdlRenderer::createOffscreen(32, 64);
    ASSERT_TRUE(renderer);
    DrawList list;
    addSolidQuad(list, Rect(0, 0, 32, 64), Color4B(255, 0, 0, 255));  // the lower-left quarter
    renderer->setViewTransform(director->designToPixelTransform());
    renderer->render(list);
    const std::string folder = makeTempFolder("render-director");
    ASSERT_TRUE(renderer->savePng(folder + "/frame.png"));
    SDL_Surface* loaded = IMG_Load((folder + "/frame.png").c_str());
    ASSERT_NE(loaded, nullptr);
    // The loaded PNG may have another pixel layout; the reader below needs four bytes a pixel in
    // the order r, g, b, a. It steps rows by the pitch, since rows may be padded.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    auto pixel = [&](int x, int y) {
        const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(near(pixel(8, 48), kRed));
    EXPECT_TRUE(near(pixel(24, 48), kBlack));
    EXPECT_TRUE(near(pixel(8, 16), kBlack));
    SDL_FreeSurface(picture);
    SDL_FreeSurface(loaded);
    std::filesystem::remove_all(folder);
    // The director is shared, so its sizes must not carry over into other tests.
    director->reset();
}

TEST(SdlRendererOutputTest, AnUnwritablePathFailsWithALoggedError) {
    auto renderer = SdlRenderer::createOffscreen(8, 8);
    ASSERT_TRUE(renderer);
    std::vector<std::string> errors;
    setLogSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    renderer->render(DrawList());
    EXPECT_FALSE(renderer->savePng("/nonexistent-folder/frame.png"));
    // A zero width yields no renderer and logs the second of the two errors counted below. It has
    // to follow savePng, because errors[0] is searched for the path.
    EXPECT_EQ(SdlRenderer::createOffscreen(0, 8), nullptr);
    // The sink refers to the local vector, so it is removed before the assertion below can leave
    // the test.
    setLogSink(nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("/nonexistent-folder/frame.png"), std::string::npos);
}

TEST_F(SoftwareRenderTest, TheUploadOfATextureThatWentIsFreedBeforeTheNextFrameDraws) {
    tp::Texture* texture = makeStripedTexture(8, 8, [](int) { return Rgba{0, 200, 0, 255}; });
    ASSERT_NE(texture, nullptr);
    // Keeps the texture alive through the first frame whatever the autorelease pool does, so the
    // test itself decides when it goes.
    texture->retain();
    // A triangle is no upright quad, so the software renderer uploads its texture.
    const tp::Vertex triangle[3] = {{{0, 0}, tp::Color4B(255, 255, 255, 255), {0, 0}},
                                    {{60, 0}, tp::Color4B(255, 255, 255, 255), {1, 0}},
                                    {{0, 60}, tp::Color4B(255, 255, 255, 255), {0, 1}}};
    tp::DrawList list;
    const uint32_t indices[3] = {0, 1, 2};
    list.addTriangles(texture, triangle, 3, indices, 3);
    drawAndSave(list);
    EXPECT_TRUE(near(at(10, 10), {0, 200, 0, 255}));
    ASSERT_EQ(renderer_->uploadCount(), 1u);
    // Drops the test's own reference; draining the pool then lets go of the one left from
    // creation. The list still names the texture, so it must not be submitted again.
    texture->release();
    tp::AutoreleasePool::current().drain();
    // The next frame frees it before it draws anything, not one of the sweeps every 60 frames.
    renderer_->beginFrame(tp::Color4B(0, 0, 0, 255));
    // Checked before endFrame, which pins the freeing to beginFrame.
    EXPECT_EQ(renderer_->uploadCount(), 0u);
    renderer_->endFrame();
}

}  // namespace

TEST_F(RenderTest, AGroupTargetUnusedForTwoSecondsGivesItsMemoryBack) {
    tp::DrawList group;
    group.pushGroupAlpha(0.5f);
    addSolidQuad(group, tp::Rect(0, 0, 32, 32), tp::Color4B(255, 0, 0, 255));
    group.popGroupAlpha();
    // One complete frame. The target's age is counted in these, not in clock time: the test never
    // waits, yet expects the target to go.
    const auto frame = [this](const tp::DrawList& list) {
        renderer_->beginFrame(tp::Color4B(0, 0, 0, 255));
        renderer_->submit(list);
        renderer_->endFrame();
    };
    frame(group);
    ASSERT_EQ(renderer_->spareTargetCount(), 1u);
    // Kept while groups come now and then, so a cross-fade does not make one each frame.
    const tp::DrawList none;
    for (int i = 0; i < 100; ++i) frame(none);
    // Using the target again starts its idle count over. Otherwise the 100 empty frames before and
    // the 119 after would add up to 219, well past the limit of about 120.
    frame(group);
    EXPECT_EQ(renderer_->spareTargetCount(), 1u);
    for (int i = 0; i < 119; ++i) frame(none);
    EXPECT_EQ(renderer_->spareTargetCount(), 1u);
    // These bring the idle run to 121 frames, and the target is released.
    for (int i = 0; i < 2; ++i) frame(none);
    EXPECT_EQ(renderer_->spareTargetCount(), 0u);
    // And a later group still draws.
    drawAndSave(group);
    EXPECT_TRUE(near(at(16, 16), Rgba{128, 0, 0, 255}, 2));
}
