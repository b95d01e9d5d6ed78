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

    auto& bytes = bytes_[file];
    if (!bytes) {
        auto data = std::make_shared<std::vector<uint8_t>>();
        std::string error;
        if (!FileUtils::getInstance()->readFile(file, *data, error) || data->empty()) {
            logError("LabelTTF: cannot read the font %s (%s)", file.c_str(), error.empty() ? "empty" : error.c_str());
            bytes_.erase(file);
            failed_.insert(file);
            return nullptr;
        }
        bytes = data;
    }
    // The stream reads the kept bytes for as long as the font is open.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    TTF_Font* opened = stream ? TTF_OpenFontIndexRW(stream, 1, size, 0) : nullptr;
    if (!opened) {
        logError("LabelTTF: %s is not a usable font (%s)", file.c_str(), TTF_GetError());
        bytes_.erase(file);
        failed_.insert(file);
        return nullptr;
    }
    fonts_[key] = opened;
    return opened;
}

void LabelFontCache::removeAll() {
    for (auto& entry : fonts_) TTF_CloseFont(entry.second);
    fonts_.clear();
    bytes_.clear();
    failed_.clear();
}

}  // namespace tp
