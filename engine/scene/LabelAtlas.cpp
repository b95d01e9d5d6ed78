// LabelAtlas: factory, one cell per character, and the quads it draws.
#include "engine/scene/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/TextureCache.h"

namespace tp {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
    auto* label = new LabelAtlas;
    return createWith(label, label->initWithString(text, charMapFile, itemWidth, itemHeight, startChar));
}

LabelAtlas::~LabelAtlas() {
    if (texture_) texture_->release();
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar) {
    if (!Node::init()) return false;
    if (itemWidth <= 0 || itemHeight <= 0) {
        logError("LabelAtlas: %s: a cell of %dx%d is empty", charMapFile.c_str(), itemWidth, itemHeight);
        return false;
    }
    Texture* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) return false;
    // Whole cells only: a texture 100 pixels wide with 32-pixel cells has 3 columns, and the last
    // 4 pixels are ignored. The size check above keeps this from dividing by zero.
    columns_ = texture->getPixelsWide() / itemWidth;
    const int rows = texture->getPixelsHigh() / itemHeight;
    if (columns_ == 0 || rows == 0) {
        logError("LabelAtlas: %s (%dx%d) holds no whole %dx%d cell", charMapFile.c_str(), texture->getPixelsWide(),
                 texture->getPixelsHigh(), itemWidth, itemHeight);
        return false;
    }
    // Retained only after every check has passed, so a failed init leaves nothing for the
    // destructor to release. layout() reads the texture and the cell fields, so they are all set
    // before it runs.
    assignRetained(texture_, texture);
    cells_ = columns_ * rows;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    text_ = text;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    layout();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

// Rebuilds every quad from text_, one cell per byte, so a multi-byte UTF-8 character takes several
// places. Needs a successful init, since it reads texture_ unchecked.
void LabelAtlas::layout() {
    quads_.clear();
    const float w = static_cast<float>(itemWidth_), h = static_cast<float>(itemHeight_);
    const float texW = static_cast<float>(texture_->getPixelsWide());
    const float texH = static_cast<float>(texture_->getPixelsHigh());
    for (std::size_t i = 0; i < text_.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text_[i]);
        // With startChar 48, the character '7' (55) is cell 7; in a 5-column texture that is
        // column 2 of row 1.
        const int cell = static_cast<int>(byte) - startChar_;
        if (cell < 0 || cell >= cells_) {
            // Logged once per byte value for this label, however often its text changes. The
            // skipped character still keeps its width, because x and the content size count
            // positions in the text.
            if (!warned_[byte]) {
                warned_[byte] = true;
                logError("LabelAtlas: %s has no cell for character %d", texture_->getPath().c_str(), byte);
            }
            continue;
        }
        const float u0 = static_cast<float>(cell % columns_) * w / texW, u1 = u0 + w / texW;
        // Cell rows count down from the top of the texture while the node's y grows upwards, so
        // the quad's lower corners take v1, the larger value.
        const float v0 = static_cast<float>(cell / columns_) * h / texH, v1 = v0 + h / texH;
        const float x = static_cast<float>(i) * w;
        const Color4B white;
        quads_.push_back({Vec2(x, 0), white, Vec2(u0, v1)});
        quads_.push_back({Vec2(x + w, 0), white, Vec2(u1, v1)});
        quads_.push_back({Vec2(x + w, h), white, Vec2(u1, v0)});
        quads_.push_back({Vec2(x, h), white, Vec2(u0, v0)});
    }
    setContentSize(Size(w * static_cast<float>(text_.size()), h));
}

void LabelAtlas::draw(DrawList& list, const AffineTransform& world) {
    // The tint is read on each draw and replaces the white stored in the quads, so a colour or
    // opacity change needs no new layout.
    const Color4B tint(getDisplayedColor(), getDisplayedOpacity());
    for (std::size_t i = 0; i + 3 < quads_.size(); i += 4) {
        Vertex quad[4];
        for (std::size_t k = 0; k < 4; ++k) quad[k] = {world.apply(quads_[i + k].position), tint, quads_[i + k].texCoord};
        list.addQuad(texture_, quad);
    }
}

}  // namespace tp
