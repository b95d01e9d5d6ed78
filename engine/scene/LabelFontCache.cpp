#include "engine/scene/LabelFontCache.h"

#include <SDL_ttf.h>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace tp {

LabelFontCache* LabelFontCache::getInstance() {
    // Never destroyed: labels may still be released while the process exits.
    static LabelFontCache* cache = new LabelFontCache;
    return cache;
}

LabelFontCache::~LabelFontCache() { removeAll(); }

bool LabelFontCache::start() {
    if (started_) return true;
    if (TTF_Init() != 0) {
        logError("LabelTTF: the font engine does not start (%s)", TTF_GetError());
        return false;
    }
    started_ = true;
    return true;
}

TTF_Font* LabelFontCache::font(const std::string& file, int size) {
    const auto key = std::make_pair(file, size);
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    if (failed_.count(file) || !start()) return nullptr;

    // Read from the file as glyphs are needed, not held whole: the bundled font is 5 MB.
    std::string path, error;
    SDL_RWops* stream = FileUtils::getInstance()->resolve(file, path, error) ? SDL_RWFromFile(path.c_str(), "rb") : nullptr;
    if (!stream) {
        logError("LabelTTF: cannot read the font %s (%s)", file.c_str(), error.empty() ? SDL_GetError() : error.c_str());
        failed_.insert(file);
        return nullptr;
    }
    TTF_Font* opened = TTF_OpenFontIndexRW(stream, 1, size, 0);
    if (!opened) {
        logError("LabelTTF: %s is not a usable font (%s)", file.c_str(), TTF_GetError());
        failed_.insert(file);
        return nullptr;
    }
    fonts_[key] = opened;
    return opened;
}

void LabelFontCache::removeAll() {
    for (auto& entry : fonts_) TTF_CloseFont(entry.second);
    fonts_.clear();
    failed_.clear();
}

}  // namespace tp
