#include "host/desktop/HostSetup.h"

#include <SDL.h>

#include "Classes/shell/AppDelegate.h"
#include "Classes/web/KTHelper.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostBridge.h"
#include "engine/storage/KeyValueStore.h"
#include "host/desktop/DesktopHostBackend.h"

namespace {
// Lives for the process: the bridge keeps a pointer to it.
DesktopHostBackend hostBackend;
}  // namespace

bool HostSetup::prepare(const Options& options) {
    // First, so the pictures decode while the devices, the window and the renderer are made.
    AppDelegate::startLoading();
    tp::HostBridge::setBackend(&hostBackend);
    if (!options.language.empty()) tp::Device::setLanguageOverride(options.language);
    if (!options.dataDir.empty()) tp::Device::setDataDirOverride(options.dataDir);
    const std::string folder = tp::Device::getUserDataDir();
    if (folder.empty()) {
        tp::logError("no data folder can be used; give one with --data-dir");
        return false;
    }
    // A store that falls back to memory still runs the game; it says so in the log.
    tp::KeyValueStore::openShared(folder);
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) tp::logError("SDL_Init: %s", SDL_GetError());
    tp::AudioEngine::getInstance()->openDevice();
    return true;
}

void HostSetup::shutdown() {
    // The sender thread and the HTTP worker stop before the devices they may use.
    KTHelper::threadStop();
    tp::HttpClient::getInstance()->shutdown();
    tp::HostBridge::setBackend(nullptr);
    tp::AudioEngine::getInstance()->closeDevice();
    tp::KeyValueStore::shared().flush();
    SDL_Quit();
}
