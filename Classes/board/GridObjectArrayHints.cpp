// GridObjectArray: the idle hint. The three pieces of the remembered move pulse
// until the next touch.
//
// The pulse of one hinted piece, in seconds from showHint:
//   0.0 -> 0.4  scale 1.0 -> 1.2
//   0.4 -> 0.8  scale 1.2 -> 1.0
//   0.8 -> 1.6  the same once more
//   1.6 -> 1.8  rest at 1.0; the turn cycle asks again after 3 s of stillness
#include "Classes/board/GridObjectArray.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

namespace {

tp::Sprite* pictureAt(GridObjectArray* board, signed char index) {
    if (index < 0 || index >= kGridSize * kGridSize) return nullptr;
    return board->grid[cellRow(index)][cellColumn(index)]->objectImage;
}

}  // namespace

void GridObjectArray::showHint() {
    // Tutorial boards show their own pointer; a hint would contradict it.
    if (possibleCrushCount == 0 || leadSeq >= 1) return;
    hintIndex = 0;
    const signed char first = possibleCrush[0];
    if (first < 0 || first >= kGridSize * kGridSize) return;
    // The record may predate a change of the board; only equal codes pulse, so a
    // stripe and a plain piece of one colour never do.
    const int code = grid[cellRow(first)][cellColumn(first)]->color;
    for (int k = 1; k < 3; ++k) {
        const signed char index = possibleCrush[k];
        if (index < 0) continue;
        if (index >= kGridSize * kGridSize || grid[cellRow(index)][cellColumn(index)]->color != code) return;
    }
    for (signed char index : possibleCrush) {
        tp::Sprite* picture = pictureAt(this, index);
        if (!picture) continue;
        picture->stopActionByTag(kHintPulseTag);
        picture->setScale(1.0f);
        tp::Action* pulse = tp::Sequence::create(
            tp::Repeat::create(tp::Sequence::create(tp::ScaleTo::create(0.4f, 1.2f), tp::ScaleTo::create(0.4f, 1.0f)), 2),
            tp::DelayTime::create(0.2f));
        pulse->setTag(kHintPulseTag);
        picture->runAction(pulse);
    }
}

void GridObjectArray::stopHint() {
    idleTime = 0;
    if (hintIndex != 0) return;
    for (signed char index : possibleCrush) {
        tp::Sprite* picture = pictureAt(this, index);
        if (!picture) continue;
        picture->stopActionByTag(kHintPulseTag);
        picture->setScale(1.0f);
    }
}
