// The end of a level: the end check of every mode, the finale (leftover
// moves as striped pieces fired before the result, a draw that ends with too
// few ordinary pieces), an expired countdown piece, the result banner and the
// slide-out, saving a win, and the time level's clock and warning.
#include <gtest/gtest.h>

#include "Classes/game/EndLayer.h"
#include "Classes/game/GameLayer.h"
#include "TurnTestSupport.h"
#include "engine/render/Texture.h"
#include "engine/resources/TextureCache.h"

namespace {

using boardtest::Properties;
using boardtest::TurnFixture;

Properties rules(int mode, int moveLimit, int timeLimit = 0) {
    return {{"numberOfColours", 5}, {"targetMode", mode},     {"moveLimit", moveLimit}, {"timeLimit", timeLimit},
            {"scoreTarget1", 1000}, {"scoreTarget2", 2000},   {"scoreTarget3", 4000},   {"randomSeed", 7}};
}

int specialsOnBoard(const GridObjectArray* board) {
    int n = 0;
    for (const auto& row : board->grid)
        for (const GridObject* cell : row) n += cell->objectImage && cell->isSpecialObject() ? 1 : 0;
    return n;
}

class LevelEndTest : public TurnFixture {
protected:
    // The game scene has gone: the win screen's cross-fade or scene runs.
    static bool gameSceneLeft() {
        return GameScene::boardOf(tp::Director::getInstance()->getRunningScene()) == nullptr;
    }
    static EndLayer* offerOn(GridObjectArray* board) {
        for (tp::Node* child : board->getChildren())
            if (auto* offer = dynamic_cast<EndLayer*>(child)) return offer;
        return nullptr;
    }
};

TEST_F(LevelEndTest, TheEndCheckOfEachMode) {
    struct Case {
        const char* what;
        int mode, moveLimit, timeLimit;
        int movesLeft, secondsLeft, jellyLeft, gourds;  // gourds collected of 3 needed
        bool peachesDown;                               // the one peach needed has arrived
        bool over;
    } cases[] = {
        {"score level, target passed, moves left", 0, 20, 0, 3, 0, 0, 0, false, false},
        {"score level, no move left", 0, 20, 0, 0, 0, 0, 0, false, true},
        {"time level, seconds left", 0, 0, 60, 0, 5, 0, 0, false, false},
        {"time level, time up", 0, 0, 60, 0, 0, 0, 0, false, true},
        {"jelly left, moves left", 1, 20, 0, 3, 0, 2, 0, false, false},
        {"jelly cleared", 1, 20, 0, 3, 0, 0, 0, false, true},
        {"jelly left, no move left", 1, 20, 0, 0, 0, 2, 0, false, true},
        {"peach still up", 2, 20, 0, 3, 0, 0, 0, false, false},
        {"peach down", 2, 20, 0, 3, 0, 0, 0, true, true},
        {"gourds short", 3, 20, 0, 3, 0, 0, 2, false, false},
        {"gourds enough", 3, 20, 0, 3, 0, 0, 3, false, true},
        {"unknown mode, no move left", 9, 20, 0, 0, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        Properties level = rules(c.mode, c.moveLimit, c.timeLimit);
        level.push_back({"calabash", 3});
        level.push_back({"ingredients", 1});
        level.push_back({"numIngredientsOnScreen", 1});
        GridObjectArray* board = play(level);
        board->targetMode = c.mode;  // a file's unknown mode is read as 0; the check must still cope with one
        board->score = 1500;
        board->setLeftMove(static_cast<short>(c.movesLeft));
        board->setLeftTime(static_cast<short>(c.secondsLeft));
        board->jellyLeft = c.jellyLeft;
        board->gourdCount = c.gourds;
        board->ingredientKinds[0].arrived = c.peachesDown ? 1 : 0;
        board->levelFinishCheck();
        EXPECT_EQ(board->levelFinished, c.over) << c.what;
        EXPECT_EQ(board->isTouchEnabled(), !c.over) << c.what;
        tp::Director::getInstance()->reset();
    }
}

TEST_F(LevelEndTest, LeftoverMovesBecomeStripedPiecesOneEveryFifthOfASecondAndFireBeforeTheResult) {
    GridObjectArray* board = play(rules(1, 20));
    board->jellyLeft = 0;
    board->score = 1500;
    board->setLeftMove(5);
    board->levelFinishCheck();
    ASSERT_TRUE(board->levelFinished);
    // Seconds after the end:  0.1 none yet;  0.25 one, 4 moves;  1.05 all five, none left.
    seconds(0.1f);
    EXPECT_EQ(board->getLeftMove(), 5);
    EXPECT_EQ(specialsOnBoard(board), 0);
    seconds(0.15f);
    EXPECT_EQ(board->getLeftMove(), 4);
    EXPECT_EQ(specialsOnBoard(board), 1);
    EXPECT_EQ(board->score, 1500 + 3000);
    seconds(0.8f);
    EXPECT_EQ(board->getLeftMove(), 0);
    EXPECT_EQ(specialsOnBoard(board), 5);
    EXPECT_GE(board->score, 1500 + 5 * 3000);
    // The stripes fire one by one; the result banner waits for the last of them.
    bool bannerSeen = false;
    for (int frame = 0; frame < 60 * 60 && !bannerSeen; ++frame) {
        frames(1);
        bannerSeen = board->getChildByTag(GridObjectArray::kResultBannerTag) != nullptr;
    }
    ASSERT_TRUE(bannerSeen);
    EXPECT_EQ(specialsOnBoard(board), 0);
    EXPECT_EQ(data->getLevelStarCount(20), 3);
    EXPECT_TRUE(data->isLevelUnlock(21));
    EXPECT_EQ(data->getMaxScore(20), board->score);
}

TEST_F(LevelEndTest, TheLeftoverDrawEndsWhenTooFewOrdinaryPiecesRemain) {
    // No create points, gourds everywhere but two ordinary pieces: two moves can be spent.
    const std::vector<std::string> noCreatePoints(9, ".........");
    Properties level = rules(3, 20);
    level.push_back({"calabash", 1});
    GridObjectArray* board = play(level, noCreatePoints);
    std::vector<std::string> pieces(9, "GGGGGGGGG");
    pieces[2][2] = 'b';
    pieces[6][6] = 'y';
    paint(board, pieces);
    board->gourdCount = 1;
    board->score = 1500;
    board->setLeftMove(10);
    board->levelFinishCheck();
    seconds(0.5f);
    EXPECT_EQ(board->getLeftMove(), 8);
    EXPECT_EQ(specialsOnBoard(board), 2);
    bool bannerSeen = false;
    for (int frame = 0; frame < 60 * 30 && !bannerSeen; ++frame) {
        frames(1);
        bannerSeen = board->getChildByTag(GridObjectArray::kResultBannerTag) != nullptr;
    }
    EXPECT_TRUE(bannerSeen);
    EXPECT_EQ(board->getLeftMove(), 8);  // nothing left to carry the other moves
}

TEST_F(LevelEndTest, AnExpiredCountdownPieceEndsAtOnceWithoutFiringAndTheScoreDecides) {
    struct Case {
        int score;
        bool won;
    } cases[] = {{500, false}, {1500, true}};  // the loss first: a win unlocks level 21 for good
    for (const Case& c : cases) {
        Properties level = rules(0, 20);
        level.push_back({"pepperTurns", 3});
        std::vector<std::string> rows = boardtest::fullBoard();
        rows[4] = "....x....";
        GridObjectArray* board = play(level, rows);
        ASSERT_EQ(board->getCountdownNumber(4, 4), 3);
        paint(board, {"", "", "", "", "", "", "      R  "});
        board->score = c.score;
        // Each move takes one off the piece.
        board->useOneMove();
        board->useOneMove();
        EXPECT_EQ(board->getCountdownNumber(4, 4), 1);
        board->levelFinishCheck();
        EXPECT_FALSE(board->levelFinished);
        board->useOneMove();
        board->levelFinishCheck();
        EXPECT_TRUE(board->levelFinished);
        EXPECT_TRUE(board->pepperExpired);
        seconds(2.0f);
        EXPECT_EQ(board->grid[6][6]->color, COLOR_RED + 1) << "the striped piece is not fired";
        EXPECT_NE(board->grid[6][6]->objectImage, nullptr);
        EXPECT_EQ(board->getLeftMove(), 20);  // the moves stay: no conversion without the goal's finale
        seconds(0.2f);
        if (c.won) {
            EXPECT_TRUE(gameSceneLeft());
        } else {
            EXPECT_NE(offerOn(board), nullptr);
            // Continuing raises the piece to 3 and the level no longer counts it expired.
            board->continueFromFail();
            EXPECT_EQ(board->getCountdownNumber(4, 4), 3);
            EXPECT_FALSE(board->pepperExpired);
            EXPECT_FALSE(board->levelFinished);
        }
        EXPECT_EQ(data->isLevelUnlock(21), c.won);
        tp::Director::getInstance()->reset();
    }
}

TEST_F(LevelEndTest, TheResultBannerComesInAndTheBoardSlidesOutBeforeTheDialog) {
    GridObjectArray* board = play(rules(0, 20));
    board->score = 500;
    board->setLeftMove(0);
    takeSounds();
    board->levelFinishCheck();
    // Seconds after the end:  0 banner and swoop-in;  1.6 the board starts right;  2.1 the dialog.
    frames(1);
    tp::Node* banner = board->getChildByTag(GridObjectArray::kResultBannerTag);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(count(takeSounds(), "sfx/info_swoop_in1.mp3"), 1);
    seconds(1.5f);
    EXPECT_FLOAT_EQ(board->gridLayer->getPositionX(), 0);
    EXPECT_EQ(count(takeSounds(), "sfx/info_swoop_out1.mp3"), 1);
    seconds(0.3f);
    EXPECT_GT(board->gridLayer->getPositionX(), 0);
    EXPECT_EQ(offerOn(board), nullptr);
    seconds(0.35f);
    EXPECT_FLOAT_EQ(board->gridLayer->getPositionX(), 640);
    ASSERT_NE(offerOn(board), nullptr);
    EXPECT_FALSE(board->gameLayer->isVisible());
    EXPECT_EQ(board->getChildByTag(GridObjectArray::kResultBannerTag), nullptr);
    // Nothing more comes of the finished level: one offer, however long it waits.
    seconds(5);
    int offers = 0;
    for (tp::Node* child : board->getChildren()) offers += dynamic_cast<EndLayer*>(child) ? 1 : 0;
    EXPECT_EQ(offers, 1);
}

TEST_F(LevelEndTest, TheDialogsPicturesDecodeWhileTheBoardLeaves) {
    struct Case {
        const char* what;
        int score;
        bool revived;
        const char* picture;  // one only this dialog's layout names
    } cases[] = {
        {"a win opens the win screen", 2500, false, "UI/star_big.png"},
        {"a first failure offers a continue", 500, false, "UI/check_off.png"},
        {"a failure after a continue", 500, true, "UI/btn_close.png"},
    };
    tp::TextureCache* cache = tp::TextureCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (tp::Texture* texture = cache->getTextureForKey(c.picture)) cache->removeTexture(texture);
        GridObjectArray* board = play(rules(0, 20));
        board->score = c.score;
        board->revived = c.revived;
        board->setLeftMove(0);
        board->levelFinishCheck();
        frames(1);
        ASSERT_NE(board->getChildByTag(GridObjectArray::kResultBannerTag), nullptr);
        EXPECT_TRUE(cache->isDecodingAhead(c.picture));
        // The dialog, 2.1 s after the end, takes the decoded picture.
        seconds(2.5f);
        EXPECT_FALSE(cache->isDecodingAhead(c.picture));
        tp::Texture* texture = cache->getTextureForKey(c.picture);
        ASSERT_NE(texture, nullptr);
        EXPECT_NE(texture->surface(), nullptr);
        tp::Director::getInstance()->reset();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LevelEndTest, AWinRaisesTheSavedRecordOnlyWhereItBeatsIt) {
    struct Case {
        const char* what;
        int score, savedStars, savedScore;
        int stars, best;
        bool unlocked;
    } cases[] = {
        {"a first win", 2500, 0, 0, 2, 2500, true},
        {"a poorer win", 1200, 3, 9000, 3, 9000, true},
        {"a loss", 800, 0, 0, 0, 0, false},
    };
    int level = 30;
    for (const Case& c : cases) {
        level += 10;  // a level of its own, unlocked by nothing before it
        data->level = level;
        if (c.savedStars > 0) data->setLevelStarCount(level, c.savedStars);
        if (c.savedScore > 0) data->setMaxScore(level, c.savedScore);
        GridObjectArray* board = play(rules(0, 20));
        board->score = c.score;
        board->setLeftMove(0);
        board->levelFinishCheck();
        frames(1);
        EXPECT_EQ(data->getLevelStarCount(level), c.stars) << c.what;
        EXPECT_EQ(data->getMaxScore(level), c.best) << c.what;
        EXPECT_EQ(data->isLevelUnlock(level + 1), c.unlocked) << c.what;
        // A second call of the finale saves nothing twice.
        board->score += 1000;
        board->levelFinishAct();
        EXPECT_EQ(data->getMaxScore(level), c.best) << c.what;
        tp::Director::getInstance()->reset();
    }
}

TEST_F(LevelEndTest, TheTimeLevelTicksAndWarnsFromTenSecondsUntilTimeIsAdded) {
    GridObjectArray* board = play(rules(0, 0, 12));
    tp::AudioRecorder& recorder = tp::AudioEngine::getInstance()->getRecorder();
    recorder.clear();
    EXPECT_EQ(board->getLeftTime(), 12);
    seconds(1.0f);
    EXPECT_EQ(board->getLeftTime(), 11);
    auto warnings = [&recorder](tp::AudioRecord::Kind kind) {
        std::vector<tp::AudioRecord> found;
        for (const tp::AudioRecord& r : recorder.records())
            if (r.kind == kind && (kind != tp::AudioRecord::Kind::PlayEffect || r.path == "sfx/time_warning.mp3"))
                found.push_back(r);
        return found;
    };
    EXPECT_TRUE(warnings(tp::AudioRecord::Kind::PlayEffect).empty());
    seconds(1.0f);
    EXPECT_EQ(board->getLeftTime(), 10);
    const auto started = warnings(tp::AudioRecord::Kind::PlayEffect);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(started[0].loop);
    seconds(1.0f);
    EXPECT_EQ(warnings(tp::AudioRecord::Kind::PlayEffect).size(), 1u);  // one loop, not one a second
    board->addTime(5);
    frames(1);
    const auto stopped = warnings(tp::AudioRecord::Kind::StopEffect);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].id, started[0].id);
    // Time up: the warning starts again at 10 and stops with the end of the level.
    seconds(14.0f);
    EXPECT_TRUE(board->levelFinished);
    EXPECT_EQ(warnings(tp::AudioRecord::Kind::PlayEffect).size(), 2u);
    EXPECT_EQ(warnings(tp::AudioRecord::Kind::StopEffect).size(), 2u);
}

TEST_F(LevelEndTest, WithSoundOffTheTimeWarningStaysSilent) {
    data->setSoundTag(false);
    GridObjectArray* board = play(rules(0, 0, 12));
    tp::AudioRecorder& recorder = tp::AudioEngine::getInstance()->getRecorder();
    recorder.clear();
    seconds(8.0f);  // 4 s left
    EXPECT_LE(board->getLeftTime(), 4);
    EXPECT_EQ(board->timeWarningSound, 0);
    for (const tp::AudioRecord& r : recorder.records()) EXPECT_NE(r.path, "sfx/time_warning.mp3");
}

}  // namespace
