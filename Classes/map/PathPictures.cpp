/*
 * Stacks the road's pictures bottom up as sprites and swaps their textures in and out as the view
 * moves. build fills slots_, sprites_ and loaded_ side by side, so one index means the same
 * picture in all three. keepNear then compares each slot with the view and calls load or letGo, so
 * build has to come first. prepare and roadHeight need no sprites: they work from layout alone.
 */
#include "Classes/map/PathPictures.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace {

// Both comparisons are strict: spans that only touch, such as 0 to 100 and 100 to 200, do not
// overlap.
bool overlaps(float bottom, float top, float from, float to) { return bottom < to && top > from; }

}  // namespace

std::string PathPictures::fileName(int n) {
    char file[48];
    std::snprintf(file, sizeof file, "textures/path/path_%02d.png", n);
    return file;
}

std::vector<std::string> PathPictures::fileNames() {
    std::vector<std::string> files;
    // Counts down because path_10 lies lowest: layout and build stack upwards in this order.
    for (int n = kCount; n >= 1; --n) files.push_back(fileName(n));
    return files;
}

std::vector<PathPictures::Slot> PathPictures::layout(std::vector<bool>* readable) {
    std::vector<Slot> slots;
    float y = 0;
    for (const std::string& file : fileNames()) {
        int width = 0, height = 0;
        const bool known = tp::TextureCache::getInstance()->peekSize(file, width, height);
        // Heights of 1000 and 800 give 0 to 1000 and 1000 to 1800; an unreadable file gets bottom
        // equal to top.
        slots.push_back(Slot{file, y, y + (known ? height : 0)});
        if (readable) readable->push_back(known);
        y = slots.back().top;
    }
    return slots;
}

float PathPictures::roadHeight() {
    const std::vector<Slot> slots = layout();
    return slots.empty() ? 0 : slots.back().top;
}

float PathPictures::build(tp::Node* content) {
    std::vector<bool> readable;
    const std::vector<Slot> planned = layout(&readable);
    float y = 0;
    for (std::size_t i = 0; i < planned.size(); ++i) {
        const std::string& file = planned[i].file;
        tp::Sprite* sprite = nullptr;
        if (readable[i]) {
            int width = 0, height = 0;
            tp::TextureCache::getInstance()->peekSize(file, width, height);
            sprite = tp::Sprite::create();
            // With no texture yet, this rect gives the sprite the size that its place is worked
            // out from below.
            if (sprite) sprite->setTextureRect(tp::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
        } else {
            // No PNG header to size it by: loaded outright, or logged as missing.
            sprite = tp::Sprite::create(file);
            if (sprite) sprite->getTexture()->setAliased(true);
        }
        if (!sprite) {
            tp::logError("PathLayer: the map picture %s is missing", file.c_str());
            continue;
        }
        // Edge to edge: each picture's lower edge where the one below ends.
        const tp::Size size = sprite->getContentSize();
        sprite->setPosition(size.width * 0.5f, y + size.height * 0.5f);
        content->addChild(sprite);
        slots_.push_back(Slot{file, y, y + size.height});
        sprites_.push_back(sprite);
        // A sprite created from its file holds its texture already, so keepNear must not load it
        // again.
        loaded_.push_back(!readable[i]);
        y += size.height;
    }
    return y;
}

void PathPictures::keepNear(float bottom, float top) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& slot = slots_[i];
        // For a view of 0 to 1136, a slot starting at 1700 is loaded (under 1736), one starting at
        // 2000 stays as it is, and one starting at 2600 is let go (past 2536). The gap between the
        // margins keeps small scrolls from loading and dropping the same picture in turn.
        if (!loaded_[i] && overlaps(slot.bottom, slot.top, bottom - kLoadMargin, top + kLoadMargin)) {
            load(i);
        } else if (!overlaps(slot.bottom, slot.top, bottom - kKeepMargin, top + kKeepMargin)) {
            // A decode begun ahead for a place the map did not open at is dropped once.
            if (loaded_[i] || !settled_) letGo(i);
        }
    }
    settled_ = true;
}

void PathPictures::load(std::size_t index) {
    tp::TextureCache* cache = tp::TextureCache::getInstance();
    const std::string& file = slots_[index].file;
    cache->preload({file});  // skipped when it is cached or on its way already
    tp::Texture* texture = cache->addImage(file);
    if (!texture) return;  // logged by the cache; the place stays empty
    // Nearest sampling keeps the seams between the pictures from blurring.
    texture->setAliased(true);
    sprites_[index]->setTexture(texture);
    // Reached only with a texture, so a failed picture is tried again at each keepNear while it is
    // near.
    loaded_[index] = true;
}

void PathPictures::letGo(std::size_t index) {
    sprites_[index]->setTexture(nullptr);
    loaded_[index] = false;
    tp::TextureCache::getInstance()->release({slots_[index].file});
}

void PathPictures::releaseAll() {
    for (std::size_t i = 0; i < slots_.size(); ++i) letGo(i);
}

void PathPictures::prepare(float bottom, float top) {
    std::vector<std::string> files;
    for (const Slot& slot : layout())
        if (overlaps(slot.bottom, slot.top, bottom - kLoadMargin, top + kLoadMargin)) files.push_back(slot.file);
    tp::TextureCache::getInstance()->preload(files);
}

int PathPictures::loadedCount() const {
    int count = 0;
    for (bool loaded : loaded_) count += loaded;
    return count;
}
