// BMFontConfiguration: an AngelCode BMFont description read from its text form.
//
// Lines read: info (face, size), common (lineHeight, base, scaleW, scaleH,
// pages), page (id, file), chars, char (id x y width height xoffset yoffset
// xadvance page) and kerning (first second amount); others are ignored.
// Page files are relative to the .fnt's folder. Fonts read through cached()
// are kept for the process and shared.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace tp {

class Texture;

class BMFontConfiguration : public Ref {
public:
    struct Glyph {
        uint32_t id = 0;  // Unicode code point
        Rect rect;        // on its page, texture pixels, origin top left
        int xOffset = 0, yOffset = 0, xAdvance = 0;
        int page = 0;
    };

    // The shared configuration of `fntFile` (under the resources), read on
    // first use; null, with one logged error per call, when it cannot be read.
    static BMFontConfiguration* cached(const std::string& fntFile);
    static void removeAllCached();
    // Reads `fntFile` now and has its pages decoded on worker threads, so the
    // first label in it waits for none of that (see TextureCache::preload).
    // A font already cached is left alone; errors are logged as cached() does.
    static void preload(const std::string& fntFile);
    // Reads `text` as the contents of `fntFile` (only names the pages'
    // folder and the errors). Pages are not loaded. Null, and a logged error,
    // when the text is not a font (no common line, or no char).
    static BMFontConfiguration* createWithString(const std::string& text, const std::string& fntFile);

    const std::string& getFace() const { return face_; }
    int getFontSize() const { return fontSize_; }
    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    // Page file names as the resources know them (the .fnt's folder joined on).
    const std::vector<std::string>& getPageFiles() const { return pageFiles_; }
    // Loads the page pictures through the TextureCache; false if one is missing.
    bool loadPages();
    // The page's texture after loadPages(), or null.
    Texture* getPageTexture(int page) const;

    // Null when the font has no such character.
    const Glyph* glyph(uint32_t id) const;
    std::size_t glyphCount() const { return glyphs_.size(); }
    int kerning(uint32_t first, uint32_t second) const;
    // Logs the first time a missing character is asked for; later calls are quiet.
    void reportMissing(uint32_t id);

    ~BMFontConfiguration() override;

private:
    BMFontConfiguration() = default;
    // Reads, loads the pages (decoded on workers with `ahead`) and caches.
    static BMFontConfiguration* cachedWithPagesAhead(const std::string& fntFile, bool ahead);
    bool parse(const std::string& text);
    bool parseLine(const std::string& line, int lineNumber);

    std::string fntFile_;
    std::string face_;
    int fontSize_ = 0;
    int lineHeight_ = 0;
    int base_ = 0;
    std::vector<std::string> pageFiles_;
    std::vector<Texture*> pages_;  // retained
    std::map<uint32_t, Glyph> glyphs_;
    std::map<uint64_t, int> kernings_;
    std::set<uint32_t> reported_;
    bool hasCommon_ = false;
};

}  // namespace tp
