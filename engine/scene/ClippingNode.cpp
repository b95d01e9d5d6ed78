// ClippingNode: the stencil's life follows the node's; visit draws the cut group.
#include "engine/scene/ClippingNode.h"

#include "engine/render/DrawList.h"

namespace tp {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode;
    return createWith(node, node->initWithStencil(stencil));
}

ClippingNode::~ClippingNode() {
    if (stencil_) stencil_->release();
}

bool ClippingNode::initWithStencil(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    // Setting the same stencil again must not send it a spurious exit and enter.
    if (stencil == stencil_) return;
    // The stencil is not a child, so its enter and exit are forwarded by hand.
    if (stencil_ && running_) stencil_->onExit();
    // The old stencil has had its exit by now, because this may drop the last reference to it. The
    // new one is entered only once it is held.
    assignRetained(stencil_, stencil);
    if (stencil_ && running_) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    // Exit mirrors onEnter: the stencil entered last, so it leaves first.
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(DrawList& list, const AffineTransform& parentTransform, uint8_t parentOpacity,
                         Color3B parentColor) {
    if (!visible_) return;
    DrawList shapes;
    if (stencil_) {
        // Being no child, the stencil gets its world transform composed here. It is visited with
        // opacity 255 and white, so a faded or tinted parent does not change the shapes that cut.
        const AffineTransform world = nodeToParentTransform().then(parentTransform);
        stencil_->visit(shapes, world, 255, Color3B::white());
    }
    if (shapes.empty()) {
        Node::visit(list, parentTransform, parentOpacity, parentColor);
        return;
    }
    list.pushTarget();
    Node::visit(list, parentTransform, parentOpacity, parentColor);
    // The cut comes after the children and before the group is closed, so it reaches their pixels
    // and not the scene below.
    list.punchOut(shapes);
    list.popTarget(1);
}

}  // namespace tp
