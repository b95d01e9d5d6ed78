// Taps on the map that must not lead astray: a tap during the marker's walk,
// and a level whose file is missing or broken (a notice, no empty dialog).
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Classes/shell/NoticeLayer.h"
#include "MapFixture.h"
#include "engine/resources/FileUtils.h"

using maptest::MapFixture;

namespace {

namespace fs = std::filesystem;

class MapTapsTest : public MapFixture {
protected:
    void TearDown() override {
        tp::FileUtils::getInstance()->setResourceRoot(tp::FileUtils::defaultResourceRoot());
        MapFixture::TearDown();
        std::error_code ec;
        if (!resources_.empty()) fs::remove_all(resources_, ec);
    }

    // The shipped resources seen through a folder of links, in which level 2's
    // file is broken and level 3's is missing, however many levels ship.
    void useResourcesWithBadLevels() {
        const fs::path real = tp::FileUtils::defaultResourceRoot();
        resources_ = fs::temp_directory_path() / ("tp-bad-levels-" + std::to_string(::getpid()));
        fs::remove_all(resources_);
        fs::create_directories(resources_ / "level");
        for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
            if (entry.path().filename() != "level") fs::create_symlink(entry.path(), resources_ / entry.path().filename());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(real / "level")) {
            const std::string name = entry.path().filename().string();
            if (name != "2.tmx" && name != "3.tmx") fs::create_symlink(entry.path(), resources_ / "level" / name);
        }
        std::ofstream(resources_ / "level" / "2.tmx") << "<?xml version=\"1.0\"?>\n<map width=\"9\"";
        tp::FileUtils::getInstance()->setResourceRoot(resources_.string());
    }

    // The map after a first win of `won`: the marker starts its walk to `won` + 1.
    PathLayer* walkAfterWinning(int won) {
        openUpTo(won + 1);
        data->level = static_cast<uint16_t>(won);
        data->moveToLevel = static_cast<uint16_t>(won + 1);
        PathLayer* map = showMap();
        frames(1);
        map->playerImageMovetoNext();
        return map;
    }

    NoticeLayer* noticeOn(PathLayer* map) const {
        for (tp::Node* child : map->getChildren())
            if (auto* notice = dynamic_cast<NoticeLayer*>(child)) return notice;
        return nullptr;
    }

    fs::path resources_;
};

// After a first win of level 4 the head walks to level 5 (1.5 s) and its dialog
// opens 0.2 s later; a level tapped meanwhile waits, so one dialog opens, for level 5.
TEST_F(MapTapsTest, ALevelTappedDuringTheWalkOpensNoSecondDialog) {
    PathLayer* map = walkAfterWinning(4);
    EXPECT_TRUE(map->isWalking());
    frames(30);
    tap(worldCentre(map->getLevelButton(3)));
    EXPECT_EQ(LevelDetailLayer::getIns(), nullptr) << "the tap waits for the walk";
    EXPECT_EQ(map->getSelectedLevel(), 5);
    frames(80);  // past 1.7 s
    EXPECT_FALSE(map->isWalking());
    ASSERT_NE(LevelDetailLayer::getIns(), nullptr);
    EXPECT_EQ(LevelDetailLayer::getIns()->getLevel(), 5);
    int dialogs = 0;
    for (tp::Node* child : map->getChildren()) dialogs += dynamic_cast<LevelDetailLayer*>(child) ? 1 : 0;
    EXPECT_EQ(dialogs, 1);
}

TEST_F(MapTapsTest, ALevelWithoutAReadableFileGivesANoticeAndNoDialog) {
    useResourcesWithBadLevels();
    openUpTo(3);
    PathLayer* map = showMap();
    frames(1);
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        errors.clear();
        tap(worldCentre(map->getLevelButton(level)));
        frames(1);
        EXPECT_EQ(LevelDetailLayer::getIns(), nullptr);
        NoticeLayer* notice = noticeOn(map);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(loggedContaining("level " + std::to_string(level) + " has no readable file"));
        // A second tap while the notice is up adds nothing (its curtain takes the tap).
        tap(worldCentre(map->getLevelButton(level)));
        int notices = 0;
        for (tp::Node* child : map->getChildren()) notices += dynamic_cast<NoticeLayer*>(child) ? 1 : 0;
        EXPECT_EQ(notices, 1);
        notice->close();
        frames(30);
        EXPECT_EQ(noticeOn(map), nullptr);
    }
    // A level with its file still opens its dialog.
    tap(worldCentre(map->getLevelButton(1)));
    ASSERT_NE(LevelDetailLayer::getIns(), nullptr);
    EXPECT_EQ(LevelDetailLayer::getIns()->getLevel(), 1);
}

// The walk to a level without a file ends in the notice, not an empty dialog.
TEST_F(MapTapsTest, TheWalkToALevelWithoutAFileEndsInTheNotice) {
    useResourcesWithBadLevels();
    PathLayer* map = walkAfterWinning(2);
    frames(110);
    EXPECT_EQ(LevelDetailLayer::getIns(), nullptr);
    EXPECT_NE(noticeOn(map), nullptr);
}

}  // namespace
