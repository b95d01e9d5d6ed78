/*
 * Builds a node that retains one texture for its sprite children and logs, without refusing, a
 * sprite that arrives with a different one.
 */
#include "engine/scene/SpriteBatchNode.h"

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace tp {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, int capacity) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture* texture, int capacity) {
    auto* batch = new SpriteBatchNode;
    return createWith(batch, batch->initWithTexture(texture, capacity));
}

SpriteBatchNode::~SpriteBatchNode() {
    if (texture_) texture_->release();
}

bool SpriteBatchNode::initWithTexture(Texture* texture, int capacity) {
    if (!texture || !init()) return false;
    assignRetained(texture_, texture);
    // Reserves room without adding children; a negative count must not reach the cast, where -1
    // would become the largest size_t and make reserve throw.
    if (capacity > 0) children_.reserve(static_cast<std::size_t>(capacity));
    return true;
}

void SpriteBatchNode::addChild(Node* child, int zOrder) {
    if (auto* sprite = dynamic_cast<Sprite*>(child)) {
        // Compared by pointer at the moment of joining, so a sprite that has no texture yet is
        // logged too.
        if (sprite->getTexture() != texture_)
            logError("SpriteBatchNode: a sprite of another texture joined the batch of %s",
                     texture_->getPath().c_str());
    }
    Node::addChild(child, zOrder);
}

}  // namespace tp
