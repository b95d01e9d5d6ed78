// LabelTTF: factory and setters, font lookup, and the text picture.
//
// The picture: lines broken (at "\n" and the box width), each rendered white
// by SDL_ttf, then merged by alpha into one box-sized surface at its aligned place.
#include "engine/scene/LabelTTF.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <list>
#include <memory>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/LabelFontCache.h"
#include "engine/scene/LabelText.h"

namespace tp {

const char* const LabelTTF::kDefaultFontFile = "fonts/wqy-microhei.ttc";

namespace {

bool hasFontEnding(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ending = name.substr(name.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".ttf" || ending == ".ttc" || ending == ".otf";
}

// A font file that exists is used; a family name (or a missing file) gets the bundled font.
std::string fontFileFor(const std::string& name) {
    std::string path, error;
    if (hasFontEnding(name) && FileUtils::getInstance()->resolve(name, path, error) &&
        FileUtils::getInstance()->isFileExist(name))
        return name;
    return LabelTTF::kDefaultFontFile;
}

// Copies a white line picture into the box at (x, y) from the top left, keeping the higher alpha
// where lines overlap, and cutting what falls outside. Only the alpha is read: SDL_ttf's
// blended lines come as ARGB8888, read in place; any other format is converted first.
void mergeLine(SDL_Surface* box, SDL_Surface* line, int x, int y) {
    SDL_Surface* argb = line->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? line
                            : SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    const int firstCol = std::max(0, -x), endCol = std::min(argb->w, box->w - x);
    const int firstRow = std::max(0, -y), endRow = std::min(argb->h, box->h - y);
    for (int row = firstRow; row < endRow; ++row) {
        const auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + row * argb->pitch);
        uint8_t* dst = static_cast<uint8_t*>(box->pixels) + (y + row) * box->pitch;
        for (int col = firstCol; col < endCol; ++col) {
            const auto alpha = static_cast<uint8_t>(src[col] >> 24);
            uint8_t& kept = dst[(x + col) * 4 + 3];
            if (alpha > kept) kept = alpha;
        }
    }
    if (argb != line) SDL_FreeSurface(argb);
}

// The pictures made last, by everything that shapes them: a game shows the same texts
// again and again (a level's goal banner on every load, a countdown's numbers), and making
// one renders every line. The least recently shown go first once their pixels pass the budget.
struct Picture {
    std::string text, fontFile;
    int pointSize = 0;
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    std::vector<std::string> lines;
    float textHeight = 0;
    int boxW = 0, boxH = 0;
    std::shared_ptr<SDL_Surface> box;  // null when the text draws nothing
};
constexpr std::size_t kKeptPixelBytes = 2 << 20;  // a goal banner's box is 135 KB
constexpr std::size_t kKeptPictures = 64;

std::size_t pixelBytes(const Picture& p) { return p.box ? static_cast<std::size_t>(p.box->pitch) * p.box->h : 0; }

// One more holder of the same pixels; each holder's SDL_FreeSurface drops one count.
SDL_Surface* sharedSurface(SDL_Surface* surface) {
    ++surface->refcount;
    return surface;
}

std::list<Picture>& keptPictures() {
    static std::list<Picture> pictures;  // the most recently shown first
    return pictures;
}

const Picture* findPicture(const std::string& text, const std::string& fontFile, int pointSize, Size dimensions,
                           TextHAlignment hAlign, TextVAlignment vAlign) {
    auto& pictures = keptPictures();
    for (auto p = pictures.begin(); p != pictures.end(); ++p) {
        if (p->pointSize == pointSize && p->dimensions == dimensions && p->hAlign == hAlign && p->vAlign == vAlign &&
            p->text == text && p->fontFile == fontFile) {
            pictures.splice(pictures.begin(), pictures, p);
            return &pictures.front();
        }
    }
    return nullptr;
}

void keepPicture(Picture picture) {
    auto& pictures = keptPictures();
    pictures.push_front(std::move(picture));
    std::size_t bytes = 0;
    for (const Picture& p : pictures) bytes += pixelBytes(p);
    while ((bytes > kKeptPixelBytes && pictures.size() > 1) || pictures.size() > kKeptPictures) {
        bytes -= pixelBytes(pictures.back());
        pictures.pop_back();
    }
}

}  // namespace

// --- factory and setters ------------------------------------------------------

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, Size dimensions,
                           TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* label = new LabelTTF;
    return createWith(label, label->initWithString(text, fontName, fontSize, dimensions, hAlign, vAlign));
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Sprite::init()) return false;
    text_ = text;
    fontName_ = fontName;
    fontFile_ = fontFileFor(fontName);
    fontSize_ = std::max(fontSize, 1.0f);
    dimensions_ = Size(std::max(dimensions.width, 0.0f), std::max(dimensions.height, 0.0f));
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    return refresh();
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    refresh();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    const std::string file = fontFileFor(fontName);
    if (file == fontFile_) return;
    fontFile_ = file;
    refresh();
}

void LabelTTF::setFontSize(float fontSize) {
    fontSize = std::max(fontSize, 1.0f);
    if (fontSize == fontSize_) return;
    fontSize_ = fontSize;
    refresh();
}

void LabelTTF::setDimensions(Size dimensions) {
    dimensions = Size(std::max(dimensions.width, 0.0f), std::max(dimensions.height, 0.0f));
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    refresh();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment align) {
    if (align == hAlign_) return;
    hAlign_ = align;
    refresh();
}

void LabelTTF::setVerticalAlignment(TextVAlignment align) {
    if (align == vAlign_) return;
    vAlign_ = align;
    refresh();
}

// --- the picture ----------------------------------------------------------------
//
// refresh() lays the text out at once (its lines and box, from the glyphs' measures);
// the pixels wait until the label is drawn or its texture asked for, so a label nobody
// draws (a headless game, a banner gone before a screenshot) never renders its text.

bool LabelTTF::refresh() {
    const int pointSize = static_cast<int>(std::lround(fontSize_));
    LabelFontCache* fonts = LabelFontCache::getInstance();
    TTF_Font* font = fonts->font(fontFile_, pointSize);
    if (!font && fontFile_ != kDefaultFontFile) {
        fontFile_ = kDefaultFontFile;
        font = fonts->font(fontFile_, pointSize);
    }
    if (!font) return false;
    ++renderCount_;
    picturePending_ = false;
    if (const Picture* kept = findPicture(text_, fontFile_, pointSize, dimensions_, hAlign_, vAlign_)) {
        lines_ = kept->lines;
        textHeight_ = kept->textHeight;
        // Each label owns its texture, but no one writes into a texture's pixels, so
        // the kept picture is shared by its count rather than copied.
        Texture* texture = kept->box ? Texture::createWithSurface(sharedSurface(kept->box.get())) : nullptr;
        if (kept->box && !texture) logError("LabelTTF: cannot make the picture of \"%.40s\"", text_.c_str());
        showPicture(texture, kept->boxW, kept->boxH);
        return true;
    }

    const auto advance = [font](uint32_t previous, uint32_t c) -> float {
        int adv = 0;
        if (TTF_GlyphMetrics32(font, c, nullptr, nullptr, nullptr, nullptr, &adv) != 0) return 0;
        const int kern = previous ? TTF_GetFontKerningSizeGlyphs32(font, previous, c) : 0;
        return static_cast<float>(adv + std::max(kern, -adv));
    };
    const auto lines = labeltext::breakLines(labeltext::decodeUtf8(text_), dimensions_.width, advance);

    int widest = 0;
    lines_.clear();
    for (const auto& line : lines) {
        lines_.push_back(labeltext::encodeUtf8(line));
        // SDL_ttf sizes a rendered line by this same measure.
        int w = 0, h = 0;
        if (!lines_.back().empty() && TTF_SizeUTF8(font, lines_.back().c_str(), &w, &h) == 0) widest = std::max(widest, w);
    }
    const int lineSkip = TTF_FontLineSkip(font);
    const int blockHeight = TTF_FontHeight(font) + lineSkip * static_cast<int>(lines.size() - 1);
    textHeight_ = static_cast<float>(blockHeight);
    const int boxW = dimensions_.width > 0 ? static_cast<int>(std::ceil(dimensions_.width)) : widest;
    const int boxH = dimensions_.height > 0 ? static_cast<int>(std::ceil(dimensions_.height)) : blockHeight;

    if (boxW > 0 && boxH > 0 && widest > 0) {
        picturePending_ = true;
        pictureSize_ = pointSize;
        pictureW_ = boxW;
        pictureH_ = boxH;
    } else {
        keepPicture(Picture{text_, fontFile_, pointSize, dimensions_, hAlign_, vAlign_, lines_, textHeight_, boxW,
                            boxH, nullptr});
    }
    showPicture(nullptr, boxW, boxH);
    return true;
}

void LabelTTF::makePicture() {
    if (!picturePending_) return;
    picturePending_ = false;
    const int boxW = pictureW_, boxH = pictureH_;
    TTF_Font* font = LabelFontCache::getInstance()->font(fontFile_, pictureSize_);
    SDL_Surface* box = font ? SDL_CreateRGBSurfaceWithFormat(0, boxW, boxH, 32, SDL_PIXELFORMAT_RGBA32) : nullptr;
    Texture* texture = nullptr;
    if (box) {
        // White everywhere, so only alpha carries the glyphs and the tint colours them evenly.
        SDL_FillRect(box, nullptr, SDL_MapRGBA(box->format, 255, 255, 255, 0));
        const int lineSkip = TTF_FontLineSkip(font);
        const int blockHeight = TTF_FontHeight(font) + lineSkip * static_cast<int>(lines_.size() - 1);
        const float hShare = hAlign_ == TextHAlignment::Left ? 0 : hAlign_ == TextHAlignment::Center ? 0.5f : 1.0f;
        const float vShare = vAlign_ == TextVAlignment::Top ? 0 : vAlign_ == TextVAlignment::Center ? 0.5f : 1.0f;
        const int top = static_cast<int>(std::lround((boxH - blockHeight) * vShare));
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].empty()) continue;
            SDL_Surface* line = TTF_RenderUTF8_Blended(font, lines_[i].c_str(), SDL_Color{255, 255, 255, 255});
            if (!line) continue;
            const int x = static_cast<int>(std::lround((boxW - line->w) * hShare));
            mergeLine(box, line, x, top + lineSkip * static_cast<int>(i));
            SDL_FreeSurface(line);
        }
        std::shared_ptr<SDL_Surface> kept(sharedSurface(box), SDL_FreeSurface);
        texture = Texture::createWithSurface(box);
        // A picture that failed is made afresh next time.
        if (texture)
            keepPicture(Picture{text_, fontFile_, pictureSize_, dimensions_, hAlign_, vAlign_, lines_, textHeight_,
                                boxW, boxH, kept});
    }
    if (!texture) {
        logError("LabelTTF: cannot make the picture of \"%.40s\"", text_.c_str());
        setTextureRect(Rect());
        setContentSize(Size(static_cast<float>(boxW), static_cast<float>(boxH)));
        return;
    }
    setTexture(texture);
}

Texture* LabelTTF::getTexture() const {
    const_cast<LabelTTF*>(this)->makePicture();
    return Sprite::getTexture();
}

void LabelTTF::draw(DrawList& list, const AffineTransform& world) {
    makePicture();
    Sprite::draw(list, world);
}

void LabelTTF::showPicture(Texture* texture, int boxW, int boxH) {
    setTexture(texture);
    // A picture still to be made already has its place.
    const bool shown = texture || picturePending_;
    setTextureRect(shown ? Rect(0, 0, static_cast<float>(boxW), static_cast<float>(boxH)) : Rect());
    setContentSize(Size(static_cast<float>(boxW), static_cast<float>(boxH)));
}

}  // namespace tp
