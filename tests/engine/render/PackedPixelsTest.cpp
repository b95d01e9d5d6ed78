// Pictures decoded ahead wait packed: every band and the whole picture come back byte for
// byte, a texture holding them gives the same pixels as one holding the surface, and
// drawing one looks the same.
#include "engine/render/PackedPixels.h"

#include <cstring>
#include <random>

#include "engine/render/RenderTest.h"

using namespace tp;

namespace {

// Pixels as a sheet has them: `transparentShare` of them clear, the rest noise.
SDL_Surface* sheetLike(int width, int height, double transparentShare, unsigned seed, int pitch = 0) {
    // With a pitch given, the pixels lie in a buffer allocated here. SDL neither copies nor frees
    // such a buffer, so the surface must go to freeSheet with ownPixels true.
    SDL_Surface* s = pitch == 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)
                                : SDL_CreateRGBSurfaceWithFormatFrom(new uint8_t[pitch * height], width, height,
                                                                     32, pitch, SDL_PIXELFORMAT_RGBA32);
    // A fixed seed gives the same picture on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> share(0, 1);
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < width * 4; x += 4) {
            // The draw lies in [0, 1), so a share of 0 or below clears no pixel, while 0.7 clears
            // about seven in ten.
            const bool clear = share(random) < transparentShare;
            for (int k = 0; k < 4; ++k) row[x + k] = clear ? 0 : static_cast<uint8_t>(random());
            // A share of 0 leaves noise in the alpha as well; only a negative share makes the
            // picture opaque.
            if (!clear && transparentShare < 0) row[x + 3] = 255;  // an opaque picture
        }
    }
    return s;
}

void freeSheet(SDL_Surface* s, bool ownPixels) {
    // The buffer goes first, because its address is read from the surface that the next call
    // frees.
    if (ownPixels) delete[] static_cast<uint8_t*>(s->pixels);
    SDL_FreeSurface(s);
}

::testing::AssertionResult samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a->h; ++y) {
        // Compares width * 4 bytes of each row and steps by each surface's own pitch, so padding
        // is ignored and the two pitches may differ.
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    }
    return ::testing::AssertionSuccess();
}

TEST(PackedPixels, EveryPictureComesBackByteForByteWholeAndBandByBand) {
    struct Case {
        const char* name;
        int width, height;
        double transparentShare;  // below 0: opaque
        int pitch;                // 0: the surface's own
    };
    // Covers a single pixel, a short last band, very many short rows, pixels that do not compress,
    // padded rows and full opacity.
    const Case cases[] = {
        {"one pixel", 1, 1, -1, 0},
        {"a sheet whose last band is short", 1024, 70, 0.7, 0},
        {"a narrow tall strip", 3, 30000, 0.5, 0},
        {"noise, nothing to pack", 256, 300, 0.0, 0},
        {"rows padded in memory", 100, 700, 0.6, 100 * 4 + 12},
        {"an opaque backdrop", 640, 200, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* source = sheetLike(c.width, c.height, c.transparentShare, 7, c.pitch);
        const auto packed = PackedPixels::pack(source);
        ASSERT_TRUE(packed);
        EXPECT_EQ(packed->width(), c.width);
        EXPECT_EQ(packed->height(), c.height);
        EXPECT_EQ(packed->isOpaque(), c.transparentShare < 0);
        // The unpacked surface belongs to the caller. If it is null, samePixels reports the
        // failure and the guard below skips the free.
        SDL_Surface* whole = packed->unpack();
        EXPECT_TRUE(samePixels(whole, source));
        if (whole) SDL_FreeSurface(whole);
        // The bands, laid one after another, are the picture's rows.
        std::vector<uint8_t> band(packed->bandBytes());
        // row runs on through all bands while r starts again in each, so every unpacked row is
        // compared with its place in the whole picture.
        int row = 0;
        for (int b = 0; b < packed->bandCount(); ++b) {
            ASSERT_TRUE(packed->unpackBand(b, band.data()));
            for (int r = 0; r < packed->rowsInBand(b); ++r, ++row) {
                // Rows in a band lie rowBytes apart with no padding, those of the source a pitch
                // apart: in the padded case 412 bytes for 400 bytes of pixels.
                ASSERT_EQ(std::memcmp(band.data() + r * packed->rowBytes(),
                                      static_cast<const uint8_t*>(source->pixels) + row * source->pitch,
                                      packed->rowBytes()),
                          0)
                    << "row " << row;
            }
        }
        // The bands together must hold all the rows, with none missing or extra at the end.
        EXPECT_EQ(row, c.height);
        // Band numbers just outside both ends are refused.
        EXPECT_FALSE(packed->unpackBand(-1, band.data()));
        EXPECT_FALSE(packed->unpackBand(packed->bandCount(), band.data()));
        freeSheet(source, c.pitch != 0);
    }
}

TEST(PackedPixels, AMostlyClearSheetCostsAFractionOfItsPixels) {
    // About a tenth of the pixels is noise, roughly 210,000 of 2,097,152 bytes, and noise hardly
    // shrinks. The limit of a third, 699,050 bytes, leaves room for that and can be met only if
    // the clear pixels pack well.
    SDL_Surface* source = sheetLike(1024, 512, 0.9, 3);
    const auto packed = PackedPixels::pack(source);
    ASSERT_TRUE(packed);
    EXPECT_LT(packed->packedBytes(), 1024u * 512 * 4 / 3);
    // Each band is small next to the picture: what a renderer holds while it uploads.
    EXPECT_LE(packed->bandBytes(), 256u * 1024);
    freeSheet(source, false);
}

TEST(PackedPixels, OnlyRgbaPicturesArePacked) {
    EXPECT_FALSE(PackedPixels::pack(nullptr));
    // A valid surface with 3 bytes a pixel and no alpha, refused just as a null one is.
    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
    EXPECT_FALSE(PackedPixels::pack(rgb));
    SDL_FreeSurface(rgb);
}

class PackedTextureTest : public RenderTest {
protected:
    // The path matters to dropPixels: without one the texture has nowhere to read its pixels from
    // again and keeps them.
    static Texture* packedTexture(SDL_Surface* source, const std::string& path = std::string()) {
        Texture::DecodedPixels pixels;
        // If packing fails, pixels stays empty and createWithPixels gives null, which the callers
        // check for.
        pixels.packed = PackedPixels::pack(source);
        Texture* texture = Texture::createWithPixels(std::move(pixels));
        if (texture) texture->setPath(path);
        return texture;
    }
};

TEST_F(PackedTextureTest, ATextureGivesTheSamePixelsFromPackedOnesAndLetsThemGo) {
    SDL_Surface* source = sheetLike(90, 40, 0.6, 11);
    Texture* texture = packedTexture(source, "sheet.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 90);
    EXPECT_EQ(texture->getPixelsHigh(), 40);
    ASSERT_NE(texture->packedPixels(), nullptr);
    // Whoever needs the surface (the software path, a test) gets it unpacked, once.
    EXPECT_TRUE(samePixels(texture->surface(), source));
    // Asking for the surface replaced the packed form, so the texture does not hold the picture
    // twice.
    EXPECT_EQ(texture->packedPixels(), nullptr);
    // The texture has a path, so it may let its pixels go. After that surface() gives null.
    EXPECT_TRUE(texture->dropPixels());
    EXPECT_EQ(texture->surface(), nullptr);

    // Packed pixels a window renderer uploaded are dropped like a surface.
    Texture* second = packedTexture(source, "sheet.png");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->dropPixels());
    EXPECT_EQ(second->packedPixels(), nullptr);
    EXPECT_EQ(second->surface(), nullptr);
    // Without a file to read them from again they stay.
    Texture* unnamed = packedTexture(source);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_FALSE(unnamed->dropPixels());
    EXPECT_NE(unnamed->packedPixels(), nullptr);
    // Neither a surface nor packed pixels: there is nothing to make a texture from.
    EXPECT_EQ(Texture::createWithPixels(Texture::DecodedPixels()), nullptr);
    freeSheet(source, false);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PackedTextureTest, APendingDecodeMayHandOverPackedPixelsOfTheHeadersSizeOnly) {
    SDL_Surface* source = sheetLike(16, 8, 0.5, 5);
    // Stands in for the decoder and packs from source when called, so source is freed only at the
    // end of the test.
    auto handOver = [source](bool) {
        Texture::DecodedPixels pixels;
        pixels.packed = PackedPixels::pack(source);
        return pixels;
    };
    Texture* right = Texture::createPending(16, 8, handOver);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(right->packedPixels(), nullptr);
    EXPECT_TRUE(samePixels(right->surface(), source));
    // Declares 9 rows while the decode delivers 8, so the pixels must be turned down.
    Texture* wrong = Texture::createPending(16, 9, handOver);
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->packedPixels(), nullptr);
    EXPECT_EQ(wrong->surface(), nullptr);
    // The pixels are asked for twice above, but the mismatch is logged once, and the message names
    // the size that was delivered.
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("16x8"), std::string::npos);
    freeSheet(source, false);
}

TEST_F(PackedTextureTest, SoftwareDrawsAPackedPictureAsItsSurface) {
    SDL_Surface* source = sheetLike(32, 32, 0.4, 9);
    // The texture gets a copy, because source is still needed for packing and is freed separately
    // below.
    Texture* fromSurface = Texture::createWithSurface(SDL_DuplicateSurface(source));
    Texture* fromPacked = packedTexture(source);
    ASSERT_NE(fromSurface, nullptr);
    ASSERT_NE(fromPacked, nullptr);
    std::vector<std::vector<uint8_t>> frames;
    for (Texture* texture : {fromSurface, fromPacked}) {
        DrawList list;
        // The 32 by 32 picture is drawn over 48 by 48 pixels, so the comparison covers scaled
        // sampling as well. Texture rows count down, hence the bottom corners take v = 1.
        const Vertex quad[4] = {{{8, 8}, Color4B(255, 255, 255, 255), {0, 1}},
                                {{56, 8}, Color4B(255, 255, 255, 255), {1, 1}},
                                {{56, 56}, Color4B(255, 255, 255, 255), {1, 0}},
                                {{8, 56}, Color4B(255, 255, 255, 255), {0, 0}}};
        list.addQuad(texture, quad, BlendMode::Normal);
        drawAndSave(list, Color4B(30, 60, 90, 255));
        // Copies the frame's bytes out, so that the first result is kept while the second texture
        // is drawn.
        frames.emplace_back(static_cast<uint8_t*>(picture_->pixels),
                            static_cast<uint8_t*>(picture_->pixels) + picture_->pitch * picture_->h);
    }
    EXPECT_TRUE(frames[0] == frames[1]);
    freeSheet(source, false);
}

}  // namespace
