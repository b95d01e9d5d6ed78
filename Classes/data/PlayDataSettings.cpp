// PlayData: the settings the settings dialog changes besides the map's one
// switch: music and effects apart, the language of the texts, reduced motion.
// Each has a key of its own; a record from before the dialog has none of them
// and reads as music following the sound switch, the device's language and
// full motion.
#include "Classes/data/PlayData.h"

#include "engine/base/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/PressSound.h"

namespace {
constexpr const char* kLanguageKey = "lng";
constexpr const char* kReducedMotionKey = "rdm";
}  // namespace

void PlayData::loadSettings() {
    musicTag_ = store_.getIntegerForKey(kMusicKey, soundTag_ ? 1 : 0) != 0;
    language_ = languageIn(store_);
    reducedMotion_ = store_.getIntegerForKey(kReducedMotionKey, 0) != 0;
}

void PlayData::setMusicTag(bool on) {
    musicTag_ = on;
    store_.setIntegerForKey(kMusicKey, on ? 1 : 0);
    store_.flush();
}

void PlayData::setEffectsTag(bool on) {
    soundTag_ = on;
    tp::PressSound::setEnabled(on);
    store_.setIntegerForKey("st", on ? 1 : 0);
    store_.flush();
}

void PlayData::setLanguage(Language language) {
    language_ = language;
    store_.setIntegerForKey(kLanguageKey, static_cast<int>(language));
    store_.flush();
}

PlayData::Language PlayData::languageIn(tp::KeyValueStore& store) {
    const int language = store.getIntegerForKey(kLanguageKey, 0);
    if (language >= 0 && language <= static_cast<int>(Language::Chinese)) return static_cast<Language>(language);
    tp::logError("PlayData: language choice %d is not one of 0-2; the device's language is used", language);
    return Language::System;
}

const char* PlayData::localeOf(Language language) {
    switch (language) {
        case Language::English: return "en";
        case Language::Chinese: return "zh";
        default: return "";
    }
}

void PlayData::setReducedMotion(bool on) {
    reducedMotion_ = on;
    store_.setIntegerForKey(kReducedMotionKey, on ? 1 : 0);
    store_.flush();
}

bool PlayData::reducedMotion() {
    PlayData* data = dataIfCreated();
    return data && data->getReducedMotion();
}
