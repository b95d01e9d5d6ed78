#include "engine/resources/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Texture.h"
#include "engine/resources/DecodeJobs.h"
#include "engine/resources/ResourceTest.h"
#include "support/RunProgram.h"

namespace fs = std::filesystem;
using namespace tp;

namespace {

uint32_t pixel(const Texture* texture, int x, int y) {
    const SDL_Surface* s = texture->surface();
    return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4);
}

// Every pixel's bytes, row after row.
std::vector<uint8_t> bytes(const Texture* texture) {
    const SDL_Surface* s = texture->surface();
    std::vector<uint8_t> out;
    for (int y = 0; s && y < s->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), row, row + s->w * 4);
    }
    return out;
}

// A one-colour PNG written with SDL_image.
void writeSolidPng(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

using TextureCacheTest = ResourceTest;

TEST_F(TextureCacheTest, APictureIsLoadedOnceAndSharedUnderEverySpellingOfItsName) {
    Texture* texture = TextureCache::getInstance()->addImage("render/sheet.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    EXPECT_EQ(texture->getPixelsHigh(), 4);
    EXPECT_EQ(TextureCache::getInstance()->addImage("render/sheet.png"), texture);
    EXPECT_EQ(TextureCache::getInstance()->addImage("render/./../render/sheet.png"), texture);
    EXPECT_EQ(TextureCache::getInstance()->size(), 1u);
    // The cache's own reference keeps it alive past the frame.
    AutoreleasePool::current().drain();
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("render/sheet.png"), texture);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TextureCacheTest, MissingBrokenOrRefusedFilesLogOneErrorNamingThemAndYieldNull) {
    for (const char* name : {"render/absent.png", "render/notapicture.png", "../outside.png", "render"}) {
        SCOPED_TRACE(name);
        errors.clear();
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(name), std::string::npos) << errors[0];
    }
    EXPECT_EQ(TextureCache::getInstance()->size(), 0u);
}

TEST_F(TextureCacheTest, ReloadKeepsTheTextureAndTakesTheFileAsItIsNow) {
    const std::string folder = makeTempFolder("texturecache");
    FileUtils::getInstance()->setResourceRoot(folder);
    writeSolidPng(folder + "/piece.png", 255, 0, 0);
    Texture* texture = TextureCache::getInstance()->addImage("piece.png");
    ASSERT_NE(texture, nullptr);
    texture->setAliased(true);
    const unsigned versionBefore = texture->version();
    SDL_PixelFormat* rgba = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    EXPECT_EQ(pixel(texture, 0, 0), SDL_MapRGBA(rgba, 255, 0, 0, 255));

    writeSolidPng(folder + "/piece.png", 0, 0, 255);
    TextureCache::getInstance()->reloadAllTextures();
    EXPECT_EQ(TextureCache::getInstance()->addImage("piece.png"), texture);
    EXPECT_EQ(pixel(texture, 1, 1), SDL_MapRGBA(rgba, 0, 0, 255, 255));
    EXPECT_GT(texture->version(), versionBefore);
    EXPECT_TRUE(texture->isAliased());

    // A file gone bad on reload leaves the last good pixels and says so.
    fs::remove(folder + "/piece.png");
    TextureCache::getInstance()->reloadAllTextures();
    EXPECT_EQ(pixel(texture, 1, 1), SDL_MapRGBA(rgba, 0, 0, 255, 255));
    EXPECT_TRUE(errorsMention("piece.png"));
    SDL_FreeFormat(rgba);
    fs::remove_all(folder);
}

// A name is remembered with its texture, until the root or the chosen folders change
// (the name may then be another file) or the texture leaves the cache.
TEST_F(TextureCacheTest, ANameFindsItsFileAgainWhenTheLookupsChangeOrItsTextureGoes) {
    const std::string redFolder = makeTempFolder("texturenames"), blueFolder = makeTempFolder("texturenames");
    writeSolidPng(redFolder + "/piece.png", 255, 0, 0);
    writeSolidPng(blueFolder + "/piece.png", 0, 0, 255);
    SDL_PixelFormat* rgba = SDL_AllocFormat(SDL_PIXELFORMAT_RGBA32);
    TextureCache* cache = TextureCache::getInstance();
    FileUtils* files = FileUtils::getInstance();

    files->setResourceRoot(redFolder);
    Texture* red = cache->addImage("piece.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(cache->addImage("piece.png"), red);
    files->setResourceRoot(blueFolder);
    Texture* blue = cache->addImage("piece.png");
    ASSERT_NE(blue, nullptr);
    EXPECT_NE(blue, red);
    EXPECT_EQ(pixel(blue, 0, 0), SDL_MapRGBA(rgba, 0, 0, 255, 255));
    files->setResourceRoot(redFolder);
    EXPECT_EQ(cache->addImage("piece.png"), red);

    // An absolute name is refused until its folder is chosen.
    const std::string outright = blueFolder + "/other.png";
    fs::copy_file(blueFolder + "/piece.png", outright);
    EXPECT_EQ(cache->addImage(outright), nullptr);
    EXPECT_TRUE(errorsMention("not an asset name"));
    files->addChosenFolder(blueFolder);
    Texture* chosen = cache->addImage(outright);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(pixel(chosen, 0, 0), SDL_MapRGBA(rgba, 0, 0, 255, 255));
    files->clearChosenFolders();

    // A removed texture is not handed out again (a sprite still holds this one).
    red->retain();
    cache->removeTexture(red);
    Texture* fresh = cache->addImage("piece.png");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, red);
    EXPECT_EQ(pixel(fresh, 0, 0), SDL_MapRGBA(rgba, 255, 0, 0, 255));
    red->release();
    SDL_FreeFormat(rgba);
    fs::remove_all(redFolder);
    fs::remove_all(blueFolder);
}

// Pictures decoded ahead on workers: the texture a later addImage gives is the one
// every later call gives, of the file's size, with the file's pixels once anything
// asks; a broken one is reported then, and the game goes on.
TEST_F(TextureCacheTest, PreloadedPicturesArriveWithTheirPixelsAndBrokenOnesAreReported) {
    TextureCache* cache = TextureCache::getInstance();
    DecodeJobs* jobs = DecodeJobs::getInstance();
    const int workers = jobs->workers();
    jobs->setWorkers(0);  // the decodes run when this thread says
    cache->preload({"render/sheet.png", "render/sheet.png"});
    jobs->runQueued();  // decoded while nobody waits for it
    Texture* early = cache->addImage("render/sheet.png");
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->getPixelsWide(), 8);
    EXPECT_EQ(early->getPixelsHigh(), 4);
    EXPECT_EQ(cache->addImage("render/sheet.png"), early);
    // Decoded ahead, the pixels wait packed, and unpack to what a plain load gives, byte for byte.
    EXPECT_NE(early->packedPixels(), nullptr);
    const std::vector<uint8_t> ahead = bytes(early);
    ASSERT_EQ(ahead.size(), 8u * 4 * 4);
    cache->removeAll();
    Texture* plain = cache->addImage("render/sheet.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->packedPixels(), nullptr);
    EXPECT_EQ(bytes(plain), ahead);
    // Pixels a frame already waits for are not held up by the packing.
    cache->removeAll();
    cache->preload({"render/sheet.png"});
    Texture* waited = cache->addImage("render/sheet.png");
    ASSERT_NE(waited, nullptr);
    EXPECT_EQ(waited->packedPixels(), nullptr);
    EXPECT_EQ(bytes(waited), ahead);
    // Nor are those of the first screen, which the next frames draw.
    cache->removeAll();
    cache->preload({"render/sheet.png"}, TextureCache::Wait::Short);
    jobs->runQueued();
    Texture* soon = cache->addImage("render/sheet.png");
    ASSERT_NE(soon, nullptr);
    EXPECT_EQ(soon->packedPixels(), nullptr);
    EXPECT_EQ(bytes(soon), ahead);
    jobs->setWorkers(workers);
    EXPECT_TRUE(errors.empty());

    // Broken ones are reported with their names: at once when there is no picture at all,
    // and when its pixels are wanted for a PNG whose header reads but whose body does not.
    cache->removeAll();
    const std::string folder = makeTempFolder("preload");
    FileUtils::getInstance()->setResourceRoot(folder);
    fs::copy_file(std::string(TUMBLEPLUM_TEST_FIXTURES) + "/render/sheet.png", folder + "/cut.png");
    fs::resize_file(folder + "/cut.png", 40);
    std::ofstream(folder + "/text.png") << "not a picture";
    cache->preload({"cut.png", "text.png", "absent.png"});
    Texture* cut = cache->addImage("cut.png");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->getPixelsWide(), 8);
    EXPECT_FALSE(errorsMention("cut.png"));
    EXPECT_EQ(cut->surface(), nullptr);
    EXPECT_TRUE(errorsMention("cut.png"));
    EXPECT_EQ(cache->addImage("text.png"), nullptr);
    EXPECT_EQ(cache->addImage("absent.png"), nullptr);
    EXPECT_TRUE(errorsMention("text.png"));
    EXPECT_TRUE(errorsMention("absent.png"));
    // Preloads nobody took are let go with the cache.
    cache->preload({"cut.png"});
    cache->removeAll();
    EXPECT_EQ(cache->getTextureForKey("cut.png"), nullptr);
    fs::remove_all(folder);
}

// A JPEG has no header the cache reads its size from: its texture waits for the decode and
// takes the packed pixels as they are.
TEST_F(TextureCacheTest, APreloadedJpegArrivesPackedWithThePixelsOfAPlainLoad) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string folder = makeTempFolder("jpeg");
    FileUtils::getInstance()->setResourceRoot(folder);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 20, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 20; ++y) {
        SDL_Rect row{0, y, 48, 1};
        SDL_FillRect(s, &row, SDL_MapRGBA(s->format, static_cast<Uint8>(y * 12), 90, 200, 255));
    }
    ASSERT_EQ(IMG_SaveJPG(s, (folder + "/back.jpg").c_str(), 90), 0);
    SDL_FreeSurface(s);
    const int workers = DecodeJobs::getInstance()->workers();
    DecodeJobs::getInstance()->setWorkers(0);
    cache->preload({"back.jpg"});
    DecodeJobs::getInstance()->runQueued();
    Texture* ahead = cache->addImage("back.jpg");
    DecodeJobs::getInstance()->setWorkers(workers);
    ASSERT_NE(ahead, nullptr);
    EXPECT_NE(ahead->packedPixels(), nullptr);
    const std::vector<uint8_t> aheadBytes = bytes(ahead);
    cache->removeAll();
    Texture* plain = cache->addImage("back.jpg");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(bytes(plain), aheadBytes);
    EXPECT_EQ(aheadBytes.size(), 48u * 20 * 4);
    EXPECT_TRUE(errors.empty());
    fs::remove_all(folder);
}

TEST_F(TextureCacheTest, RemovedTexturesLiveOnWhileASpriteHoldsThem) {
    Texture* texture = TextureCache::getInstance()->addImage("render/sheet.png");
    ASSERT_NE(texture, nullptr);
    texture->retain();  // as a sprite would
    TextureCache::getInstance()->removeAll();
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("render/sheet.png"), nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 8);
    texture->release();
    EXPECT_NE(TextureCache::getInstance()->addImage("render/sheet.png"), nullptr);
}

TEST_F(TextureCacheTest, ReleaseLetsGoOfWhatOnlyTheCacheHoldsAndDropsDecodesNobodyTook) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string folder = makeTempFolder("release");
    FileUtils::getInstance()->setResourceRoot(folder);
    for (const char* name : {"unheld.png", "held.png", "ahead.png", "undrawn.png"})
        writeSolidPng(folder + "/" + name, 200, 40, 10);
    Texture* unheld = cache->addImage("unheld.png");
    ASSERT_NE(unheld, nullptr);
    const uint32_t before = pixel(unheld, 1, 1);
    Texture* held = cache->addImage("held.png");
    ASSERT_NE(held, nullptr);
    held->retain();  // as a sprite on screen would
    cache->preload({"ahead.png", "undrawn.png"});
    ASSERT_NE(cache->addImage("undrawn.png"), nullptr);  // its pixels never wanted
    // A packed picture has no file to come back from: it stays with its atlas.
    ASSERT_TRUE(cache->addRegion("packed.png", held, Rect(0, 0, 1, 1)));
    AutoreleasePool::current().drain();

    EXPECT_EQ(cache->release({"unheld.png", "held.png", "ahead.png", "undrawn.png", "packed.png", "absent.png"}), 3);
    EXPECT_NE(cache->getTextureForKey("packed.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("unheld.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("held.png"), held);
    EXPECT_FALSE(cache->isDecodingAhead("ahead.png"));
    EXPECT_EQ(cache->getTextureForKey("ahead.png"), nullptr);
    EXPECT_EQ(cache->getTextureForKey("undrawn.png"), nullptr);
    // A picture let go comes back from its file with the same pixels; the one in use is still found by name.
    Texture* again = cache->addImage("unheld.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pixel(again, 1, 1), before);
    EXPECT_EQ(cache->addImage("held.png"), held);
    EXPECT_TRUE(errors.empty());
    held->release();
    fs::remove_all(folder);
}

TEST_F(TextureCacheTest, AFailedDecodeAheadIsLoggedAndThePicturePixelsAreReadAgainOnDemand) {
    TextureCache* cache = TextureCache::getInstance();
    const std::string folder = makeTempFolder("failedahead");
    FileUtils::getInstance()->setResourceRoot(folder);
    const std::string file = folder + "/road.png";
    writeSolidPng(file, 10, 120, 30);
    const int workers = DecodeJobs::getInstance()->workers();
    DecodeJobs::getInstance()->setWorkers(0);  // the decode waits until the pixels are wanted
    cache->preload({"road.png"});
    Texture* texture = cache->addImage("road.png");
    ASSERT_NE(texture, nullptr);
    const auto good = fs::file_size(file);
    fs::resize_file(file, 40);  // the header reads, the body does not
    EXPECT_EQ(texture->surface(), nullptr);
    EXPECT_TRUE(errorsMention("road.png"));
    fs::resize_file(file, 0);
    writeSolidPng(file, 10, 120, 30);
    ASSERT_EQ(fs::file_size(file), good);
    // What a renderer does before its first upload of a texture without pixels.
    ASSERT_TRUE(texture->restorePixels());
    const uint32_t expected = SDL_MapRGBA(texture->surface()->format, 10, 120, 30, 255);
    EXPECT_EQ(pixel(texture, 1, 1), expected);
    DecodeJobs::getInstance()->setWorkers(workers);
    fs::remove_all(folder);
}

}  // namespace
