// SettingsLayer: the texts, the four switches and the language choice, each
// written to the player record when it changes.
#include "Classes/map/SettingsLayer.h"

#include <utility>

#include "Classes/shell/KTSound.h"
#include "Classes/shell/Localized.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/UIHelper.h"

namespace {

// Ties a language to its check box, its label and the string key of that label's text.
struct LanguageBox {
    const char* box;
    const char* label;
    const char* key;
    PlayData::Language language;
};
const LanguageBox kLanguages[] = {
    {"CheckBox_langSystem", "LabelBMFont_langSystem", "langSystem", PlayData::Language::System},
    {"CheckBox_langEnglish", "LabelBMFont_langEnglish", "langEnglish", PlayData::Language::English},
    {"CheckBox_langChinese", "LabelBMFont_langChinese", "langChinese", PlayData::Language::Chinese},
};

}  // namespace

SettingsLayer* SettingsLayer::create(PlayData* data, const char* music) {
    auto* layer = new SettingsLayer;
    return tp::createWith(layer, layer->initWith(data, music));
}

// Fails only without a record or when the base fails; a missing layout still gives a working,
// empty dialog. The ticks are set from the record before the listeners are attached, so showing
// the stored state cannot write it back.
bool SettingsLayer::initWith(PlayData* data, const char* music) {
    if (!data || !BaseUI::init()) return false;
    data_ = data;
    music_ = music;
    root_ = loadLayout(kLayout);
    if (!root_) return true;  // the reader logged it; the curtain still closes on back
    fillTexts();
    if (auto* button = tp::UIHelper::seek<tp::Button>(root_, "Button_close"))
        button->setReleaseCallback([this](tp::Widget*) { close(); });

    if (tp::CheckBox* box = checkBox("CheckBox_music")) box->setSelectedState(data_->getMusicTag());
    if (tp::CheckBox* box = checkBox("CheckBox_effects")) box->setSelectedState(data_->getSoundTag());
    if (tp::CheckBox* box = checkBox("CheckBox_motion")) box->setSelectedState(data_->getReducedMotion());
    listen("CheckBox_music", [this](bool on) {
        data_->setMusicTag(on);
        if (!on) {
            tp::AudioEngine::getInstance()->pauseBackgroundMusic();
        } else if (music_) {
            // playMusic asks the record whether music is on, so the new setting has to be stored
            // first. It also takes a std::string, which cannot be made from a null music_, hence
            // the test.
            KTSound::playMusic(data_, music_);
        }
    });
    listen("CheckBox_effects", [this](bool on) { data_->setEffectsTag(on); });
    listen("CheckBox_motion", [this](bool on) { data_->setReducedMotion(on); });
    for (const LanguageBox& choice : kLanguages) {
        const PlayData::Language language = choice.language;
        // The box's own new state is ignored: a tap on the ticked box would untick it, and
        // showLanguage ticks it again.
        listen(choice.box, [this, language](bool) { chooseLanguage(language); });
    }
    showLanguage();
    return true;
}

void SettingsLayer::fillTexts() {
    auto setText = [this](const char* name, const char* key) {
        if (auto* label = tp::UIHelper::seek<tp::LabelBMFontWidget>(root_, name)) label->setText(localized(key));
    };
    setText("LabelBMFont_title", "settings");
    setText("LabelBMFont_music", "music");
    setText("LabelBMFont_effects", "effects");
    setText("LabelBMFont_motion", "reducedMotion");
    setText("LabelBMFont_language", "languageTitle");
    for (const LanguageBox& choice : kLanguages) setText(choice.label, choice.key);
}

tp::CheckBox* SettingsLayer::checkBox(const char* name) const {
    // Without a layout every lookup gives null, which callers have to test for.
    return root_ ? tp::UIHelper::seek<tp::CheckBox>(root_, name) : nullptr;
}

void SettingsLayer::listen(const char* name, std::function<void(bool)> changed) {
    if (tp::CheckBox* box = checkBox(name)) {
        box->addEventListener([changed = std::move(changed)](tp::CheckBox*, bool selected) { changed(selected); });
    } else {
        tp::logError("SettingsLayer: %s has no %s", kLayout, name);
    }
}

// The three language boxes act as one choice: the chosen one is ticked, even when tapped again.
void SettingsLayer::showLanguage() {
    for (const LanguageBox& choice : kLanguages)
        if (tp::CheckBox* box = checkBox(choice.box)) box->setSelectedState(choice.language == data_->getLanguage());
}

void SettingsLayer::chooseLanguage(PlayData::Language language) {
    // Compared before the record is written, since afterwards the two would always match. With
    // English stored, a tap on Chinese goes on to switch the texts, while a tap on English only
    // restores the tick.
    const bool changed = language != data_->getLanguage();
    data_->setLanguage(language);
    showLanguage();
    if (!changed) return;
    // The locale changes before the string table is reset, so texts looked up from here on come in
    // the new language.
    tp::Device::setChosenLanguage(PlayData::localeOf(language));
    resetLocalizedTable(nullptr);
    if (onLanguage_) {
        onLanguage_();
    } else {
        // With no owner to rebuild the screen, the labels are refilled in place.
        fillTexts();
    }
}

void SettingsLayer::close() {
    // The call-back may drop the last owner of this layer.
    retain();
    // A copy, so the call-back stays whole even if it sets another one while it runs.
    auto onClose = onClose_;
    closeClick();
    if (onClose) onClose();
    // Pairs with the retain above and may destroy the layer, so no member may be used after it.
    release();
}
