// The start screen: a full-screen picture with a blinking prompt; a tap opens
// the world map.
#include "Classes/frontend/KTUILayer.h"

#include <cstdio>

#include "Classes/data/PlayData.h"
#include "Classes/map/PathLayer.h"
#include "Classes/shell/DesignSize.h"
#include "Classes/shell/KeybackLayer.h"
#include "Classes/shell/KTSound.h"
#include "Classes/shell/Localized.h"
#include "engine/actions/Fade.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionScene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {
constexpr int kStartTouchPriority = -1000;
constexpr float kPromptFade = 2.0f;  // seconds out, then the same in
constexpr float kSubtitleY = 800;    // under the title painted into the picture
}  // namespace

// The tag is set before init() and long before onEnter(), which reads it to choose what to build;
// the destructor reads it again to decide whether the picture is released.
KTUILayer* KTUILayer::create(KTUILAYER_TAG tag) {
    auto* layer = new KTUILayer;
    layer->setTouchEnabled(true);
    layer->layerTag = tag;
    return tp::createWith(layer, layer->init());
}

// Runs before the base class destructor, while the picture's sprite is still a child: the sprite
// lets go of the texture first, then the cache is told to release it. background_ stays null when
// the picture could not be loaded.
KTUILayer::~KTUILayer() {
    // The start screen shows once a run: its full-screen picture need not outlive it.
    if (background_) background_->setTexture(nullptr);
    if (layerTag == UI_START) tp::TextureCache::getInstance()->release({kStartPicture});
}

bool KTUILayer::init() { return Layer::init(); }

// Touch goes off before the base class enters and on again after it, so it is switched on with the
// mode already set and the layer entered. The start screen's children are added here without
// looking for earlier ones, so the layer is expected to enter once.
void KTUILayer::onEnter() {
    setTouchMode(tp::TouchMode::OneByOne);
    setTouchEnabled(false);
    Layer::onEnter();
    setKeypadEnabled(true);
    setTouchEnabled(true);
    if (layerTag == UI_START) initStartLayer();
}

void KTUILayer::onExit() { Layer::onExit(); }

void KTUILayer::registerWithTouchDispatcher() {
    // Offered touches before every dialog, and never swallowing them, so the
    // quit box above still gets its own.
    touchDispatcher()->addTargetedDelegate(this, kStartTouchPriority, false);
}

// Each sprite is checked on its own: a missing image leaves out that one piece, and a tap still
// works because it depends on none of them. The z orders -1, 1 and 2 keep the picture behind the
// subtitle and the prompt in front.
void KTUILayer::initStartLayer() {
    background_ = tp::Sprite::create(kStartPicture);
    if (background_) {
        background_->setPosition(kDesignCentre);
        addChild(background_, -1);
    }
    setTouchEnabled(true);
    if (auto* subtitle = tp::Sprite::createWithSpriteFrameName(localizedFrameName("subtitle.png"))) {
        subtitle->setPosition(kDesignCentreX, kSubtitleY);
        addChild(subtitle, 1);
    }
    auto* prompt = tp::Sprite::createWithSpriteFrameName(localizedFrameName("taptostart.png"));
    if (prompt) {
        prompt->setPosition(kDesignCentre);
        addChild(prompt, 2, kPromptTag);
        // One blink takes 4 seconds, 2 out and 2 in, and repeats for as long as the prompt lives.
        prompt->runAction(tp::RepeatForever::create(
            tp::Sequence::create({tp::FadeOut::create(kPromptFade), tp::FadeIn::create(kPromptFade)})));
    }
}

// Acts as the finger goes down, anywhere on the screen: the position is not tested and no release
// is awaited.
bool KTUILayer::onTouchBegan(tp::Touch* touch) {
    if (layerTag == UI_START) startTapped();
    return Layer::onTouchBegan(touch);
}

void KTUILayer::startTapped() {
    // This layer is offered touches ahead of the quit box, so without this check a press on the
    // box's buttons would also open the map.
    if (KeybackLayer::isShowing()) return;
    KTSound::playEffect(PlayData::data(), "sfx/button_down.mp3");
    constexpr float kToMapFade = 0.2f;  // seconds
    tp::Director::getInstance()->replaceScene(tp::TransitionCrossFade::create(kToMapFade, PathLayer::createScene()));
}

void KTUILayer::keyBackClicked() { KeybackLayer::create(); }

void KTUILayer::loadSoundAsset() {
    tp::AudioEngine* audio = tp::AudioEngine::getInstance();
    audio->preloadBackgroundMusic("music/music.mp3");
    audio->preloadBackgroundMusic("music/music2.mp3");
    static const char* const beforeCombos[] = {
        "sfx/1_star.mp3", "sfx/2_star.mp3", "sfx/3_star.mp3", "sfx/button_down.mp3",
        "sfx/candy_land1.mp3", "sfx/candy_land2.mp3", "sfx/candy_land3.mp3", "sfx/candy_land4.mp3",
        "sfx/colour_bomb_created.mp3", "sfx/colour_bomb1.mp3",
    };
    static const char* const afterCombos[] = {
        "sfx/footsteps1.mp3", "sfx/info_swoop_in1.mp3", "sfx/info_swoop_out1.mp3",
        "sfx/level_unlocked1.mp3", "sfx/line_blast1.mp3", "sfx/negative_switch_sound1.mp3",
        "sfx/nut_out1.mp3", "sfx/striped_candy_created1.mp3", "sfx/super_colour_bomb1.mp3",
        "sfx/switch_sound1.mp3", "sfx/swoosh_ut.mp3", "sfx/time_warning.mp3",
        "sfx/wrapped_candy_created1.mp3", "sfx/bomb_sound1.mp3", "sfx/chocolate_grows.mp3",
        "sfx/chocolate_removed.mp3", "sfx/color_change.mp3", "sfx/hulu.mp3", "sfx/level_completed.mp3",
        "sfx/level_failed1.mp3", "sfx/liqourice_lock_broken.mp3", "sfx/square_removed1.mp3",
    };
    for (const char* name : beforeCombos) audio->preloadEffect(name);
    // Gives "sfx/combo_sound1.mp3" to "sfx/combo_sound12.mp3"; the longest is 21 characters, so 32
    // bytes hold it with its terminator. The buffer lasts for one pass only.
    for (int i = 1; i <= 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "sfx/combo_sound%d.mp3", i);
        audio->preloadEffect(name);
    }
    for (const char* name : afterCombos) audio->preloadEffect(name);
}
