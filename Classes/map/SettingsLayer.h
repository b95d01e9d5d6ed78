// SettingsLayer: the settings dialog the map opens: music and sound effects
// switched apart, the language of the texts (the device's, English or Chinese)
// and reduced motion (shorter and fewer effects, no bounce). Each change is
// stored in the player record at once; closing the dialog tells the map, whose
// sound switch shows both.
//
// A new language applies at once: the string table is read again and the map
// is built anew, with this dialog open on it.
#pragma once

#include <functional>

#include "Classes/data/PlayData.h"
#include "Classes/shell/BaseUI.h"

namespace tp {
class CheckBox;
}

class SettingsLayer : public BaseUI {
public:
    static constexpr const char* kLayout = "UI/tumbleplum_settings.ExportJson";

    // `music` is the tune to start when music is switched on.
    static SettingsLayer* create(PlayData* data, const char* music);

    // Runs when the dialog closes (after the record holds every change).
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
    // Runs when the language changed, instead of closing: the owner rebuilds its screen.
    void setOnLanguage(std::function<void()> onLanguage) { onLanguage_ = std::move(onLanguage); }

    void close();
    void chooseLanguage(PlayData::Language language);

    // The check boxes by name, for tests and the owner.
    tp::CheckBox* checkBox(const char* name) const;

protected:
    SettingsLayer() = default;

private:
    bool initWith(PlayData* data, const char* music);
    void fillTexts();
    void showLanguage();
    void listen(const char* name, std::function<void(bool)> changed);

    PlayData* data_ = nullptr;
    const char* music_ = nullptr;
    tp::Widget* root_ = nullptr;
    std::function<void()> onClose_;
    std::function<void()> onLanguage_;
};
