// The settings dialog on the map: music and effects switched apart while the
// map's one switch shows and sets both, a new language rebuilding the map in
// it with the dialog open, and reduced motion: dialogs and the board slide in
// without overshoot, and the words of praise stay away.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/map/SettingsLayer.h"
#include "Classes/shell/NoticeLayer.h"
#include "MapFixture.h"
#include "engine/platform/Device.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/CheckBox.h"

using maptest::MapFixture;

namespace {

// Fixture for the settings dialog. Its helpers work through real taps and frames, so a test takes
// the path a finger would, from the touch to the stored setting and the picture on screen.
class SettingsTest : public MapFixture {
protected:
    // The chosen language and reduced motion outlive a single test, so both go back to their
    // defaults here. This runs even when an ASSERT ended the test early.
    void TearDown() override {
        tp::Device::setChosenLanguage("");
        PlayData::data()->setReducedMotion(false);
        MapFixture::TearDown();
    }
    // Needs a map with no settings dialog up, because openSettings() returns null while one is
    // open.
    SettingsLayer* open(PathLayer* map) {
        SettingsLayer* dialog = map->openSettings();
        EXPECT_NE(dialog, nullptr);
        frames(30);  // slid in
        return dialog;
    }
    // The ASSERT leaves only this helper, so after a missing box the calling test still goes on.
    static void tapBox(SettingsLayer* dialog, const char* name) {
        tp::CheckBox* box = dialog->checkBox(name);
        ASSERT_NE(box, nullptr) << name;
        tap(worldCentre(box));
    }
    // Compares texture pointers, not paths, so it relies on the cache handing out one object for
    // each path.
    static bool switchShowsOn(PathLayer* map) {
        return map->getSoundSwitch()->getTexture() == tp::TextureCache::getInstance()->addImage("textures/music.png");
    }
    // Searches the whole record, so clear the recorder before the step under test, or an earlier
    // pause counts too.
    static bool musicPaused() {
        const auto& records = tp::AudioEngine::getInstance()->getRecorder().records();
        return std::any_of(records.begin(), records.end(),
                           [](const tp::AudioRecord& r) { return r.kind == tp::AudioRecord::Kind::PauseMusic; });
    }
};

}  // namespace

TEST_F(SettingsTest, MusicAndEffectsAreSwitchedApartAndTheMapSwitchShowsBoth) {
    PathLayer* map = showMap();
    ASSERT_NE(map->getSettingsButton(), nullptr);
    tap(map->getSettingsButton()->getPosition());
    SettingsLayer* dialog = dynamic_cast<SettingsLayer*>(map->getChildByTag(PathLayer::kSettingsTag));
    ASSERT_NE(dialog, nullptr) << "the gear opens the dialog";
    frames(30);
    EXPECT_EQ(map->openSettings(), nullptr) << "one dialog at a time";

    tp::AudioEngine::getInstance()->getRecorder().clear();
    tapBox(dialog, "CheckBox_music");
    EXPECT_FALSE(data->getMusicTag());
    EXPECT_TRUE(data->getSoundTag());
    EXPECT_TRUE(musicPaused());
    tapBox(dialog, "CheckBox_effects");
    EXPECT_FALSE(data->getSoundTag());
    EXPECT_FALSE(dialog->checkBox("CheckBox_music")->isSelected());
    dialog->close();
    // Lets the close run out before the map is tapped and the dialog opened again.
    frames(30);
    EXPECT_FALSE(switchShowsOn(map)) << "both off";

    // The switch turns both on, and with only one of them on it shows on and turns both off.
    tap(map->getSoundSwitch()->getPosition());
    EXPECT_TRUE(data->getMusicTag());
    EXPECT_TRUE(data->getSoundTag());
    // Set in the data, not through a box: the dialog opened next must take its ticks from what is
    // stored.
    data->setMusicTag(false);
    dialog = open(map);
    EXPECT_FALSE(dialog->checkBox("CheckBox_music")->isSelected());
    EXPECT_TRUE(dialog->checkBox("CheckBox_effects")->isSelected());
    dialog->close();
    frames(30);
    EXPECT_TRUE(switchShowsOn(map));
    // Music is off and effects are on here. Flipping each would give music on and effects off; the
    // switch must turn both off.
    tap(map->getSoundSwitch()->getPosition());
    EXPECT_FALSE(data->getMusicTag());
    EXPECT_FALSE(data->getSoundTag());
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, ANewLanguageRebuildsTheMapInItWithTheDialogOpen) {
    PathLayer* map = showMap();
    SettingsLayer* dialog = open(map);
    ASSERT_TRUE(dialog->checkBox("CheckBox_langSystem")->isSelected());
    tapBox(dialog, "CheckBox_langChinese");
    EXPECT_EQ(data->getLanguage(), PlayData::Language::Chinese);
    // The words change at once, before the frames in which the new scene takes over.
    EXPECT_STREQ(localized("settings"), "设置");
    frames(2);
    // The map and dialog pointers belong to the scene being replaced, so everything below is
    // looked up afresh from the running scene.
    tp::Scene* running = tp::Director::getInstance()->getRunningScene();
    ASSERT_NE(running, scene) << "a new map";
    PathLayer* rebuilt = nullptr;
    for (tp::Node* child : running->getChildren())
        if (auto* found = dynamic_cast<PathLayer*>(child)) rebuilt = found;
    ASSERT_NE(rebuilt, nullptr);
    auto* reopened = dynamic_cast<SettingsLayer*>(rebuilt->getChildByTag(PathLayer::kSettingsTag));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->checkBox("CheckBox_langChinese")->isSelected());
    EXPECT_FALSE(reopened->checkBox("CheckBox_langSystem")->isSelected());

    // Tapping the chosen one again keeps it chosen; --lang still stands above the choice.
    reopened->chooseLanguage(PlayData::Language::Chinese);
    EXPECT_TRUE(reopened->checkBox("CheckBox_langChinese")->isSelected());
    EXPECT_EQ(tp::Device::getLanguageCode(), "zh");
    tp::Device::setLanguageOverride("en");
    EXPECT_EQ(tp::Device::getLanguageCode(), "en");
    // TearDown resets only the chosen language, so the override has to be lifted here or later
    // tests would run in English.
    tp::Device::setLanguageOverride("");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsTest, ReducedMotionSlidesDialogsAndTheBoardInWithoutOvershoot) {
    struct Case { bool reduced; bool overshoots; };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.reduced ? "reduced motion" : "full motion");
        PlayData::data()->setReducedMotion(c.reduced);
        data->setReducedMotion(c.reduced);

        NoticeLayer* notice = NoticeLayer::create("", "", nullptr);
        ASSERT_NE(notice, nullptr);
        scene->addChild(notice);
        notice->setMoveIn();
        // Dialogs come in from the right and rest at x = 0, so a smallest x below 0 means an
        // overshoot. The huge start value gives way to the first frame's position.
        float leftmost = 1e9f;
        int framesToRest = -1;
        for (int frame = 1; frame <= 30; ++frame) {
            frames(1);
            leftmost = std::min(leftmost, notice->getPositionX());
            if (framesToRest < 0 && notice->getPositionX() == 0) framesToRest = frame;
        }
        EXPECT_EQ(leftmost < 0, c.overshoots) << leftmost;
        // At 60 frames a second that is 0.2 s with reduced motion and 0.4 s without.
        EXPECT_EQ(framesToRest, c.reduced ? 12 : 24);
        notice->close();

        GridObjectArray* board = levelBoard({{"moveLimit", 20}}, "motion");
        scene->addChild(board, 1, 8898);
        leftmost = 1e9f;
        for (int frame = 0; frame < 60; ++frame) {
            frames(1);
            leftmost = std::min(leftmost, board->gridLayer->getPositionX());
        }
        EXPECT_EQ(leftmost < 0, c.overshoots) << leftmost;
        EXPECT_EQ(board->gridLayer->getPositionX(), 0);

        // The praise is added as a child of the grid layer, so a grown child count shows that it
        // appeared.
        const size_t before = board->gridLayer->getChildrenCount();
        board->combo = 3;
        board->addCombo();  // a combo of four earns "Cool!"
        EXPECT_EQ(board->gridLayer->getChildrenCount() > before, !c.reduced);
        // The next round adds its own board under the same tag, so this one must go first.
        board->removeFromParent();
    }
}
