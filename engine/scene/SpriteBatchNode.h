// SpriteBatchNode: a node whose sprite children share one texture.
//
// It holds the texture so a sheet stays loaded, and its children draw in one
// run; the draw list joins consecutive quads of one texture into one batch.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace tp {

class Texture;

class SpriteBatchNode : public Node {
public:
    // `capacity` is a hint of how many sprites it will hold.
    static SpriteBatchNode* create(const std::string& file, int capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture* texture, int capacity = 29);
    ~SpriteBatchNode() override;

    Texture* getTexture() const { return texture_; }

    using Node::addChild;
    // A sprite of another texture is still drawn, but logged as a mistake.
    void addChild(Node* child, int zOrder) override;

protected:
    SpriteBatchNode() = default;
    bool initWithTexture(Texture* texture, int capacity);

private:
    Texture* texture_ = nullptr;  // retained
};

}  // namespace tp
