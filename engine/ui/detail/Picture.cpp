/*
 * Gives widgets their child sprites and puts pictures on them. The frame or texture is looked up
 * before the sprite is touched, so after a failed lookup it still shows what it had.
 */
#include "engine/ui/detail/Picture.h"

#include "engine/render/Texture.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace tp::detail {

bool showPicture(Sprite* sprite, const std::string& name, TextureSource source) {
    if (!sprite) return false;
    // An empty name counts as success, and clears the rectangle along with the texture.
    if (name.empty()) {
        sprite->setTexture(nullptr);
        sprite->setTextureRect(Rect());
        return true;
    }
    if (source == TextureSource::Frame) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) return false;
        sprite->setSpriteFrame(frame);
        return true;
    }
    Texture* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) return false;
    sprite->setTexture(texture);
    const Size size = texture->getContentSize();
    // Spans the whole texture, whatever part an earlier frame had selected.
    sprite->setTextureRect(Rect(0, 0, size.width, size.height));
    return true;
}

Sprite* addPictureSprite(Node* owner, int zOrder) {
    Sprite* sprite = Sprite::create();
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    owner->addChild(sprite, zOrder);
    return sprite;
}

}  // namespace tp::detail
