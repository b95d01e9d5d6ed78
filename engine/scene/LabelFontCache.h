// LabelFontCache: the system-font labels' fonts, each opened once per (file, size).
//
// Fonts are found through FileUtils and read from their files while open
// (each font holds its own stream); SDL_ttf is started on first use. A file that cannot be opened is
// logged once and then answered with null quietly.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

struct _TTF_Font;

namespace tp {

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
    std::set<std::string> failed_;
};

}  // namespace tp
