// New pieces entering the board never show outside it: on the shipped levels,
// played move after move, every frame's drawn pieces (their visible window and
// any picture they carry, such as a stripe's shine or a countdown clock) lie on
// the board's tiles, never above its top row where the HUD's star bar is
// (the landing hop that ends every fall aside: it lifts a piece 5 points).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

#include "TurnTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"

namespace {

using boardtest::TurnFixture;

constexpr float kLandingHop = 5;

class EnteringPiecesTest : public TurnFixture {
protected:
    // A swap that lines up three plain colours, found from the cells' codes; false when none.
    static bool findSwap(GridObjectArray* board, int& row, int& column, int& direction) {
        auto code = [board](int r, int c) {
            const GridObject* cell = board->cellAt(r, c);
            return cell && cell->objectImage && cell->color <= kLastColoredCode ? cell->color : -1;
        };
        auto same = [](int a, int b) { return a > 0 && b > 0 && std::abs(a - b) <= 10; };
        auto lineAt = [&](int codes[9][9], int r, int c) {
            for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
                int run = 1;
                for (int k = 1; k < 3 && r + k * dr < 9 && c + k * dc < 9 && same(codes[r + k * dr][c + k * dc], codes[r][c]); ++k) ++run;
                for (int k = 1; k < 3 && r - k * dr >= 0 && c - k * dc >= 0 && same(codes[r - k * dr][c - k * dc], codes[r][c]); ++k) ++run;
                if (run >= 3) return true;
            }
            return false;
        };
        int codes[9][9];
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c) codes[r][c] = code(r, c);
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c) {
                for (const auto& [dr, dc, dir] : {std::tuple{0, 1, int(DIRECTION_RIGHT)}, std::tuple{1, 0, int(DIRECTION_DOWN)}}) {
                    const int r2 = r + dr, c2 = c + dc;
                    if (r2 > 8 || c2 > 8 || codes[r][c] < 0 || codes[r2][c2] < 0) continue;
                    if (!board->canMoveAt(static_cast<signed char>(r), static_cast<signed char>(c)) ||
                        !board->canMoveAt(static_cast<signed char>(r2), static_cast<signed char>(c2)))
                        continue;
                    std::swap(codes[r][c], codes[r2][c2]);
                    const bool line = lineAt(codes, r, c) || lineAt(codes, r2, c2);
                    std::swap(codes[r][c], codes[r2][c2]);
                    if (line) {
                        row = r;
                        column = c;
                        direction = dir;
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The visible rows of a sprite in world points: its texture window clipped to its texture.
    static bool visibleSpan(const tp::Sprite* sprite, float& bottom, float& top) {
        const tp::Texture* texture = sprite->getTexture();
        if (!texture || !sprite->isVisible()) return false;
        const tp::Rect rect = sprite->getTextureRect();
        const float texH = texture->getContentSize().height;
        const float y0 = std::max(rect.minY(), 0.0f), y1 = std::min(rect.minY() + rect.size.height, texH);
        if (y1 <= y0) return false;
        const float h = rect.size.height;
        const float originY = (sprite->getContentSize().height - h) / 2;
        const float localTop = originY + h - (y0 - rect.minY());
        const float localBottom = originY + h - (y1 - rect.minY());
        top = sprite->convertToWorldSpace(tp::Vec2(0, localTop)).y;
        bottom = sprite->convertToWorldSpace(tp::Vec2(0, localBottom)).y;
        return true;
    }

    // The highest tile top of a column, in world points; -1 without a tile.
    static float columnTop(GridObjectArray* board, int column) {
        for (int row = 0; row < kGridSize; ++row) {
            const GridObject* cell = board->grid[row][column];
            if (cell->gridImage)
                return board->gridLayer->convertToWorldSpace(cell->gridImage->getPosition()).y +
                       GridObjectArray::kCellHeight / 2.0f;
        }
        return -1;
    }

    // Pieces (and what they carry) drawn above their column's top tile; returns how far, 0 for none.
    static float overshoot(GridObjectArray* board, std::string& where) {
        float worst = 0;
        for (int row = 0; row < kGridSize; ++row) {
            for (int column = 0; column < kGridSize; ++column) {
                const GridObject* cell = board->grid[row][column];
                // A special just made swells to 1.4 for a moment, wherever it stands.
                if (!cell->objectImage || !cell->objectImage->isVisible() || cell->objectImage->getScaleY() != 1)
                    continue;
                const tp::Vec2 centre = cell->objectImage->convertToWorldSpace(
                    tp::Vec2(cell->objectImage->getContentSize().width / 2, 0));
                int drawnColumn = 0;
                for (int c = 1; c < kGridSize; ++c) {
                    const float x = board->gridLayer->convertToWorldSpace(board->getCellPosition(0, c)).x;
                    const float best = board->gridLayer->convertToWorldSpace(board->getCellPosition(0, drawnColumn)).x;
                    if (std::fabs(x - centre.x) < std::fabs(best - centre.x)) drawnColumn = c;
                }
                const float limit = columnTop(board, drawnColumn);
                if (limit < 0) continue;
                float bottom = 0, top = 0;
                if (visibleSpan(cell->objectImage, bottom, top) && top - limit > worst) {
                    worst = top - limit;
                    where = "piece of cell " + std::to_string(row) + "," + std::to_string(column);
                }
                for (tp::Node* child : cell->objectImage->getChildren()) {
                    if (!child->isVisible()) continue;
                    const tp::Rect box = child->getBoundingBox();
                    const float childTop = cell->objectImage->convertToWorldSpace(tp::Vec2(0, box.maxY())).y;
                    // What a piece carries counts only while the piece itself is partly hidden.
                    if (visibleSpan(cell->objectImage, bottom, top) && top - bottom >= GridObjectArray::kCellHeight - 1)
                        continue;
                    if (childTop - limit > worst) {
                        worst = childTop - limit;
                        where = "picture on cell " + std::to_string(row) + "," + std::to_string(column);
                    }
                }
            }
        }
        return worst;
    }
};

TEST_F(EnteringPiecesTest, NewPiecesShowOnlyOnTheBoardWhileTheyEnter) {
    for (int level : {3, 7, 8, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        tp::Director::getInstance()->reset();
        data->level = static_cast<uint16_t>(level);
        for (int group = 1; group <= 8; ++group) data->leadPassed(group);
        tp::TmxMap* map = tp::TmxMap::create("level/" + std::to_string(level) + ".tmx");
        ASSERT_NE(map, nullptr);
        tp::Director::getInstance()->runWithScene(GameScene::createFromMap(map, 5, data));
        GridObjectArray* board = GameScene::boardOf(tp::Director::getInstance()->getRunningScene());
        ASSERT_TRUE(settle(board, 10));
        float worst = 0;
        std::string where;
        for (int move = 0; move < 8 && !board->levelFinished; ++move) {
            int row = 0, column = 0, direction = 0;
            if (!findSwap(board, row, column, direction)) break;
            ASSERT_TRUE(board->changePosition(row, column, direction));
            for (int frame = 0; frame < 60 * 10 && !board->isStill(); ++frame) {
                frames(1);
                std::string at;
                const float over = overshoot(board, at);
                if (over > worst) {
                    worst = over;
                    where = at + " at move " + std::to_string(move) + " frame " + std::to_string(frame);
                }
            }
        }
        // The landing hop that closes every fall lifts a top-row piece 5 points, under the HUD.
        EXPECT_LE(worst, kLandingHop + 0.5f) << where;
    }
}

}  // namespace
