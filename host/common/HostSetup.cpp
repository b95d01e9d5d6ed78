#include "host/common/HostSetup.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include <iostream>

#include "Classes/shell/AppDelegate.h"
#include "Classes/web/KTHelper.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Device.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/MemoryPolicy.h"
#include "engine/storage/KeyValueStore.h"
#include "host/common/HostLoop.h"
#include "host/common/LocalHostBackend.h"
#include "host/common/SoundLibraryLog.h"

namespace {
// Lives for the process: the bridge keeps a pointer to it.
LocalHostBackend hostBackend;
// The player store being opened beside the window's start (see prepare()).
std::thread storeOpening;
}  // namespace

bool HostSetup::openScript(const Options& options, std::ifstream& file) {
    if (options.script.empty()) return true;
    file.open(options.script);
    if (file) return true;
    std::cerr << "cannot read the script " << options.script << std::endl;
    return false;
}

bool HostSetup::prepare(const Options& options, StoreOpening opening) {
    // Before the decode workers allocate: each screen's pictures give their memory back when freed.
    tp::returnLargeBlocksWhenFreed();
    tp::shareThreadPools();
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
    // A store that falls back to memory still runs the game; it says so in the log. A first
    // launch creates the file, with a few disk syncs, which the window's start need not wait for.
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
    if (opening == StoreOpening::BesideTheWindow) {
        storeOpening = std::thread([folder] { tp::KeyValueStore::openShared(folder); });
    } else {
        tp::KeyValueStore::openShared(folder);
    }
#else
    (void)opening;
    tp::KeyValueStore::openShared(folder);
#endif
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) tp::logError("SDL_Init: %s", SDL_GetError());
    // alsa-lib writes its own lines about missing cards to stderr while SDL
    // probes it; whether sound works at all is said once, by reportSound().
    quietSoundLibraryLog();
    tp::AudioEngine* audio = tp::AudioEngine::getInstance();
    // A driver that finds no device stops behind the window's start; the game's first sound
    // call (the start-up preloads) takes the device as it then stands.
    audio->beginOpenDevice();
    return true;
}

void HostSetup::storeReady() {
    if (storeOpening.joinable()) storeOpening.join();
}

void HostSetup::reportSound() {
    tp::AudioEngine* audio = tp::AudioEngine::getInstance();
    audio->finishOpening();
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    if (audio->getDriverName() == "dummy" && !(asked && std::strcmp(asked, "dummy") == 0))
        tp::logError("audio: no sound device could be opened; the game plays without sound");
}

void HostSetup::configure(HostLoop& loop, const Options& options) {
    reportSound();
    if (!options.record.empty()) loop.record(options.record);
    if (options.bench) loop.measure();
}

void HostSetup::finish(HostLoop& loop, const Options& options) {
    loop.finishRecording();
    if (options.bench) loop.times().print(std::cerr);
}

void HostSetup::shutdown() {
    storeReady();
    // The sender thread and the HTTP worker stop before the devices they may use.
    KTHelper::threadStop();
    // A run that sent nothing made no client: none is started only to be stopped.
    if (tp::HttpClient* client = tp::HttpClient::getInstanceIfMade()) client->shutdown();
    tp::HostBridge::setBackend(nullptr);
    tp::AudioEngine::getInstance()->closeDevice();
    tp::KeyValueStore::shared().flush();
    SDL_Quit();
}
