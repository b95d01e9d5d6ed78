// Device: what the game asks of the machine it runs on: the language and the
// folder for the player's data.
#pragma once

#include <string>

namespace tp {

class Device {
public:
    // "en" or "zh": the override if set, else the language the player chose,
    // else the first of LANGUAGE, LC_ALL, LC_MESSAGES, LANG that is set and not empty. Anything starting with "zh"
    // (any case) is Chinese; everything else, or nothing, is English.
    static std::string getLanguageCode();
    static bool isChinese() { return getLanguageCode() == "zh"; }
    // Set by the hosts from --lang; an empty string removes it.
    static void setLanguageOverride(const std::string& language);
    // The player's own choice in the game's settings, below --lang; "" for the device's.
    static void setChosenLanguage(const std::string& language);
    // The rule above applied to one locale name ("zh_CN.UTF-8", "en_GB:fr", "C").
    static std::string languageOf(const std::string& locale);

    // The override (--data-dir) if set, else $XDG_DATA_HOME/tumbleplum, else
    // ~/.local/share/tumbleplum. The folder is created; a folder that cannot be
    // made is logged and still returned, so the caller's open reports it too.
    static std::string getUserDataDir();
    static void setDataDirOverride(const std::string& folder);

    Device() = delete;
};

}  // namespace tp
