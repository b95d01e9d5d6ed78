// GridObjectArray: the finale of a finished level. levelFinishAct runs again
// after every cascade it starts, doing the first step that still has work:
//   1. fire the first special piece left (reading order), then refill 0.2 s later;
//   2. turn leftover moves into striped pieces, one every 0.2 s, 3000 points and
//      a move each, and come back 0.2 s after the last;
//   3. save a win, show the result banner and slide the board out:
//        0.0  banner comes in        0.3  banner in the middle
//        1.3  swoop-out sound        1.6  board slides right (0.5 s)
//        2.1  the result dialog opens
// A tap while it runs hurries the rest of it (hurryFinale): the frame loop takes
// kFinaleHurry steps a frame until the result dialog opens.
#include <algorithm>
#include <string>

#include "Classes/board/BoardSprites.h"
#include "Classes/board/FinaleTapLayer.h"
#include "Classes/board/GridObjectArray.h"
#include "Classes/data/LevelCatalog.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameScene.h"
#include "Classes/shell/DesignSize.h"
#include "Classes/shell/Localized.h"
#include "Classes/web/KTHelper.h"  // the analytics hook for a level's first pass
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"

namespace {

// Random draws over the 9 x 9 grid before the remaining ordinary pieces are
// taken in reading order, so the draw ends even with very few of them left.
constexpr int kLeftoverDraws = 81 * 20;
constexpr float kBoardLeavesAfter = 1.6f;

bool isOrdinaryPiece(const GridObject* cell) {
    return cell->objectImage && !cell->needFill && cell->color <= kLastColoredCode && cell->color % 100 == KIND_NORMAL;
}

// Step 1: true when a special piece was fired and a cascade follows.
bool fireOneSpecialLeft(GridObjectArray& board) {
    if (board.pepperExpired || !board.isGoalMet()) return false;
    for (int row = board.minRow; row <= board.maxRow; ++row) {
        for (int column = board.minCol; column <= board.maxCol; ++column) {
            const GridObject* cell = board.grid[row][column];
            if (!(cell->gridType & GRID_GRID) || !cell->objectImage || cell->needFill || !cell->isSpecialObject())
                continue;
            board.objectCrushNoAffectRound(row, column, true);
            while (!board.specialObjects->empty()) board.crushSpecialObject();
            board.scheduleOnce([&board](float) { board.objectFill(); }, 0.2f, "finaleFill");
            return true;
        }
    }
    return false;
}

// Step 2: true when conversions were scheduled and levelFinishAct comes back after them.
bool convertLeftoverMoves(GridObjectArray& board) {
    const int movesLeft = board.getLeftMove();
    if (movesLeft <= 0 || board.targetMode == TARGET_SCORE || !board.isGoalMet()) return false;
    int ordinary = 0;
    for (const auto& row : board.grid) {
        for (const GridObject* cell : row) ordinary += isOrdinaryPiece(cell) ? 1 : 0;
    }
    const int due = std::min({GridObjectArray::kMaxLeftoverConversions, board.getCanMoveGridCount(), movesLeft,
                              ordinary});
    // No ordinary piece is left to carry a move: the moves stay unspent and the result follows.
    if (due <= 0) return false;
    std::vector<std::pair<int, int>> chosen;
    auto choose = [&](int row, int column) {
        GridObject* cell = board.grid[row][column];
        if (!isOrdinaryPiece(cell)) return;
        cell->needFill = true;  // the mark: a cell is chosen once
        chosen.emplace_back(row, column);
    };
    for (int draw = 0; draw < kLeftoverDraws && static_cast<int>(chosen.size()) < due; ++draw) {
        const int row = static_cast<int>(board.random().next() % 9);
        const int column = static_cast<int>(board.random().next() % 9);
        choose(row, column);
    }
    for (int i = 0; i < kGridSize * kGridSize && static_cast<int>(chosen.size()) < due; ++i)
        choose(cellRow(i), cellColumn(i));
    float delay = 0;
    for (const auto& [row, column] : chosen) {
        delay += GridObjectArray::kConversionStep;
        board.scheduleOnce(
            [&board, row = row, column = column](float) {
                board.changeToSpecialAndAddScore(
                    GridPoint::creat(static_cast<uint8_t>(row), static_cast<uint8_t>(column)));
            },
            delay, "leftover" + std::to_string(row * 9 + column));
    }
    board.scheduleOnce([&board](float) { board.levelFinishAct(); }, delay + GridObjectArray::kConversionStep,
                       "levelFinishAct");
    return true;
}

void saveWin(GridObjectArray& board) {
    PlayData* data = board.playData ? board.playData : PlayData::data();
    if (!data) return;
    const int level = data->level;
    // A board loaded from a file stands for no level of the map (level 0): there is nothing to unlock or keep.
    if (!LevelCatalog::isLevel(level)) return;
    if (data->getLevelStarCount(level) == 0) KTHelper::sentContentToUmeng("level_pass", std::to_string(level).c_str());
    data->unlockNextLevel();
    data->setMaxScore(level, board.score);
    data->setLevelStarCount(level, board.getOwnedStarCount());
}

void showResultBanner(GridObjectArray& board, const char* text) {
    if (board.getChildByTag(GridObjectArray::kResultBannerTag)) return;
    const float top = tp::Director::getInstance()->getVisibleTop();
    tp::Sprite* banner = BoardSprites::fromFrame(GridObjectArray::getHengfuName());
    const tp::Size size = banner->getContentSize();
    const tp::Vec2 start(kDesignCentreX, top + 0.6f * size.height);
    banner->setPosition(start);
    board.addChild(banner, 99, GridObjectArray::kResultBannerTag);
    if (tp::LabelBMFont* label = tp::LabelBMFont::create(text, "UI/labelBmfontWHITE.fnt")) {
        label->setColor(tp::Color3B(158, 114, 7));
        label->setPosition(size.width / 2, size.height / 2);
        banner->addChild(label);
    }
    board.playSound("sfx/info_swoop_in1.mp3");
    banner->runAction(tp::Sequence::create(
        tp::EaseInOut::create(tp::MoveTo::create(0.3f, kDesignCentre), 2.0f), tp::DelayTime::create(1.0f),
        tp::CallFunc::create([&board] { board.playSound("sfx/info_swoop_out1.mp3"); }),
        tp::MoveTo::create(0.3f, start), tp::RemoveSelf::create()));
}

// Step 3.
void showResult(GridObjectArray& board) {
    if (!board.gridLayer) return;
    board.resultShown = true;
    const bool won = board.isWinResult();
    if (won) saveWin(board);
    tp::log("GridObjectArray: level over with score %d, %s", board.score, won ? "won" : "lost");
    // The dialog is built once the board has left, in a second or so: its pictures decode meanwhile.
    GameScene::prepareResult(won, board.revived);
    board.gridLayer->runAction(tp::Sequence::create({
        tp::DelayTime::create(kBoardLeavesAfter),
        tp::EaseInOut::create(tp::MoveTo::create(0.5f, tp::Vec2(kDesignWidth, 0)), 2.0f),
        tp::Place::create(tp::Vec2(kDesignWidth, 0)),
        tp::CallFunc::create([&board, won] {
            if (won) {
                board.showWinLayer();
            } else {
                board.showLoseLayer();
            }
        }),
    }));
    showResultBanner(board, localized(won ? "winContent" : "loseContent"));
}

}  // namespace

void GridObjectArray::levelFinishAct() {
    // A saved result is final until a continue reopens the level.
    if (resultShown || !levelFinished) return;
    if (!finaleRunning_) beginFinale();
    if (fireOneSpecialLeft(*this)) return;
    if (convertLeftoverMoves(*this)) return;
    showResult(*this);
}

// --- the finale's pace ----------------------------------------------------------------

void GridObjectArray::hurryFinale() {
    finaleHurried_ = true;
    applyFinalePace();
}

void GridObjectArray::beginFinale() {
    finaleRunning_ = true;
    // Reduced motion hurries every finale without waiting for a tap.
    if (reducedMotion()) finaleHurried_ = true;
    // The board takes no touch once the level is over; this layer hears the taps instead.
    if (!finaleTap_ && (finaleTap_ = FinaleTapLayer::create([this] { hurryFinale(); }))) addChild(finaleTap_);
    applyFinalePace();
}

void GridObjectArray::endFinale() {
    if (!finaleRunning_) return;
    finaleRunning_ = false;
    applyFinalePace();
    if (finaleTap_) finaleTap_->removeFromParent();
    finaleTap_ = nullptr;
}

void GridObjectArray::applyFinalePace() const {
    tp::Director::getInstance()->setStepsPerFrame(finaleRunning_ && finaleHurried_ ? kFinaleHurry : 1);
}
