// The world map: which buttons show for a player's progress, the stars under
// them, where the marker stands and how far the view scrolls, the marker walk
// as a frame table, the target score, the sound switch and the back key.
#include <fstream>
#include <set>
#include <sstream>

#include "Classes/data/LevelCatalog.h"
#include "MapFixture.h"
#include "support/RunProgram.h"
#include "engine/input/KeyDelegate.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

using maptest::MapFixture;

namespace {

std::set<int> visibleLevels(PathLayer* map) {
    std::set<int> levels;
    for (int level = 1; level <= LevelCatalog::kLevelCount; ++level) {
        LevelMenuItem* button = map->getLevelButton(level);
        if (button && button->isVisible()) levels.insert(level);
    }
    return levels;
}

// The star sprites under a button, as offsets from its lower-left corner, left to right.
std::vector<tp::Vec2> starsUnder(PathLayer* map, int level) {
    const tp::Vec2 corner = map->getLevelButton(level)->getPosition();
    std::vector<tp::Vec2> out;
    for (tp::Node* child : map->getScrollView()->getContainer()->getChildren()) {
        if (child->getLocalZOrder() != PathLayer::kStarZ) continue;
        const tp::Vec2 offset = child->getPosition() - corner;
        if (offset.x > -10 && offset.x < 90 && offset.y == -20) out.push_back(offset);
    }
    std::sort(out.begin(), out.end(), [](tp::Vec2 a, tp::Vec2 b) { return a.x < b.x; });
    return out;
}

int starSprites(PathLayer* map) {
    int n = 0;
    for (tp::Node* child : map->getScrollView()->getContainer()->getChildren())
        n += child->getLocalZOrder() == PathLayer::kStarZ;
    return n;
}

}  // namespace

TEST_F(MapFixture, AFreshPlayerSeesOnlyLevelOneWithTheHeadOnItAndNoStars) {
    PathLayer* map = showMap();
    EXPECT_EQ(visibleLevels(map), std::set<int>{1});
    EXPECT_FALSE(map->getLevelButton(2)->isEnabled());
    ASSERT_NE(map->getHead(), nullptr);
    ASSERT_NE(map->getHalo(), nullptr);
    const tp::Vec2 corner = map->getLevelButton(1)->getPosition();
    EXPECT_EQ(map->getHead()->getPosition(), corner + tp::Vec2(0, 80));
    EXPECT_EQ(map->getHead()->getTag(), PathLayer::kHeadTag);
    EXPECT_EQ(map->getHalo()->getPosition(), corner + tp::Vec2(-20, -8));
    EXPECT_EQ(starSprites(map), 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(MapFixture, ButtonsShowByProgressAndTheWalkTargetWaitsForTheMarker) {
    struct Case {
        int openUpTo;
        int moveToLevel;
        std::set<int> visible;
        int markerLevel;  // the button the head stands on
    };
    // Progress only grows from case to case, as it does for a player.
    const Case cases[] = {
        {4, 0, {1, 2, 3, 4}, 1},     // last played level is still 1
        {5, 5, {1, 2, 3, 4}, 4},     // just won level 4: 5 appears with the walk
        {5, 1, {1, 2, 3, 4, 5}, 0},  // a walk to level 1 hides nothing and finds no marker button
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveToLevel);
        openUpTo(c.openUpTo);
        data->moveToLevel = static_cast<uint16_t>(c.moveToLevel);
        PathLayer* map = showMap();
        EXPECT_EQ(visibleLevels(map), c.visible);
        if (c.markerLevel == 0) {
            EXPECT_EQ(map->getHead(), nullptr);
            EXPECT_EQ(map->getHalo(), nullptr);
        } else {
            ASSERT_NE(map->getHead(), nullptr);
            EXPECT_EQ(map->getHead()->getPosition(), map->getLevelButton(c.markerLevel)->getPosition() + tp::Vec2(0, 80));
        }
        map->removeFromParent();
    }
}

TEST_F(MapFixture, StarsSitUnderTheButtonByHowManyWereEarned) {
    openUpTo(4);
    data->setLevelStarCount(1, 1);
    data->setLevelStarCount(2, 2);
    data->setLevelStarCount(3, 3);
    PathLayer* map = showMap();
    EXPECT_EQ(starsUnder(map, 1), (std::vector<tp::Vec2>{{36, -20}}));
    EXPECT_EQ(starsUnder(map, 2), (std::vector<tp::Vec2>{{20, -20}, {50, -20}}));
    EXPECT_EQ(starsUnder(map, 3), (std::vector<tp::Vec2>{{6, -20}, {36, -20}, {66, -20}}));
    EXPECT_TRUE(starsUnder(map, 4).empty());
    EXPECT_EQ(starSprites(map), 6);
}

TEST_F(MapFixture, TheViewCentresTheMarkerWithinTheEndsOfTheRoad) {
    struct Case {
        int lastPlayed;
        const char* where;
    };
    const Case cases[] = {{1, "bottom"}, {60, "middle"}, {120, "top"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        openUpTo(c.lastPlayed);
        data->setLastPlayLevel(c.lastPlayed);
        PathLayer* map = showMap();
        const float height = map->getPathHeight();
        ASSERT_EQ(height, 10 * 1136.0f);
        const float buttonY = map->getLevelButton(c.lastPlayed)->getPositionY();
        const float offset = map->getScrollView()->getContentOffset().y;
        const float expected = std::max(std::min(568 - buttonY, 0.0f), 1136 - height);
        EXPECT_FLOAT_EQ(offset, expected);
        EXPECT_LE(offset, 0);
        EXPECT_GE(offset, 1136 - height);
        if (c.lastPlayed == 60) {
            // The middle of the road: the button's row is exactly mid-screen.
            EXPECT_FLOAT_EQ(buttonY + offset, 568);
        }
        map->removeFromParent();
    }
}

TEST_F(MapFixture, ButtonsStandOnTheRoadSpotsTheArtistListed) {
    std::ifstream spots(std::string(TUMBLEPLUM_TEST_FIXTURES) + "/../../art/map/levels.txt");
    ASSERT_TRUE(spots.good());
    PathLayer* map = showMap();
    int checked = 0;
    std::string line;
    while (std::getline(spots, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        int level = 0;
        float cx = 0, cy = 0, bx = 0, by = 0;
        row >> level >> cx >> cy >> bx >> by;
        LevelMenuItem* button = map->getLevelButton(level);
        ASSERT_NE(button, nullptr) << "level " << level;
        EXPECT_EQ(button->getPosition(), tp::Vec2(bx, by)) << "level " << level;
        // The button's middle is the road's spot.
        EXPECT_EQ(button->getPosition() + tp::Vec2(40, 40), tp::Vec2(cx, cy)) << "level " << level;
        ++checked;
    }
    EXPECT_EQ(checked, LevelCatalog::kLevelCount);
}

TEST_F(MapFixture, AMissingLayoutFileIsLoggedAndLeavesAMapWithoutButtons) {
    PathLayer* map = showMap();
    const std::size_t before = errors.size();
    map->initTmxData("level/no-such-layout.tmx");
    EXPECT_GT(errors.size(), before);
    EXPECT_EQ(map->getLevelButton(1), nullptr);
}

// Button names are level numbers; one that names no level of the map is left
// out with an error line, and the buttons around it stay.
TEST_F(MapFixture, AButtonNamedForNoLevelIsLoggedAndLeftOut) {
    const std::string folder = makeTempFolder("pathlayer");
    const std::string file = folder + "/path.tmx";
    {
        std::ofstream out(file);
        out << "<?xml version=\"1.0\"?>\n<map width=\"8\" height=\"10\" tilewidth=\"80\" tileheight=\"80\">\n"
               "<objectgroup name=\"factor\">\n";
        const char* names[] = {"1", "0", "2", "121", "-3", "lantern", "99999999999999999999", "120"};
        for (int i = 0; i < 8; ++i)
            out << "<object name=\"" << names[i] << "\" x=\"" << 80 * (i % 4) << "\" y=\"" << 80 * i
                << "\" width=\"80\" height=\"80\"/>\n";
        out << "</objectgroup>\n</map>\n";
    }
    tp::FileUtils::getInstance()->addChosenFolder(folder);
    PathLayer* map = showMap();
    const std::size_t before = errors.size();
    map->initTmxData(file.c_str());
    tp::FileUtils::getInstance()->clearChosenFolders();
    std::filesystem::remove_all(folder);
    for (int level : {1, 2, 120}) EXPECT_NE(map->getLevelButton(level), nullptr) << level;
    for (int tag : {0, 121, -3}) EXPECT_EQ(map->getLevelButton(tag), nullptr) << tag;
    int buttons = 0;
    for (tp::Node* child : map->getLevelButton(1)->getParent()->getChildren())
        buttons += dynamic_cast<LevelMenuItem*>(child) != nullptr;
    EXPECT_EQ(buttons, 3);
    const std::vector<std::string> logged(errors.begin() + static_cast<long>(before), errors.end());
    ASSERT_EQ(logged.size(), 5u);
    EXPECT_EQ(logged[1], "PathLayer: " + file + ": the button named 121 is outside 1..120; it is left out");
    EXPECT_EQ(logged[3], "PathLayer: " + file + ": the button named \"lantern\" is not a number; it is left out");
}

// After a first win of level 4 and "next": the head walks to level 5.
//   frame    0  walk starts, level 5's button shows, footsteps
//   frame   45  the head is half way
//   frame   90  the head is on level 5, the unlock sound plays
//   frame  102  (1.7 s) the detail dialog of level 5 opens
//   frame  150  (2.5 s) the halo jumps under level 5
TEST_F(MapFixture, TheMarkerWalksToTheNewLevelThenItsDialogOpensAndTheHaloFollows) {
    openUpTo(5);
    data->level = 4;
    data->moveToLevel = 5;
    PathLayer* map = showMap();
    const tp::Vec2 from = map->getLevelButton(4)->getPosition(), to = map->getLevelButton(5)->getPosition();
    ASSERT_FALSE(map->getLevelButton(5)->isVisible());
    map->playerImageMovetoNext();
    EXPECT_EQ(data->moveToLevel, 0);
    EXPECT_EQ(map->getSelectedLevel(), 5);
    EXPECT_TRUE(map->getLevelButton(5)->isVisible());
    EXPECT_TRUE(map->getLevelButton(5)->isEnabled());
    EXPECT_EQ(effects(), std::vector<std::string>{"sfx/footsteps1.mp3"});

    struct Sample {
        int frame;
        float share;  // of the way from level 4 to level 5
        bool unlocked, dialog, haloMoved;
    };
    const Sample samples[] = {
        {1, 1.0f / 90, false, false, false}, {45, 0.5f, false, false, false}, {89, 89.0f / 90, false, false, false},
        {90, 1, true, false, false},         {101, 1, true, false, false},    {102, 1, true, true, false},
        {149, 1, true, true, false},         {150, 1, true, true, true},
    };
    int at = 0;
    for (const Sample& s : samples) {
        frames(s.frame - at);
        at = s.frame;
        SCOPED_TRACE(s.frame);
        const tp::Vec2 head = map->getHead()->getPosition() - tp::Vec2(0, 80);
        EXPECT_NEAR(head.x, from.x + (to.x - from.x) * s.share, 0.5f);
        EXPECT_NEAR(head.y, from.y + (to.y - from.y) * s.share, 0.5f);
        EXPECT_EQ(countOf(effects(), "sfx/level_unlocked1.mp3"), s.unlocked ? 1 : 0);
        EXPECT_EQ(LevelDetailLayer::getIns() != nullptr, s.dialog);
        EXPECT_EQ(map->getHalo()->getPosition(), (s.haloMoved ? to : from) + tp::Vec2(-20, -8));
    }
    ASSERT_NE(LevelDetailLayer::getIns(), nullptr);
    EXPECT_EQ(LevelDetailLayer::getIns()->getParent(), map);
    EXPECT_EQ(LevelDetailLayer::getIns()->getLevel(), 5);
}

TEST_F(MapFixture, WithoutAWalkTheNextLevelsDialogOpensAtOnce) {
    openUpTo(3);
    data->level = 2;
    data->moveToLevel = 0;
    PathLayer* map = showMap();
    map->playerImageMovetoNext();
    ASSERT_NE(LevelDetailLayer::getIns(), nullptr);
    EXPECT_EQ(map->getSelectedLevel(), 3);
    EXPECT_EQ(map->getHead()->getNumberOfRunningActions(), 0u);
}

TEST_F(MapFixture, AWalkWithoutAMarkerOnlyForgetsTheWalkAndTheLastLevelDoesNothing) {
    data->moveToLevel = 1;  // the marker would stand on level 0, which has no button
    data->level = 3;
    PathLayer* map = showMap();
    ASSERT_EQ(map->getHead(), nullptr);
    map->playerImageMovetoNext();
    EXPECT_EQ(data->moveToLevel, 0);
    frames(120);
    EXPECT_EQ(LevelDetailLayer::getIns(), nullptr);

    data->level = 120;
    data->moveToLevel = 0;
    map->playerImageMovetoNext();
    EXPECT_EQ(LevelDetailLayer::getIns(), nullptr);
}

TEST_F(MapFixture, TheTargetScoreIsTheSelectedLevelsFirstThreshold) {
    PathLayer* map = showMap();
    EXPECT_EQ(map->getTargetScore(), 0);
    EXPECT_TRUE(loggedContaining("getTargetScore"));
    tp::TmxMap* level = maptest::levelMap({{"targetMode", 0}, {"scoreTarget1", 5000}, {"scoreTarget2", 9000}});
    map->selectLevel(3, level);
    EXPECT_EQ(map->getTargetScore(), 5000);
}

TEST_F(MapFixture, TappingAnOpenButtonOpensItsDialogButDragsAndHiddenButtonsDoNot) {
    openUpTo(1);
    PathLayer* map = showMap();
    frames(1);
    tp::TouchDispatcher* touches = tp::Director::getInstance()->getTouchDispatcher();
    const tp::Vec2 one = worldCentre(map->getLevelButton(1));

    // A drag that starts on the button scrolls instead.
    touches->touchesBegan({0}, {one});
    touches->touchesMoved({0}, {one + tp::Vec2(0, 30)});
    touches->touchesEnded({0}, {one + tp::Vec2(0, 30)});
    EXPECT_EQ(LevelDetailLayer::getIns(), nullptr);
    frames(60);

    tap(worldCentre(map->getLevelButton(2)));
    EXPECT_EQ(LevelDetailLayer::getIns(), nullptr);

    tap(worldCentre(map->getLevelButton(1)));
    ASSERT_NE(LevelDetailLayer::getIns(), nullptr);
    EXPECT_EQ(LevelDetailLayer::getIns()->getParent(), map);
    EXPECT_EQ(LevelDetailLayer::getIns()->getLocalZOrder(), PathLayer::kDetailZ);
    EXPECT_EQ(map->getSelectedLevel(), 1);
    ASSERT_NE(map->getSelectedMap(), nullptr);  // level/1.tmx
    EXPECT_EQ(countOf(effects(), "sfx/button_down.mp3"), 1);
}

TEST_F(MapFixture, TheSoundSwitchTogglesSoundAndMusicAndCanBeDragged) {
    PathLayer* map = showMap();
    tp::Sprite* sound = map->getSoundSwitch();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->getTexture()->getPath().find("music.png") != std::string::npos, true);
    const tp::Vec2 at = sound->getPosition();

    tap(at);
    EXPECT_FALSE(data->getSoundTag());
    EXPECT_FALSE(data->getMusicTag());
    EXPECT_NE(sound->getTexture()->getPath().find("musicoff.png"), std::string::npos);
    EXPECT_TRUE(effects().empty());

    tap(at);
    EXPECT_TRUE(data->getSoundTag());
    EXPECT_NE(sound->getTexture()->getPath().find("music.png"), std::string::npos);
    EXPECT_EQ(effects(), std::vector<std::string>{"sfx/button_release.mp3"});
    EXPECT_TRUE(tp::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    // A touch away from the switch changes nothing.
    tap(tp::Vec2(320, 568));
    EXPECT_TRUE(data->getSoundTag());

    // The switch follows a finger that stays on it.
    tp::TouchDispatcher* touches = tp::Director::getInstance()->getTouchDispatcher();
    touches->touchesBegan({0}, {at});
    touches->touchesMoved({0}, {at + tp::Vec2(-10, -6)});
    EXPECT_EQ(sound->getPosition(), at + tp::Vec2(-10, -6));
    touches->touchesMoved({0}, {tp::Vec2(100, 100)});  // off the switch: it stays
    EXPECT_EQ(sound->getPosition(), at + tp::Vec2(-10, -6));
    touches->touchesEnded({0}, {tp::Vec2(100, 100)});
    EXPECT_TRUE(data->getSoundTag());
}

TEST_F(MapFixture, TheBackKeyOpensTheQuitBoxAndASecondPressClosesIt) {
    PathLayer* map = showMap();
    frames(1);
    tp::KeyDispatcher* keys = tp::Director::getInstance()->getKeyDispatcher();
    ASSERT_EQ(keys->top(), static_cast<tp::KeyDelegate*>(map));
    keys->top()->keyBackClicked();
    EXPECT_TRUE(KeybackLayer::isShowing());
    frames(1);
    map->keyBackClicked();
    EXPECT_FALSE(KeybackLayer::isShowing());
}

// With every level open and three stars each, nothing of one button (its picture, its number,
// its stars) overlaps anything of another: where the road turns back, buttons stand one above
// the other, and there a button's stars used to cover the number of the one below.
TEST_F(MapFixture, NoButtonsPictureNumberOrStarsOverlapAnothers) {
    openUpTo(LevelCatalog::kLevelCount);
    for (int level = 1; level <= LevelCatalog::kLevelCount; ++level) data->setLevelStarCount(level, 3);
    data->setLastPlayLevel(1);
    PathLayer* map = showMap();
    std::vector<tp::Node*> stars;
    for (tp::Node* child : map->getScrollView()->getContainer()->getChildren())
        if (child->getLocalZOrder() == PathLayer::kStarZ) stars.push_back(child);
    ASSERT_EQ(stars.size(), 3u * LevelCatalog::kLevelCount);

    // The parts of each button in the scroll view's content points.
    std::vector<std::vector<tp::Rect>> parts;
    for (int level = 1; level <= LevelCatalog::kLevelCount; ++level) {
        LevelMenuItem* button = map->getLevelButton(level);
        ASSERT_NE(button, nullptr) << level;
        const tp::Rect box = button->getBoundingBox();
        tp::Node* number = button->getChildByTag(2000);
        ASSERT_NE(number, nullptr) << level;
        tp::Rect numberBox = number->getBoundingBox();
        numberBox.origin = numberBox.origin + box.origin;
        std::vector<tp::Rect> own = {box, numberBox};
        // Stars are made level by level, three each, in the layout file's order.
        for (int k = 0; k < 3; ++k) {
            tp::Node* star = stars[3 * (level - 1) + k];
            EXPECT_EQ(star->getPosition() - box.origin, PathLayer::starOffset(3, k)) << "level " << level;
            own.push_back(star->getBoundingBox());
        }
        parts.push_back(own);
    }
    const char* const names[] = {"button", "number", "star", "star", "star"};
    // Touching edges are fine; one point of overlap is not.
    auto overlap = [](const tp::Rect& a, const tp::Rect& b) {
        return a.minX() < b.maxX() - 0.5f && b.minX() < a.maxX() - 0.5f && a.minY() < b.maxY() - 0.5f &&
               b.minY() < a.maxY() - 0.5f;
    };
    int overlaps = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t j = i + 1; j < parts.size(); ++j) {
            for (size_t a = 0; a < parts[i].size(); ++a) {
                for (size_t b = 0; b < parts[j].size(); ++b) {
                    if (!overlap(parts[i][a], parts[j][b])) continue;
                    ++overlaps;
                    ADD_FAILURE() << "level " << i + 1 << "'s " << names[a] << " overlaps level " << j + 1 << "'s "
                                  << names[b];
                }
            }
        }
    }
    EXPECT_EQ(overlaps, 0);

    // Kept next to the test program, to look at: levels 10 to 17 with their stars.
    map->getScrollView()->setContentOffset(tp::Vec2(0, -700));
    auto renderer = tp::SdlRenderer::createOffscreen(640, 1136);
    ASSERT_TRUE(renderer);
    tp::Director::getInstance()->drawScene(*renderer);
    EXPECT_TRUE(renderer->savePng("map-stars.png"));
}
