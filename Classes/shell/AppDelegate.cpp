// Start-up and the application's lifecycle.
#include "Classes/shell/AppDelegate.h"

#include <string>
#include <vector>

#include "Classes/data/PlayData.h"
#include "Classes/frontend/KTUILayer.h"
#include "Classes/shell/DesignSize.h"
#include "Classes/shell/KTSound.h"
#include "Classes/shell/Localized.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"

namespace {

// Lives as long as the process: the host keeps calling into it.
AppDelegate* application = nullptr;

constexpr const char* kLaunchCountKey = "loginTime";
// The sheets in the order start-up loads them (the UI sheet first).
const std::vector<std::string> kStartSheets = {"textures/ui.plist", "textures/game.plist"};

}  // namespace

void AppDelegate::startLoading() {
    // The start screen draws the UI sheet and its picture at once; the game sheet waits for a level.
    tp::SpriteFrameCache* sheets = tp::SpriteFrameCache::getInstance();
    sheets->preloadSheetPictures({kStartSheets.front()}, tp::TextureCache::Wait::Short);
    sheets->preloadSheetPictures({kStartSheets.back()});
    tp::TextureCache::getInstance()->preload({KTUILayer::kStartPicture}, tp::TextureCache::Wait::Short);
}

void AppDelegate::surfaceCreated(int width, int height) {
    tp::Director* director = tp::Director::getInstance();
    if (director->hasView()) {
        // The surface was lost and re-created: every texture must be uploaded
        // again, and objects owning graphics resources rebuild them.
        tp::TextureCache::getInstance()->reloadAllTextures();
        tp::NotificationCenter::getInstance()->postNotification("event_come_to_foreground", nullptr);
        return;
    }
    director->setFrameSize(tp::Size(static_cast<float>(width), static_cast<float>(height)));
    if (!application) application = new AppDelegate;
    application->run();
}

bool AppDelegate::applicationDidFinishLaunching() {
    tp::Director* director = tp::Director::getInstance();
    director->attachView();
    director->setAnimationInterval(1.0 / 60);
    director->setDesignResolutionSize(kDesignSize, tp::ResolutionPolicy::NoBorder);

    KTUILayer::loadSoundAsset();

    tp::KeyValueStore& store = tp::KeyValueStore::shared();
    store.setIntegerForKey(kLaunchCountKey, store.getIntegerForKey(kLaunchCountKey, 0) + 1);
    store.flush();

    tp::SpriteFrameCache* frames = tp::SpriteFrameCache::getInstance();
    for (const std::string& sheet : kStartSheets) frames->addSpriteFramesWithFile(sheet);

    // The player's language choice stands below the hosts' --lang. The answer
    // is not needed: the call reads the language's string file now.
    tp::Device::setChosenLanguage(PlayData::localeOf(PlayData::languageIn(store)));
    localized("load");

    tp::Scene* scene = tp::Scene::create();
    KTUILayer* start = KTUILayer::create(UI_START);
    if (!scene || !start) return false;
    scene->addChild(start);
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    tp::Director::getInstance()->stopAnimation();
    tp::AudioEngine::getInstance()->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    tp::Director::getInstance()->startAnimation();
    KTSound::resumeMusic(PlayData::data());
}
