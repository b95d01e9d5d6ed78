// GridObject: the copy picture that carries a swap, and the pulse of a touched piece.
#include "Classes/board/BoardSprites.h"
#include "Classes/board/GridObject.h"
#include "Classes/board/GridObjectArray.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"

namespace {

// The clock of a countdown piece, drawn on the copy with the same number.
void copyClock(tp::Sprite* from, tp::Sprite* to) {
    tp::Node* clock = from->getChildByTag(GridObjectArray::kClockTag);
    auto* label = clock ? dynamic_cast<tp::LabelTTF*>(clock->getChildByTag(GridObjectArray::kClockTag)) : nullptr;
    tp::Sprite* copy = BoardSprites::fromFrame("clock.png");
    copy->setScale(0.8f);
    copy->setPosition(25, 25);
    to->addChild(copy, 1, GridObjectArray::kClockTag);
    if (tp::LabelTTF* number = tp::LabelTTF::create(label ? label->getString() : "", "Arial", 30)) {
        number->setColor(tp::Color3B(0, 0, 0));
        number->setPosition(copy->getContentSize().width / 2, copy->getContentSize().height / 2);
        copy->addChild(number, 1, GridObjectArray::kClockTag);
    }
}

}  // namespace

void GridObject::createFakeImage(int zOrder) {
    if (!objectImage || !board) {
        TP_ASSERT(objectImage != nullptr);
        return;
    }
    objectImage->setVisible(false);
    if (fakeImage) {
        fakeImage->stopAllActions();
        fakeImage->removeFromParent();
        fakeImage->release();
        fakeImage = nullptr;
    }
    tp::Sprite* copy = BoardSprites::fromTexture(objectImage->getTexture(), objectImage->getTextureRect());
    copy->setPosition(objectImage->getPosition());
    board->gridLayer->addChild(copy, zOrder);
    if (objectImage->getTag() == GridObjectArray::kCountdownPieceTag) copyClock(objectImage, copy);
    board->decoratePiece(copy, color);
    // Retained: the cell must be able to drop it even after the layer let it go.
    copy->retain();
    fakeImage = copy;
}

void GridObject::removeFakeImage() {
    // Without a copy the piece was never hidden for a swap: its own actions (a
    // new special's pop, a waiting blast's blink) must run on.
    if (!fakeImage) return;
    if (objectImage) {
        objectImage->stopAllActions();
        objectImage->setVisible(true);
        // A pulse stopped half-way would leave the piece enlarged.
        objectImage->setScale(1.0f);
        objectImage->setPosition(tilePosition());
    }
    fakeImage->stopAllActions();
    fakeImage->removeFromParent();
    fakeImage->release();
    fakeImage = nullptr;
}

void GridObject::pickedUp() {
    TP_ASSERT(objectImage != nullptr);
    if (!objectImage) return;
    objectImage->runAction(tp::Sequence::create(tp::ScaleTo::create(0.1f, 1.2f), tp::ScaleTo::create(0.1f, 1.0f)));
}
