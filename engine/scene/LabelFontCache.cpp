#include "engine/scene/LabelFontCache.h"

#include <SDL_ttf.h>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/MappedFile.h"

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

    // Every size reads the one mapping of the file: opening a size from memory is quick, and
    // only the pages its glyphs touch count against the process.
    auto mapped = files_.find(file);
    if (mapped == files_.end()) {
        std::string path, error;
        std::unique_ptr<MappedFile> bytes =
            FileUtils::getInstance()->resolve(file, path, error) ? MappedFile::open(path, error) : nullptr;
        if (!bytes) {
            logError("LabelTTF: cannot read the font %s (%s)", file.c_str(), error.c_str());
            failed_.insert(file);
            return nullptr;
        }
        mapped = files_.emplace(file, std::move(bytes)).first;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(mapped->second->data(), static_cast<int>(mapped->second->size()));
    if (!stream) {
        logError("LabelTTF: cannot read the font %s (%s)", file.c_str(), SDL_GetError());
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
    files_.clear();  // after the fonts that read them
    failed_.clear();
}

}  // namespace tp
