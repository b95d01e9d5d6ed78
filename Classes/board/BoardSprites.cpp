/*
 * Makes sprites for callers that must not get null: each factory tries one engine create call and
 * falls back to an empty sprite when that gives nothing.
 */
#include "Classes/board/BoardSprites.h"

#include "engine/scene/Sprite.h"

tp::Sprite* BoardSprites::fromFile(const std::string& file) {
    tp::Sprite* sprite = tp::Sprite::create(file);
    return sprite ? sprite : tp::Sprite::create();
}

tp::Sprite* BoardSprites::fromFrame(const std::string& name) {
    tp::Sprite* sprite = tp::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : tp::Sprite::create();
}

tp::Sprite* BoardSprites::fromTexture(tp::Texture* texture, const tp::Rect& rect) {
    if (texture) {
        if (tp::Sprite* sprite = tp::Sprite::createWithTexture(texture, rect)) return sprite;
    }
    tp::Sprite* blank = tp::Sprite::create();
    // The blank takes the size of the wanted part, so code that lays out by content size sees the
    // same numbers as with the picture.
    blank->setContentSize(rect.size);
    return blank;
}

tp::Sprite* BoardSprites::fromTexture(tp::Texture* texture) {
    tp::Sprite* sprite = texture ? tp::Sprite::createWithTexture(texture) : nullptr;
    return sprite ? sprite : tp::Sprite::create();
}
