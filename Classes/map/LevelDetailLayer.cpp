// LevelDetailLayer: the layout and its texts, the item choices, the guide
// hook and the start of the level.
#include "Classes/map/LevelDetailLayer.h"

#include <cstdio>

#include "Classes/board/GridObjectArray.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameLayer.h"
#include "Classes/game/GameScene.h"
#include "Classes/map/PathLayer.h"
#include "Classes/shell/Localized.h"
#include "Classes/shell/NoticeLayer.h"
#include "Classes/tutorial/UnlockBaozhuangGuide.h"
#include "Classes/tutorial/UnlockBombGuide.h"
#include "Classes/tutorial/UnlockTiaowenGuide.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/UIHelper.h"

namespace {

// Runs the dialog that opens over the world map for a chosen level: it shows the goal, stars and
// best score, lets the player pick items and starts the game. The level, its loaded map and the
// player's record come from the parent PathLayer, so they are there only once the dialog has been
// added to it. Two file-wide variables hold the rest: the open dialog, and the item choices, which
// outlast the dialog. A start writes the level into the record and then replaces the scene.
LevelDetailLayer* openDialog = nullptr;
// Indexed from 0, while the widget names and chooseItem count from 1. Only init clears the whole
// array, so isItemChoose still answers after the dialog has gone.
bool itemChosen[LevelDetailLayer::kItemCount] = {};

// Builds a widget name from a pattern with one %d: "Button_%d" and 2 give "Button_2". Names longer
// than 31 characters are cut off.
std::string named(const char* pattern, int k) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, k);
    return name;
}

}  // namespace

LevelDetailLayer* LevelDetailLayer::create() {
    auto* dialog = new LevelDetailLayer;
    return tp::createWith(dialog, dialog->init());
}

LevelDetailLayer* LevelDetailLayer::getIns() { return openDialog; }

bool LevelDetailLayer::isItemChoose(int index) {
    // An index out of range counts as not chosen.
    return index >= 0 && index < kItemCount && itemChosen[index];
}

// The levels here are the ones showGuide switches on; change both together.
const char* LevelDetailLayer::guideForLevel(int level) {
    switch (level) {
        case 9: return "UnlockBombGuide";
        case 11: return "UnlockTiaowenGuide";
        case 13: return "UnlockBaozhuangGuide";
        default: return nullptr;
    }
}

LevelDetailLayer::~LevelDetailLayer() {
    // A newer dialog may have taken the pointer over already, and its entry must not be wiped by
    // the old one going away.
    if (openDialog == this) openDialog = nullptr;
}

// Wires up the buttons and starts the slide-in. The texts wait for onEnter, because there is no
// parent map yet and getLevel would give 0.
bool LevelDetailLayer::init() {
    if (!BaseUI::init()) return false;
    openDialog = this;
    for (bool& chosen : itemChosen) chosen = false;
    tp::Widget* root = loadLayout(kLayout);
    if (root) {
        using tp::UIHelper;
        if (auto* button = UIHelper::seek<tp::Button>(root, "Button_close"))
            button->setReleaseCallback([this](tp::Widget*) { closeClick(); });
        if (auto* button = UIHelper::seek<tp::Button>(root, "Button_start"))
            button->setReleaseCallback([this](tp::Widget*) { startGame(); });
        for (int k = 1; k <= kItemCount; ++k) {
            if (auto* button = UIHelper::seek<tp::Button>(root, named("Button_%d", k)))
                button->setReleaseCallback([this, k](tp::Widget*) { chooseItem(k); });
        }
    }
    // The callback is a static function that goes through openDialog, so no guide opens if the
    // dialog is gone by the time the slide ends.
    setMoveInCallback(&LevelDetailLayer::guideAfterSlideIn);
    setMoveIn();
    return true;
}

void LevelDetailLayer::onEnter() {
    BaseUI::onEnter();
    fillTexts();
}

PathLayer* LevelDetailLayer::getPathLayer() const { return dynamic_cast<PathLayer*>(getParent()); }

int LevelDetailLayer::getLevel() const {
    const PathLayer* map = getPathLayer();
    // Level 0 stands for a dialog that is not on a map.
    return map ? map->getSelectedLevel() : 0;
}

PlayData* LevelDetailLayer::playData() const {
    const PathLayer* map = getPathLayer();
    return map ? map->getPlayData() : PlayData::data();
}

// Items count from 1 and the record's holes from 0, so item 1 asks for hole 0.
bool LevelDetailLayer::isItemAvailable(int k) const { return playData()->isHoleUnlocked(k - 1); }

void LevelDetailLayer::fillTexts() {
    using tp::UIHelper;
    const int level = getLevel();
    const PlayData* data = playData();
    auto setText = [this](const std::string& name, const std::string& text) {
        if (auto* label = UIHelper::seek<tp::LabelBMFontWidget>(this, name)) label->setText(text);
    };
    auto show = [this](const std::string& name, bool visible) {
        if (tp::Widget* widget = UIHelper::seekWidgetByName(this, name)) widget->setVisible(visible);
    };
    setText("title", localizedWith("levelX", {level}));
    setText("target", getTargetString());
    const int stars = data->getLevelStarCount(level);
    // With 2 stars, star1 and star2 are shown and star3 is hidden.
    for (int s = 1; s <= 3; ++s) show(named("star%d", s), stars >= s);
    for (int k = 1; k <= kItemCount; ++k) {
        const bool available = isItemAvailable(k);
        show(named("item%d", k), available);
        show(named("itemCount%d", k), available);
        // The quest widget is the lock sign, shown exactly when the item is not available.
        // chooseItem reads its visibility to tell whether the item is locked.
        show(named("quest%d", k), !available);
        show(named("choose%d", k), false);
        if (available) setText(named("itemCount%d", k), std::to_string(data->getHeroCount(k - 1)));
    }
    // A level not yet won shows no "Best: 0".
    const int best = data->getMaxScore(level);
    show("bestscore", best > 0);
    if (best > 0) setText("bestscore", localizedWith("highScoreX", {best}));
    setText("LabelBMFont_7", localized("chooseitem"));
    setText("labelStart", localized("start"));
}

// The mode comes from the map's own properties, as no board exists yet. Text keys are one ahead of
// the modes (mode 2 uses "target3"), and only mode 0 puts a number in its text. An unknown mode or
// a missing map gives an empty string.
std::string LevelDetailLayer::getTargetString() {
    PathLayer* map = getPathLayer();
    const tp::TmxMap* level = map ? map->getSelectedMap() : nullptr;
    if (!level) return "";
    switch (level->getIntProperty("targetMode")) {
        case 0: return localizedWith("target1", {map->getTargetScore()});
        case 1: return localized("target2");
        case 2: return localized("target3");
        case 3: return localized("target4");
        default: return "";
    }
}

// Switches item k on or off. Several items can be on at once, and nothing is taken from the
// player's count here.
void LevelDetailLayer::chooseItem(int k) {
    if (k < 1 || k > kItemCount) return;
    tp::Widget* mark = tp::UIHelper::seekWidgetByName(this, named("choose%d", k));
    // Switching off comes before the lock and count tests, so a chosen item can always be put
    // back.
    if (itemChosen[k - 1]) {
        itemChosen[k - 1] = false;
        if (mark) mark->setVisible(false);
        return;
    }
    const tp::Widget* lock = tp::UIHelper::seekWidgetByName(this, named("quest%d", k));
    if (lock && lock->isVisible()) {
        showNotice();
        return;
    }
    // An unlocked item the player has none of stays unchosen, without a notice.
    if (playData()->getHeroCount(k - 1) < 1) return;
    itemChosen[k - 1] = true;
    if (mark) mark->setVisible(true);
}

void LevelDetailLayer::showNotice() {
    // Repeated taps on a locked item must not stack notices.
    if (NoticeLayer::isShowing()) return;
    if (NoticeLayer* notice = NoticeLayer::create(localized("notopen"), localized("notworry"), nullptr))
        addChild(notice);
}

void LevelDetailLayer::guideAfterSlideIn() {
    if (openDialog) openDialog->showGuide();
}

// Opens the guide for the item introduced at this level, unless that guide reports it is over.
// Other levels show none.
void LevelDetailLayer::showGuide() {
    switch (getLevel()) {
        case 9:
            if (!UnlockBombGuide::isGuideOver()) UnlockBombGuide::createAndActive();
            break;
        case 11:
            if (!UnlockTiaowenGuide::isGuideOver()) UnlockTiaowenGuide::createAndActive();
            break;
        case 13:
            if (!UnlockBaozhuangGuide::isGuideOver()) UnlockBaozhuangGuide::createAndActive();
            break;
        default:
            break;
    }
}

void LevelDetailLayer::startGame() {
    PathLayer* map = getPathLayer();
    tp::TmxMap* level = map ? map->getSelectedMap() : nullptr;
    if (!level) {
        tp::logError("LevelDetailLayer: level %d has no map to start", getLevel());
        return;
    }
    PlayData* data = playData();
    // The result screens and a replay read the level from the record later, so it must be the one
    // started here.
    data->level = static_cast<uint16_t>(getLevel());
    // Seed 0 keeps the level's own seed. The map is the one PathLayer has already loaded, so the
    // file is not read again.
    tp::Scene* scene = GameScene::createFromMap(level, 0, data);
    if (!scene) return;
    tp::Director::getInstance()->replaceScene(scene);
    // From here getIns gives null without waiting for the destructor. The item choices are left as
    // they are.
    if (openDialog == this) openDialog = nullptr;
}
