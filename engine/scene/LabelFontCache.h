// LabelFontCache: the system-font labels' fonts, each opened once per (file, size).
//
// Fonts are found through FileUtils; every size of a file reads one read-only
// mapping of it (MappedFile), kept while its fonts are open; SDL_ttf is started on first use. A file that cannot be opened is
// logged once and then answered with null quietly.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

struct _TTF_Font;

namespace tp {

class MappedFile;

class LabelFontCache {
public:
    static LabelFontCache* getInstance();

    // The font of `file` (under the resources) at `size` points, or null.
    _TTF_Font* font(const std::string& file, int size);
    std::size_t size() const { return fonts_.size(); }
    // Closes every font (tests; labels keep their pictures).
    void removeAll();

private:
    LabelFontCache() = default;
    ~LabelFontCache();
    bool start();

    bool started_ = false;
    std::map<std::pair<std::string, int>, _TTF_Font*> fonts_;
    std::map<std::string, std::unique_ptr<MappedFile>> files_;
    std::set<std::string> failed_;
};

}  // namespace tp
