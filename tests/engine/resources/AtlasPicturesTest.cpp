// Pictures packed onto a sheet's page: every piece the board draws from the
// game sheet shows the very pixels of its own file, whole and through the
// shifted window of a sliding piece (filling only its visible part), every
// frame's visible part holds all it shows, and a texture whose pixels a window
// renderer dropped reads them back from its file.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/ResourceTest.h"
#include "engine/scene/Sprite.h"
#include "support/RunProgram.h"

using namespace tp;

namespace {

constexpr const char* kSheet = "textures/game.plist";

class AtlasPicturesTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        FileUtils::getInstance()->setResourceRoot(FileUtils::defaultResourceRoot());
        folder_ = makeTempFolder("atlas");
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        ResourceTest::TearDown();
    }

    // The frame names of the sheet that stand for a picture file beside it.
    std::vector<std::string> packedFiles() {
        std::vector<uint8_t> bytes;
        std::string error;
        PlistValue root;
        EXPECT_TRUE(FileUtils::getInstance()->readFile(kSheet, bytes, error)) << error;
        EXPECT_TRUE(PlistReader::parse(std::string(bytes.begin(), bytes.end()), root, error)) << error;
        std::vector<std::string> names;
        if (const PlistValue* frames = root.find("frames")) {
            for (const auto& entry : frames->dict)
                if (entry.first.rfind("textures/", 0) == 0) names.push_back(entry.first);
        }
        return names;
    }

    // The sprite drawn alone at 1:1 on transparent black, read back as RGBA rows.
    std::vector<uint32_t> drawAlone(Sprite* sprite) {
        const Size size = sprite->getContentSize();
        const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
        auto renderer = SdlRenderer::createOffscreen(w, h);
        EXPECT_TRUE(renderer);
        if (!renderer) return {};
        const AffineTransform view{1, 0, 0, -1, 0, static_cast<float>(h)};
        renderer->setViewTransform(view);
        sprite->setPosition(size.width / 2, size.height / 2);
        DrawList list;
        list.setPixelTransform(view);  // so a packed piece fills only its visible part, as on the board
        sprite->visit(list, AffineTransform::identity(), 255, Color3B::white());
        renderer->beginFrame(Color4B(0, 0, 0, 0));
        renderer->submit(list);
        const std::string path = folder_ + "/frame.png";
        EXPECT_TRUE(renderer->savePng(path));
        renderer->endFrame();
        SDL_Surface* loaded = IMG_Load(path.c_str());
        SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        std::vector<uint32_t> pixels;
        for (int y = 0; rgba && y < h; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch);
            pixels.insert(pixels.end(), row, row + w);
        }
        if (rgba) SDL_FreeSurface(rgba);
        if (loaded) SDL_FreeSurface(loaded);
        return pixels;
    }

    // The picture decoded straight from its file, outside every cache.
    Texture* fromFile(const std::string& name) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(FileUtils::getInstance()->readFile(name, bytes, error)) << error;
        return Texture::createWithImageData(bytes.data(), bytes.size(), name);
    }

    std::string folder_;
};

TEST_F(AtlasPicturesTest, EveryPackedPieceDrawsThePixelsOfItsOwnFileWholeAndThroughASlidingWindow) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet));
    const std::vector<std::string> names = packedFiles();
    ASSERT_GE(names.size(), 22u);  // six colours of plain, time and gourd pieces, and four more
    Texture* page = TextureCache::getInstance()->addImage("textures/game.png");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Texture* packed = TextureCache::getInstance()->addImage(name);
        ASSERT_NE(packed, nullptr);
        EXPECT_TRUE(packed->isRegion());
        EXPECT_EQ(packed->drawnTexture(), page);
        Texture* file = fromFile(name);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(packed->getPixelsWide(), file->getPixelsWide());
        EXPECT_EQ(packed->getPixelsHigh(), file->getPixelsHigh());
        const Rect& visible = packed->getVisibleRect();
        EXPECT_LT(visible.size.width * visible.size.height, packed->getContentSize().width * packed->getContentSize().height)
            << "a piece has transparent margins its sprites need not fill";

        Sprite* fromSheet = Sprite::create(name);
        Sprite* fromPicture = Sprite::createWithTexture(file);
        ASSERT_TRUE(fromSheet && fromPicture);
        EXPECT_EQ(drawAlone(fromSheet), drawAlone(fromPicture));
        // A piece entering from above shows its lower part; nothing of its neighbours on the page.
        const Size size = fromSheet->getContentSize();
        for (float top : {size.height * 0.4f, -size.height * 0.3f, 30.0f, -9.0f}) {
            SCOPED_TRACE(top);
            fromSheet->setTextureRect(Rect(0, top, size.width, size.height));
            fromPicture->setTextureRect(Rect(0, top, size.width, size.height));
            EXPECT_EQ(drawAlone(fromSheet), drawAlone(fromPicture));
        }
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AtlasPicturesTest, EveryFrameShowsNothingOutsideItsVisibleRectWhichHasATransparentRim) {
    // Sprites drawn 1:1 fill only a frame's visibleRect: nothing outside it may show, and the
    // rim of transparent pixels inside its edges keeps smoothed edges sampling the same texels.
    for (const char* sheet : {"textures/game.plist", "textures/ui.plist"}) {
        SCOPED_TRACE(sheet);
        std::vector<uint8_t> bytes;
        std::string error;
        PlistValue root;
        ASSERT_TRUE(FileUtils::getInstance()->readFile(sheet, bytes, error)) << error;
        ASSERT_TRUE(PlistReader::parse(std::string(bytes.begin(), bytes.end()), root, error)) << error;
        std::string pageName = sheet;
        pageName = pageName.substr(0, pageName.rfind('.')) + ".png";
        Texture* page = fromFile(pageName);
        ASSERT_NE(page, nullptr);
        const SDL_Surface* pixels = page->surface();
        auto alpha = [&](int x, int y) { return static_cast<const uint8_t*>(pixels->pixels)[y * pixels->pitch + x * 4 + 3]; };
        const PlistValue* frames = root.find("frames");
        ASSERT_NE(frames, nullptr);
        int withVisible = 0, cut = 0;
        for (const auto& entry : frames->dict) {
            SCOPED_TRACE(entry.first);
            const PlistValue* frameText = entry.second.find("frame");
            const PlistValue* visibleText = entry.second.find("visibleRect");
            Rect frame, visible;
            ASSERT_TRUE(frameText && PlistReader::parseRect(frameText->text, frame));
            ASSERT_TRUE(visibleText && PlistReader::parseRect(visibleText->text, visible));
            ++withVisible;
            const int fx = static_cast<int>(frame.minX()), fy = static_cast<int>(frame.minY());
            const int fw = static_cast<int>(frame.size.width), fh = static_cast<int>(frame.size.height);
            const int vx0 = static_cast<int>(visible.minX()), vy0 = static_cast<int>(visible.minY());
            const int vx1 = static_cast<int>(visible.maxX()), vy1 = static_cast<int>(visible.maxY());
            ASSERT_TRUE(vx0 >= 0 && vy0 >= 0 && vx1 <= fw && vy1 <= fh);
            if (vx1 - vx0 < fw || vy1 - vy0 < fh) ++cut;
            int shown = 0, rim = 0;
            for (int y = 0; y < fh; ++y) {
                for (int x = 0; x < fw; ++x) {
                    const bool inside = x >= vx0 && x < vx1 && y >= vy0 && y < vy1;
                    const bool onInnerEdge = inside && ((x == vx0 && vx0 > 0) || (x == vx1 - 1 && vx1 < fw) ||
                                                        (y == vy0 && vy0 > 0) || (y == vy1 - 1 && vy1 < fh));
                    if (alpha(fx + x, fy + y) == 0) continue;
                    if (!inside) ++shown;
                    if (onInnerEdge) ++rim;
                }
            }
            EXPECT_EQ(shown, 0) << "pixels that show outside the visible rectangle";
            EXPECT_EQ(rim, 0) << "pixels that show on the rim, which must be transparent";
        }
        EXPECT_EQ(withVisible, static_cast<int>(frames->dict.size()));
        EXPECT_GT(cut, 0) << "no frame has anything to cut";
    }
}

TEST_F(AtlasPicturesTest, MixedPiecesOfTheSheetAreOneBatch) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet));
    Node* board = Node::create();
    const char* files[] = {"textures/purple.png", "textures/green_t.png", "textures/bomb.png", "textures/red_gourd.png"};
    for (int i = 0; i < 40; ++i) {
        Sprite* piece = Sprite::create(files[i % 4]);
        ASSERT_NE(piece, nullptr);
        // Overlays of specials come from the same page.
        if (i % 5 == 0) piece->addChild(Sprite::createWithSpriteFrameName("light1.png"));
        board->addChild(piece);
    }
    DrawList list;
    board->visit(list, AffineTransform::identity(), 255, Color3B::white());
    ASSERT_EQ(list.commands().size(), 1u);
    const DrawCommand& batch = list.commands()[0];
    EXPECT_EQ(batch.indexCount, 48u * 6);
    EXPECT_EQ(batch.firstVertex, 0u);
    EXPECT_EQ(batch.endVertex, 48u * 4);
}

TEST_F(AtlasPicturesTest, AFileLoadedBeforeItsSheetKeepsItsTextureAndAPictureNotPackedStaysAFile) {
    Texture* early = TextureCache::getInstance()->addImage("textures/blue.png");
    ASSERT_NE(early, nullptr);
    EXPECT_FALSE(early->isRegion());
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet));
    // Sprites may hold the first one: the name keeps meaning the same object.
    EXPECT_EQ(TextureCache::getInstance()->addImage("textures/blue.png"), early);
    EXPECT_TRUE(TextureCache::getInstance()->addImage("textures/red.png")->isRegion());
    Texture* lattice = TextureCache::getInstance()->addImage("textures/lattice.png");
    ASSERT_NE(lattice, nullptr);
    EXPECT_FALSE(lattice->isRegion());
    EXPECT_TRUE(errors.empty());
}

TEST_F(AtlasPicturesTest, DroppedPixelsAreReadAgainFromTheFile) {
    Texture* texture = TextureCache::getInstance()->addImage("textures/lattice.png");
    ASSERT_NE(texture, nullptr);
    SDL_Surface* before = SDL_DuplicateSurface(texture->surface());
    ASSERT_TRUE(texture->dropPixels());
    EXPECT_EQ(texture->surface(), nullptr);
    ASSERT_TRUE(texture->restorePixels());
    ASSERT_NE(texture->surface(), nullptr);
    EXPECT_EQ(std::memcmp(before->pixels, texture->surface()->pixels,
                          static_cast<std::size_t>(before->pitch) * static_cast<std::size_t>(before->h)),
              0);
    SDL_FreeSurface(before);
    // Pictures made in memory, regions and pictures asked to stay keep what they have.
    Texture* made = Texture::createWithSurface(SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32));
    EXPECT_FALSE(made->dropPixels());
    // A renderer learns when a texture is gone, to free its copy.
    const uint64_t serial = made->serial();
    EXPECT_TRUE(Texture::isLive(serial));
    AutoreleasePool::current().drain();
    EXPECT_FALSE(Texture::isLive(serial));
    texture->setKeepPixels(true);
    EXPECT_FALSE(texture->dropPixels());
    // A file gone by the time it is needed again is an error, not a crash.
    texture->setKeepPixels(false);
    texture->setPath("textures/gone.png");
    ASSERT_TRUE(texture->dropPixels());
    EXPECT_FALSE(texture->restorePixels());
    EXPECT_TRUE(errorsMention("gone.png"));
}

}  // namespace
