// ClippingNode: draws its children everywhere except where its stencil draws.
//
// The children are drawn into an offscreen group, every shape of the stencil
// is cut out of it with alpha 0, and the group is laid over what is below:
// the darkened screen with holes of the tutorials. The stencil (usually a
// DrawNode) is not a child: it is drawn only as the cut, in this node's
// space. Without a stencil, or with an empty one, the children draw plainly.
#pragma once

#include "engine/scene/Node.h"

namespace tp {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    bool initWithStencil(Node* stencil);

    // Retained; may be null. Its position and transform are in this node's space.
    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(DrawList& list, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;

protected:
    ClippingNode() = default;

private:
    Node* stencil_ = nullptr;
};

}  // namespace tp
