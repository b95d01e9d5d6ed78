// PathLayer: building the map (background, scroll view, sound switch, road
// pictures), the level buttons from the layout file, the dialog, the marker
// walk, and the touches of the sound switch.
#include "Classes/map/PathLayer.h"

#include <algorithm>
#include <cstdio>

#include "Classes/data/LevelCatalog.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameScene.h"
#include "Classes/map/LevelDetailLayer.h"
#include "Classes/map/LevelMenu.h"
#include "Classes/map/LevelMenuItem.h"
#include "Classes/map/SettingsLayer.h"
#include "Classes/shell/DesignSize.h"
#include "Classes/shell/KeybackLayer.h"
#include "Classes/shell/KTSound.h"
#include "Classes/shell/Localized.h"
#include "Classes/shell/NoticeLayer.h"
#include "Classes/web/KTHelper.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Move.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Touch.h"
#include "engine/render/Texture.h"
#include "engine/resources/TextureCache.h"
#include "engine/resources/TmxMap.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

namespace {

constexpr float kScreenMiddle = kDesignCentreY;
constexpr float kScreenHeight = kDesignHeight;
constexpr const char* kSoundOn = "textures/music.png";
constexpr const char* kSoundOff = "textures/musicoff.png";

}  // namespace

// One star sits at x = 36; two at 50 and 20; three at 36, 6 and 66. A k outside 0 to 2 is placed
// like k = 0.
tp::Vec2 PathLayer::starOffset(int stars, int k) {
    // Two stars sit side by side under the button; one or three centre on it.
    const float b = stars == 2 ? 50 : 36;
    static const float spread[] = {0, -30, 30};
    return tp::Vec2(b + spread[k < 0 || k > 2 ? 0 : k], -20);
}

// --- building the map ---------------------------------------------------------------

PathLayer* PathLayer::create() { return createWithPlayData(PlayData::data()); }

PathLayer* PathLayer::createWithPlayData(PlayData* data) {
    auto* layer = new PathLayer;
    return tp::createWith(layer, layer->initWithPlayData(data));
}

// The scene comes back even when the map could not be made; it is then empty.
tp::Scene* PathLayer::createScene() {
    tp::Scene* scene = tp::Scene::create();
    if (PathLayer* map = create()) scene->addChild(map);
    return scene;
}

PathLayer::~PathLayer() {
    // The view outlives this body for a moment; it must not report scrolls to a map that is going.
    if (scrollView_) scrollView_->setDelegate(nullptr);
    pictures_.releaseAll();
    if (selectedMap_) selectedMap_->release();
}

// The order matters. data_ comes first because the music, the switch picture and the buttons read
// it; the scroll view must exist before the road is built into it; and the road's height must be
// known before initTmxData scrolls to the marker.
bool PathLayer::initWithPlayData(PlayData* data) {
    if (!Layer::init() || !data) return false;
    data_ = data;
    KTSound::playMusic(data_, kMusic);
    addBackground();
    addScrollView();
    addSoundSwitch();
    addPathImages();
    initTmxData(kLayoutFile);
    keepPicturesNear();  // also when the view did not move from the bottom
    setTouchMode(tp::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void PathLayer::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    GameScene::prepare();
}

float PathLayer::visibleTop() const { return tp::Director::getInstance()->getVisibleTop(); }

void PathLayer::addBackground() {
    tp::LayerColor* background = tp::LayerColor::create(tp::Color4B(240, 236, 225, 255));
    if (!background) return;
    addChild(background, kBackgroundZ);
    // Shown only when the map is pulled past its top.
    if (tp::LabelTTF* caption = tp::LabelTTF::create(localized("moreLevel"), "Arial", 36)) {
        caption->setColor(tp::Color3B(166, 166, 166));
        caption->setAnchorPoint(tp::Vec2(0.5f, 0.5f));
        caption->setPosition(kDesignCentreX, visibleTop() - 40);
        background->addChild(caption);
    }
}

void PathLayer::addScrollView() {
    scrollView_ = tp::ScrollView::create(tp::Size(kViewWidth, kViewHeight));
    // The view holds a plain pointer to this map, which the destructor takes back.
    scrollView_->setDelegate(this);
    scrollView_->setDirection(tp::ScrollDirection::Vertical);
    scrollView_->setPosition(0, kViewY);
    addChild(scrollView_, kScrollViewZ);
}

void PathLayer::addSoundSwitch() {
    soundSwitch_ = tp::Sprite::create(soundShownOn() ? kSoundOn : kSoundOff);
    if (!soundSwitch_) return;
    const tp::Size size = soundSwitch_->getContentSize();
    soundSwitch_->setAnchorPoint(tp::Vec2(0.5f, 0.5f));
    // Centred by its anchor, the switch has its right edge at x = 635 and its top edge 5 points
    // below the visible top, whatever the picture's size.
    soundSwitch_->setPosition(635 - size.width * 0.5f, visibleTop() - 5 - size.height * 0.5f);
    addChild(soundSwitch_, kSoundSwitchZ);
    // The settings button takes its place from the switch, so it comes after the switch is
    // positioned; without a switch picture neither is shown.
    addSettingsButton();
}

// Left of the sound switch, on its row.
void PathLayer::addSettingsButton() {
    constexpr float kGap = 12;  // points between the two
    settingsButton_ = tp::Sprite::create(kSettingsPicture);
    if (!settingsButton_ || !soundSwitch_) return;
    const float width = settingsButton_->getContentSize().width;
    // Half of each width plus the gap separates the two centres: with both pictures 70 points wide
    // that is 35 + 12 + 35 = 82.
    settingsButton_->setPosition(soundSwitch_->getPositionX() - soundSwitch_->getContentSize().width * 0.5f - kGap -
                                     width * 0.5f,
                                 soundSwitch_->getPositionY());
    addChild(settingsButton_, kSoundSwitchZ);
}

void PathLayer::addPathImages() {
    // path_10 is the bottom of the road, path_01 its top; pixels come as the view nears them.
    pathHeight_ = pictures_.build(scrollView_);
    // The container must have the road's full height before anything scrolls; scrollToButton
    // clamps with the same pathHeight_.
    scrollView_->setContainerSize(tp::Size(kViewWidth, pathHeight_));
}

void PathLayer::keepPicturesNear() {
    // The offset is zero or negative as the view climbs the road, so its negative is the map
    // height at the view's lower edge: offset -3000 keeps the pictures around 3000 to 4200.
    const float bottom = -scrollView_->getContentOffset().y;
    pictures_.keepNear(bottom, bottom + scrollView_->getViewSize().height);
}

void PathLayer::scrollViewDidScroll(tp::ScrollView*) {
    if (scrollView_) keepPicturesNear();
}

// Works out the offset a new map would start with, using the same marker, corner and clamping
// helpers as placeMarker but without building any node. If those helpers change, both stay in
// step; a change in placeMarker alone would decode the wrong pictures.
void PathLayer::preparePictures(PlayData* data) {
    if (!data) return;
    tp::TmxMap* map = tp::TmxMap::create(kLayoutFile);
    const tp::TmxObjectGroup* group = map ? map->getObjectGroup("factor") : nullptr;
    const int marker = markerLevel(data);
    float offset = 0;  // no button for the marker: the view stays at the bottom
    const float height = PathPictures::roadHeight();
    // A missing layout or group gives an empty list, so offset stays 0 and the lowest pictures are
    // prepared.
    for (const tp::TmxObject& object : group ? group->objects : std::vector<tp::TmxObject>()) {
        long level = 0;
        if (!tp::intProblem(object.name, 1, LevelCatalog::kLevelCount, level).empty() || level != marker) continue;
        // No break here: if two objects name the marker's level the last one counts, as it does
        // when initTmxData places the marker again.
        offset = offsetForButton(buttonCorner(*map, object.x, object.y, object.height).y, height);
    }
    // The same span keepPicturesNear asks for, one viewport height up from the view's lower edge.
    PathPictures::prepare(-offset, -offset + kViewHeight);
}

void PathLayer::dropPreparedPictures() { tp::TextureCache::getInstance()->release(PathPictures::fileNames()); }

// --- level buttons -------------------------------------------------------------------

void PathLayer::initTmxData(const char* file) {
    menu_ = LevelMenu::create();
    // At the origin the menu's coordinates equal the map's, so a button's corner also serves for
    // the stars, head and halo, which are added to the scroll view and not to the menu.
    menu_->setPosition(0, 0);
    tp::TmxMap* map = tp::TmxMap::create(file ? file : "");
    const tp::TmxObjectGroup* group = map ? map->getObjectGroup("factor") : nullptr;
    if (map && !group) tp::logError("PathLayer: %s has no \"factor\" object group", file);
    if (group) {
        for (const tp::TmxObject& object : group->objects) {
            // A button for no level of the map would open nothing, or index past the record's tables.
            long level = 0;
            // An empty string means the name is a number from 1 to kLevelCount and level holds it;
            // otherwise the string describes the problem for the log.
            const std::string problem = tp::intProblem(object.name, 1, LevelCatalog::kLevelCount, level);
            if (!problem.empty()) {
                tp::logError("PathLayer: %s: the button named %s; it is left out", file, problem.c_str());
                continue;
            }
            addLevelButton(static_cast<int>(level), buttonCorner(*map, object.x, object.y, object.height));
        }
    }
    // The menu is added even when the layout gave no buttons, so menu_ stays usable and
    // getLevelButton simply finds nothing.
    scrollView_->addChild(menu_, kMenuZ);
}

void PathLayer::addLevelButton(int level, tp::Vec2 corner) {
    LevelMenuItem* button = LevelMenuItem::create("level/level.png", "level/level1.png",
                                                  [this](LevelMenuItem* sender) { onBtnDown(sender); });
    if (!button) {
        tp::logError("PathLayer: the level button picture is missing");
        return;
    }
    button->setPosition(corner);
    // The tag carries the level: onBtnDown reads it from the sender, and getLevelButton finds the
    // button by it.
    button->setTag(level);
    menu_->addChild(button);

    char number[16];
    std::snprintf(number, sizeof number, "%d", level);
    if (tp::LabelAtlas* label = tp::LabelAtlas::create(number, "UI/labelatlas1.png", 33, 47, '/')) {
        const tp::Size size = button->getContentSize();
        label->setAnchorPoint(tp::Vec2(0.5f, 0));
        label->setScale(0.8f);
        label->setPosition(size.width * 0.5f, size.height * 0.5f);
        // As a child of the button, the number hides and appears with it.
        button->addChild(label, kNumberLabelZ, kNumberLabelTag);
    }

    // Runs for the marker's level alone; if no button has that level, head_ stays null and
    // playerImageMovetoNext will not walk.
    if (level == markerLevel(data_)) placeMarker(corner);
    addStars(level, corner);

    // The level the marker is about to walk to appears when it gets there.
    const bool walkTarget = data_->moveToLevel > 1 && data_->moveToLevel == level;
    // With moveToLevel 6 the marker waits on button 5, and button 6 stays hidden and disabled,
    // though the record may have it unlocked, until playerImageMovetoNext turns both flags on.
    const bool open = !walkTarget && data_->isLevelUnlock(level);
    button->setVisible(open);
    button->setEnabled(open);
}

void PathLayer::addStars(int level, tp::Vec2 corner) {
    // The clamp keeps k within starOffset's three places, whatever count the record holds.
    const int stars = std::clamp(data_->getLevelStarCount(level), 0, 3);
    for (int k = 0; k < stars; ++k) {
        if (tp::Sprite* star = tp::Sprite::createWithSpriteFrameName("star_small.png")) {
            star->setPosition(corner + starOffset(stars, k));
            scrollView_->addChild(star, kStarZ);
        }
    }
}

// May run more than once for a map, when several objects name the marker's level; the earlier head
// and halo are removed so that one pair remains.
void PathLayer::placeMarker(tp::Vec2 corner) {
    if (head_) scrollView_->getContainer()->removeChild(head_);
    if (halo_) scrollView_->getContainer()->removeChild(halo_);
    head_ = halo_ = nullptr;
    head_ = tp::Sprite::createWithSpriteFrameName("head.png");
    if (head_) {
        head_->setAnchorPoint(tp::Vec2(0.385f, 0));
        head_->setPosition(corner + headOffset());
        scrollView_->addChild(head_, kHeadZ, kHeadTag);
    }
    halo_ = tp::Sprite::createWithSpriteFrameName("guangquan/00000.png");
    if (halo_) {
        // Hung by its lower-left corner, the ring lies round the button's foot.
        halo_->setAnchorPoint(tp::Vec2(0, 0));
        halo_->setPosition(corner + haloOffset());
        scrollView_->addChild(halo_, kHaloZ, kHaloTag);
        if (tp::Animate* glow = KTHelper::getAnimate("guangquan/%05d.png", 0, 5, 0.8f, false))
            halo_->runAction(tp::RepeatForever::create(glow));
    }
    if (!head_) tp::logError("PathLayer: the sprite frame head.png is not loaded");
    // Done even when a marker picture is missing, so the view still opens at the player's level.
    scrollToButton(corner.y);
}

// A moveToLevel of 0 means no walk is waiting. With 8 waiting, the marker stands on 7, where the
// walk will start.
int PathLayer::markerLevel(const PlayData* data) {
    return data->moveToLevel != 0 ? data->moveToLevel - 1 : data->getLastPlayLevel();
}

tp::Vec2 PathLayer::buttonCorner(const tp::TmxMap& map, float x, float y, float height) {
    // The reader keeps Tiled's y-down top-left corners; buttons sit by their lower-left corner, y up.
    const float mapHeight = static_cast<float>(map.getHeight() * map.getTileHeight());
    // Example: a map of 100 rows of 32-point tiles is 3200 high, so an object at y = 200 with
    // height 80 has its lower edge at 3200 - 200 - 80 = 2920.
    return tp::Vec2(x, mapHeight - y - height);
}

// Offset 0 shows the road's bottom, and more negative values show higher parts. With a screen 1000
// high, its middle at 500 and a road of 5000, a button at 300 gives 200, cut to 0; one at 2000
// gives -1500; one at 4800 gives -4300, raised to -4000 so the view stops at the road's top.
float PathLayer::offsetForButton(float buttonY, float pathHeight) {
    float offset = kScreenMiddle - buttonY;
    if (offset > 0) offset = 0;
    return std::max(offset, kScreenHeight - pathHeight);
}

void PathLayer::scrollToButton(float buttonY) {
    scrollView_->setContentOffset(tp::Vec2(0, offsetForButton(buttonY, pathHeight_)));
}

LevelMenuItem* PathLayer::getLevelButton(int level) const {
    return menu_ ? dynamic_cast<LevelMenuItem*>(menu_->getChildByTag(level)) : nullptr;
}

// --- choosing a level ------------------------------------------------------------------

void PathLayer::selectLevel(int level) { selectLevel(level, LevelCatalog::loadMap(level)); }

// The level changes even when map is null, so selectedLevel_ can name a level that has no map;
// onBtnDown tests selectedMap_ for that case.
void PathLayer::selectLevel(int level, tp::TmxMap* map) {
    selectedLevel_ = level;
    tp::assignRetained(selectedMap_, map);
}

void PathLayer::onBtnDown(tp::Node* sender) {
    // A tap during the walk would take the dialog the walk is about to open.
    if (sender && walking_) return;
    // One detail dialog at a time: a tap while it is open changes neither the selection nor the
    // sound.
    if (LevelDetailLayer::getIns()) return;
    KTSound::playEffect(data_, "sfx/button_down.mp3");
    // The selection must be complete before the dialog is added below, because the dialog reads
    // level and map from this layer. A null sender loads the map of selectedLevel_ again.
    selectLevel(sender ? sender->getTag() : selectedLevel_);
    if (!selectedMap_) {
        showMissingLevelNotice();
        return;
    }
    if (LevelDetailLayer* detail = LevelDetailLayer::create()) addChild(detail, kDetailZ);
}

// The end of the road for now: a level with no readable file is announced, and the player stays on the map.
void PathLayer::showMissingLevelNotice() {
    if (NoticeLayer::isShowing()) return;
    if (NoticeLayer* notice = NoticeLayer::create(localized("notopen"), localized("moreLevel"), nullptr))
        addChild(notice, kDetailZ);
}

// The null sender gets past the walk check and keeps selectedLevel_ as the choice, so callers set
// that field first.
void PathLayer::showReadyStartLayer() { onBtnDown(nullptr); }

int PathLayer::getTargetScore() {
    TP_ASSERT(selectedMap_ != nullptr);
    return selectedMap_ ? selectedMap_->getIntProperty("scoreTarget1") : 0;
}

void PathLayer::levelUnlockSfx() { KTSound::playEffect(data_, "sfx/level_unlocked1.mp3"); }

// Ends in one of three ways: nothing at the last level, the next level's dialog at once when no
// walk is waiting, or the walk followed by the dialog.
void PathLayer::playerImageMovetoNext() {
    const int current = data_->level, target = data_->moveToLevel;
    if (current >= LevelCatalog::kLevelCount) return;
    // Example: level 4 with moveToLevel 0 selects 5 and opens its dialog without moving the
    // marker.
    if (target == 0) {
        selectedLevel_ = current + 1;
        showReadyStartLayer();
        return;
    }
    selectedLevel_ = target;
    LevelMenuItem* button = getLevelButton(target);
    // Without a head to move or a button to reach, the waiting walk is cancelled and no dialog
    // opens.
    if (!head_ || !button) {
        data_->moveToLevel = 0;
        return;
    }
    // Undoes the hiding addLevelButton applied to the walk's target.
    button->setEnabled(true);
    button->setVisible(true);
    const tp::Vec2 corner = button->getPosition();
    if (halo_) {
        // A separate action from the head's, so the halo keeps its glow running and jumps on its
        // own clock, after the dialog has opened.
        halo_->runAction(tp::Sequence::create(tp::DelayTime::create(kHaloDelay),
                                              tp::Place::create(corner + haloOffset())));
    }
    // Holds off button taps and the settings dialog until the callback below clears it; either
    // could otherwise put a dialog in the way of the one the walk opens.
    walking_ = true;
    head_->runAction(tp::Sequence::create(tp::MoveTo::create(kWalkSeconds, corner + headOffset()),
                                          tp::CallFunc::create([this] { levelUnlockSfx(); }),
                                          tp::DelayTime::create(kDialogAfterWalk), tp::CallFunc::create([this] {
                                              // From here the open detail dialog does the
                                              // blocking, through LevelDetailLayer::getIns.
                                              walking_ = false;
                                              showReadyStartLayer();
                                          })));
    KTSound::playEffect(data_, "sfx/footsteps1.mp3");
    // Cleared as soon as the walk starts, so it is not repeated; the actions above already hold
    // their own copy of the destination. From now on markerLevel goes by the last played level.
    data_->moveToLevel = 0;
}

// --- the sound switch and the back key ---------------------------------------------------

bool PathLayer::onSoundSwitch(tp::Vec2 point) const {
    // The touch point is in world coordinates and the bounding box in this layer's, hence the
    // conversion.
    return soundSwitch_ && soundSwitch_->getBoundingBox().containsPoint(convertToNodeSpace(point));
}

bool PathLayer::onSettingsButton(tp::Vec2 point) const {
    return settingsButton_ && settingsButton_->getBoundingBox().containsPoint(convertToNodeSpace(point));
}

// Claims a touch on one of the two pictures; refusing the others leaves them to the level menu and
// the scroll view.
bool PathLayer::onTouchBegan(tp::Touch* touch) {
    return onSoundSwitch(touch->getLocation()) || onSettingsButton(touch->getLocation());
}

// The switch's centre jumps to the finger on each move, so its box travels along; a move that
// lands outside the box leaves the switch where it was.
void PathLayer::onTouchMoved(tp::Touch* touch) {
    if (onSoundSwitch(touch->getLocation())) soundSwitch_->setPosition(convertToNodeSpace(touch->getLocation()));
}

void PathLayer::onTouchEnded(tp::Touch* touch) {
    // The switch can be dragged over the settings button. Where the two overlap, the release
    // counts for the switch.
    if (onSettingsButton(touch->getLocation()) && !onSoundSwitch(touch->getLocation())) {
        KTSound::playEffect(data_, "sfx/button_release.mp3");
        openSettings();
        return;
    }
    if (!onSoundSwitch(touch->getLocation())) return;
    // Example: with music on and effects off the switch shows "on", so a tap turns both off rather
    // than completing the pair.
    data_->setSoundTag(!soundShownOn());
    showSoundState();
}

bool PathLayer::soundShownOn() const { return KTSound::effectsOn(data_) || KTSound::musicOn(data_); }

// Kept apart from showSoundState because closing the settings dialog needs the picture brought up
// to date without a click or a music call.
void PathLayer::showSoundPicture() {
    if (!soundSwitch_) return;
    if (tp::Texture* picture = tp::TextureCache::getInstance()->addImage(soundShownOn() ? kSoundOn : kSoundOff))
        soundSwitch_->setTexture(picture);
}

// Reads the record afresh, so the new setting must be stored before this is called.
void PathLayer::showSoundState() {
    showSoundPicture();
    if (!soundShownOn()) {
        tp::AudioEngine::getInstance()->pauseBackgroundMusic();
        return;
    }
    // The switch has just turned both settings on.
    KTSound::playEffect(data_, "sfx/button_release.mp3");
    KTSound::playMusic(data_, kMusic);
}

SettingsLayer* PathLayer::openSettings() {
    // Settings, a walk and the detail dialog exclude each other; the tag finds a settings dialog
    // that is already open.
    if (walking_ || LevelDetailLayer::getIns() || getChildByTag(kSettingsTag)) return nullptr;
    SettingsLayer* dialog = SettingsLayer::create(data_, kMusic);
    if (!dialog) return nullptr;
    dialog->setOnClose([this] { showSoundPicture(); });
    // Every text of the map changes with the language: a new map, with the dialog open on it.
    dialog->setOnLanguage([data = data_] {
        tp::Scene* scene = tp::Scene::create();
        if (PathLayer* map = createWithPlayData(data)) {
            // The map joins its scene before openSettings puts the dialog on it.
            scene->addChild(map);
            map->openSettings();
        }
        tp::Director::getInstance()->replaceScene(scene);
    });
    addChild(dialog, kDetailZ, kSettingsTag);
    dialog->setMoveIn();
    return dialog;
}

void PathLayer::keyBackClicked() { KeybackLayer::create(); }
