// Special pieces on a board, rendered offscreen: a row of plain pieces, a row of
// wrapped pieces and a row of striped ones in every colour, against a reference
// picture; and, in grey, each wrapped piece still differs plainly from its plain
// piece, so a player who cannot tell the colours apart still sees the wrapper.
// The pictures (piece-kinds*.png) stay next to the test program to look at.
#include <SDL.h>
#include <SDL_image.h>  // crops the saved screen and reads it back
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/render/SdlRenderer.h"
#include "engine/scene/Sprite.h"
#include "support/Picture.h"
#include "support/ScreenCompare.h"
#include "support/ScreenFixture.h"

namespace {

constexpr int kColours[] = {COLOR_PURPLE, COLOR_GREEN, COLOR_ORANGE, COLOR_BLUE, COLOR_RED, COLOR_YELLOW};
constexpr int kFirstColumn = 1;
constexpr int kPlainRow = 3, kWrappedRow = 4, kStripedRow = 5;

// The cells of columns 1-6, rows 3-5, in screen pixels (y down), on the full 9 × 9 board.
const SDL_Rect kCrop = {320 - 35 * 9 + 70 * kFirstColumn, 1136 - (568 + 38 * 9) + 76 * kPlainRow, 70 * 6, 76 * 3};

bool crop(const std::string& from, const std::string& to, const SDL_Rect& area) {
    SDL_Surface* whole = IMG_Load(from.c_str());
    if (!whole) return false;
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect source = area;
    const bool ok = part && SDL_BlitSurface(whole, &source, part, nullptr) == 0 && IMG_SavePNG(part, to.c_str()) == 0;
    SDL_FreeSurface(part);
    SDL_FreeSurface(whole);
    return ok;
}

// Luminance of a pixel of an RGBA32 surface, as a greyscale print shows it.
double greyAt(const SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
}

}  // namespace

class PieceKindsScreenTest : public screentest::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        data->level = 20;  // a level without a tutorial
    }
    static bool renderTo(const std::string& file) {
        auto renderer = tp::SdlRenderer::createOffscreen(640, 1136);
        if (!renderer) return false;
        tp::Director::getInstance()->drawScene(*renderer);
        return renderer->savePng(file);
    }
    // The board with the three rows of pieces, rendered; answers the cropped picture's path.
    // Each test names its own files, as CTest runs them side by side in one folder.
    std::string renderRows(const std::string& name) {
        GridObjectArray* board = levelBoard({{"moveLimit", 20}, {"numberOfColours", 6}}, "special pieces");
        scene->addChild(board, 1, 8898);
        frames(240);  // the board has slid in
        for (int i = 0; i < 6; ++i) {
            board->objectCreate(kColours[i], kPlainRow, kFirstColumn + i);
            board->objectCreate(kColours[i] + 3, kWrappedRow, kFirstColumn + i);
            board->objectCreate(kColours[i] + (i % 2 ? 2 : 1), kStripedRow, kFirstColumn + i);
        }
        frames(30);  // the overlays' loops are running, at a fixed point of them
        auto renderer = tp::SdlRenderer::createOffscreen(640, 1136);
        EXPECT_TRUE(renderer);
        if (!renderer) return "";
        tp::Director::getInstance()->drawScene(*renderer);
        EXPECT_TRUE(renderer->savePng(name + "-screen.png"));
        EXPECT_TRUE(crop(name + "-screen.png", name + ".png", kCrop));
        return name + ".png";
    }
};

TEST_F(PieceKindsScreenTest, LookAsTheReferenceShows) {
    const std::string shot = renderRows("piece-kinds");
    ASSERT_FALSE(shot.empty());
    const ScreenDifference diff = compareWithReference(shot, "piece-kinds.png");
    ASSERT_TRUE(diff.loaded) << diff.message;
    EXPECT_LT(diff.differentShare, 0.01);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PieceKindsScreenTest, AWrappedPieceDiffersFromItsPlainPieceInGrey) {
    const std::string shot = renderRows("piece-kinds-grey");
    ASSERT_FALSE(shot.empty());
    SDL_Surface* loaded = IMG_Load(shot.c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    // The middle of the cell, where a wrapper must show: a pale rim round the piece alone reads
    // as a selection mark, not as a different piece.
    const int x0 = 17, x1 = 53, y0 = 19, y1 = 57;
    for (int i = 0; i < 6; ++i) {
        // Pixels whose grey differs by more than a quarter of the scale between the two cells.
        int differing = 0, total = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x, ++total) {
                const double plain = greyAt(s, 70 * i + x, y), wrapped = greyAt(s, 70 * i + x, 76 + y);
                differing += std::abs(plain - wrapped) > 64;
            }
        }
        EXPECT_GT(differing, total / 4) << "colour " << i << ": the wrapper barely shows without colour";
    }
    SDL_FreeSurface(s);
}

// A stripe's sweep near its brightest (0.2 s in, when it has grown to two thirds of its height):
// a broad white-hot core in a glow, not a thin line.
TEST_F(PieceKindsScreenTest, TheStripedBeamHasWeight) {
    GridObjectArray* board = levelBoard({{"moveLimit", 20}}, "striped beam");
    scene->addChild(board, 1, 8898);
    frames(240);
    // The row's pieces are crushed as the sweep starts, so it shines over their empty cells.
    for (int c = 0; c < 9; ++c) board->grid[4][c]->objectImage->setVisible(false);
    ASSERT_TRUE(renderTo("striped-beam-before.png"));
    board->playOneLineSfx(true, board->grid[4][4]);
    frames(12);
    ASSERT_TRUE(renderTo("striped-beam.png"));
    Picture before("striped-beam-before.png"), during("striped-beam.png");
    ASSERT_TRUE(before.loaded() && during.loaded());
    const tp::Vec2 centre = board->getCellPosition(4, 4);
    // Two cells away from where it fired, across the row's 76 points.
    int hot = 0, lit = 0;
    for (float x : {centre.x - 140, centre.x + 140}) {
        for (float y = centre.y - 38; y < centre.y + 38; y += 1) {
            const Rgb b = before.at({x, y}), d = during.at({x, y});
            hot += std::min({d.r, d.g, d.b}) > 225;
            lit += (d.r + d.g + d.b) - (b.r + b.g + b.b) > 120;
        }
    }
    EXPECT_GE(hot / 2, 20) << "white-hot core, points tall";
    EXPECT_GE(lit / 2, 30) << "glow, points tall";
    EXPECT_TRUE(errors.empty());
}

// The beam passes over the pieces, not under them: a piece still standing on
// the row (a wave reaches the far cells late) is crossed by its white core.
TEST_F(PieceKindsScreenTest, TheStripedBeamShinesOverThePiecesItCrosses) {
    GridObjectArray* board = levelBoard({{"moveLimit", 20}}, "striped beam over pieces");
    scene->addChild(board, 1, 8898);
    frames(240);
    board->playOneLineSfx(true, board->grid[4][4]);
    frames(12);
    ASSERT_TRUE(renderTo("striped-beam-over.png"));
    Picture during("striped-beam-over.png");
    ASSERT_TRUE(during.loaded());
    // Across the middle of the pieces two cells either side, where a piece's own picture is.
    int hot = 0;
    for (int column : {2, 6}) {
        const tp::Vec2 centre = board->getCellPosition(4, column);
        for (float y = centre.y - 10; y < centre.y + 10; y += 1) {
            const Rgb d = during.at({centre.x, y});
            hot += std::min({d.r, d.g, d.b}) > 225;
        }
    }
    EXPECT_GE(hot, 20) << "the white core shows across the pieces";
}
