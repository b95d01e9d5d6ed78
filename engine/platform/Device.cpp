/*
 * Answers the language and data-folder questions from process-wide overrides first and the
 * environment after them. The overrides are function-local statics, built on first use, so a
 * setter works however early it runs. Nothing is cached: a later setter call changes the next
 * answer.
 */
#include "engine/platform/Device.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace tp {

namespace {

std::string& languageOverride() {
    static std::string value;
    return value;
}

std::string& chosenLanguage() {
    static std::string value;
    return value;
}

std::string& dataDirOverride() {
    static std::string value;
    return value;
}

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string Device::languageOf(const std::string& locale) {
    // LANGUAGE may hold a preference list ("zh_CN:en"): its first entry decides.
    const std::string first = locale.substr(0, locale.find(':'));
    // The size test keeps first[1] in range for an empty name. The casts are needed because
    // tolower() is undefined for negative char values. "zh_CN:en" is cut to "zh_CN" and gives
    // "zh"; "C" gives "en".
    const bool chinese = first.size() >= 2 && std::tolower(static_cast<unsigned char>(first[0])) == 'z' &&
                         std::tolower(static_cast<unsigned char>(first[1])) == 'h';
    return chinese ? "zh" : "en";
}

std::string Device::getLanguageCode() {
    if (!languageOverride().empty()) return languageOf(languageOverride());
    if (!chosenLanguage().empty()) return languageOf(chosenLanguage());
    // The first non-empty variable settles it even when it is not Chinese: LANGUAGE=en with
    // LANG=zh_CN gives "en".
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const std::string value = env(name);
        if (!value.empty()) return languageOf(value);
    }
    return "en";
}

void Device::setLanguageOverride(const std::string& language) { languageOverride() = language; }

void Device::setChosenLanguage(const std::string& language) { chosenLanguage() = language; }

void Device::setDataDirOverride(const std::string& folder) { dataDirOverride() = folder; }

std::string Device::getUserDataDir() {
    std::string folder = dataDirOverride();
    if (folder.empty()) {
        // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
        const std::string xdg = env("XDG_DATA_HOME");
        const std::string home = env("HOME");
        if (!xdg.empty() && xdg.front() == '/') {
            folder = xdg + "/tumbleplum";
        } else if (!home.empty()) {
            folder = home + "/.local/share/tumbleplum";
        } else {
            folder = "tumbleplum-data";
            logError("device: neither XDG_DATA_HOME nor HOME is set; keeping player data in ./%s", folder.c_str());
        }
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that already exists is no error. The is_directory() call resets error when the path
    // can be examined, so an ordinary file there reaches the fallback text below.
    if (error || !std::filesystem::is_directory(folder, error)) {
        logError("device: cannot create the data folder \"%s\": %s", folder.c_str(),
                 error ? error.message().c_str() : "a file of that name is in the way");
    }
    return folder;
}

}  // namespace tp
