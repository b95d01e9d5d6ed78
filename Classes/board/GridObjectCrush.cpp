// GridObject: what crushing a cell removes (piece, lock, cream, chocolate,
// licorice, jelly) and how each goes off screen.
#include <cstdlib>

#include "Classes/board/BoardSprites.h"
#include "Classes/board/GridObject.h"
#include "Classes/board/GridObjectArray.h"
#include "Classes/web/KTHelper.h"
#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"

namespace {

// The node stays with its parent until RemoveSelf runs at the end of the fade, so callers can null
// the cell's pointer at once without cutting the effect short.
void fadeAndRemove(tp::Node* node, float seconds) {
    node->runAction(tp::Sequence::create(tp::FadeOut::create(seconds), tp::RemoveSelf::create()));
}

// Chocolate shrinks away towards the upper right.
void shrinkChocolate(tp::Node* node) {
    node->runAction(tp::Sequence::create(
        tp::Spawn::create(tp::ScaleTo::create(0.2f, 0), tp::MoveBy::create(0.2f, tp::Vec2(25, 30))),
        tp::RemoveSelf::create()));
}

}  // namespace

// Removes one layer per call, taking the first that matches: a locked cell loses only its lock, a
// creamed one only its cream. Jelly and piece are reached in the last branch alone. Returns true
// only when a piece went, licorice included; cream, chocolate, a lock or an empty cell give false.
bool GridObject::crush() {
    if (!board || !board->hasHud()) return false;
    bool pieceGone = false;
    if (isIngredient()) {
        // The ingredient stays until it reaches an exit; the mark lets the refill pass it by.
        needFill = true;
    } else if (lockImage) {
        // The lock absorbs the whole hit. The piece under it stays, so needFill is not set here.
        crushLock();
    } else if (creamImage) {
        fadeAndRemove(creamImage, 0.4f);
        creamImage = nullptr;
        needFill = true;
    } else if (chocolateImage) {
        shrinkChocolate(chocolateImage);
        chocolateImage = nullptr;
        needFill = true;
        board->playSound("sfx/chocolate_removed.mp3");
        board->chocolateHit = true;
    } else {
        // Licorice shields the jelly beneath it. Any other colour lets the jelly go, even when the
        // cell holds no piece.
        if (color != COLOR_LICORICE) crushJelly();
        if (objectImage) {
            tp::Sprite* picture = objectImage;
            // A swap hides the piece behind its copy, so it is shown and put back on its tile
            // before it animates.
            picture->setVisible(true);
            picture->setPosition(tilePosition());
            if (hasGourdImage()) {
                board->gourdFlyAction(picture);
            } else if (color == COLOR_LICORICE) {
                fadeAndRemove(picture, 0.5f);
                --board->licoriceCount;
            } else {
                // Pieces a row stripe crushes go off one column after another, from its column outwards.
                const int mark = getTag();
                float wait = 0;
                // The tag is read as column plus one; tags below 1 give no wait. With waveColumn 3
                // and tag 7 the distance is |7 - 1 - 3| = 3, so the piece waits 0.15 s.
                if (board->waveColumn >= 0 && mark >= 1) wait = 0.05f * static_cast<float>(std::abs(mark - 1 - board->waveColumn));
                const float delay = board->crushDelay > 0.2f ? wait + 0.5f : wait;
                // Counter and bonus time change at once, not after the delay, so the board's
                // totals run ahead of the picture.
                if (isCountdownPiece()) --board->pepperCount;
                if (isTimePiece()) board->addTime(5);
                picture->runAction(tp::Sequence::create(tp::DelayTime::create(delay), tp::ScaleTo::create(0.2f, 0),
                                                        tp::RemoveSelf::create()));
                tp::Sprite* blast = BoardSprites::fromFrame("basecrush/000000.png");
                blast->setPosition(picture->getPosition());
                // Hidden until the Show step, which follows the same delay as the piece's
                // shrinking, so both start together.
                blast->setVisible(false);
                if (board->gameBatch) {
                    board->gameBatch->addChild(blast);
                } else {
                    board->gridLayer->addChild(blast, 2);
                }
                std::vector<tp::FiniteTimeAction*> steps{tp::DelayTime::create(delay), tp::Show::create()};
                // Without frames the sequence still ends in RemoveSelf, so the blast is not left
                // on the board.
                if (tp::ActionInterval* frames = KTHelper::getAnimate("basecrush/%06d.png", 1, 12, 0.5f, false)) {
                    steps.push_back(frames);
                }
                steps.push_back(tp::RemoveSelf::create());
                blast->runAction(tp::Sequence::create(steps));
            }
            // The sprite finishes its actions on its own; dropping the pointer now frees the cell
            // for a new piece meanwhile.
            objectImage = nullptr;
            needFill = true;
            pieceGone = true;
        } else {
            needFill = true;
        }
    }
    moved = false;
    return pieceGone;
}

// Clears one blocker without touching jelly, lock or ordinary pieces. Cream is tried before
// chocolate, chocolate before licorice; a cell with none of them returns early, with no refill
// mark and no score.
void GridObject::blockCrush() {
    if (!board) return;
    if (creamImage) {
        // Stops whatever the cream was running, so it cannot compete with the fade.
        creamImage->stopAllActions();
        fadeAndRemove(creamImage, 0.5f);
        creamImage = nullptr;
    } else if (chocolateImage) {
        board->chocolateHit = true;
        shrinkChocolate(chocolateImage);
        chocolateImage = nullptr;
    } else if (objectImage && color == COLOR_LICORICE) {
        fadeAndRemove(objectImage, 0.5f);
        --board->licoriceCount;
        objectImage = nullptr;
    } else {
        return;
    }
    needFill = true;
    board->addScore(COLOR_BOMB, 20, tilePosition());
}

// Takes one layer per call. A double jelly turns into a single one and jellyLeft stays as it was;
// only losing the single layer lowers the count, so a double cell needs two calls to count once.
void GridObject::crushJelly() {
    if (!board) return;
    // After a double blast the jelly waits with the pieces, which go 0.5 s later.
    const float delay = board->crushDelay > 0.2f ? 0.5f : 0;
    auto removeLater = [delay](tp::Sprite* jelly) {
        jelly->runAction(tp::Sequence::create(tp::DelayTime::create(delay), tp::RemoveSelf::create()));
    };
    if (doubleJellyImage) {
        removeLater(doubleJellyImage);
        doubleJellyImage = nullptr;
        jellyImage = BoardSprites::fromFrame("jelly1.png");
        jellyImage->setPosition(tilePosition());
        if (board->uiBatch) {
            board->uiBatch->addChild(jellyImage);
        } else {
            board->gridLayer->addChild(jellyImage, 3);
        }
    } else if (jellyImage) {
        removeLater(jellyImage);
        jellyImage = nullptr;
        --board->jellyLeft;
        board->hudShowJelly();
    } else {
        return;
    }
    // The flag keeps several jellies crushed together from stacking the same sound. It is set
    // here, and the recovery call is scheduled one second later.
    if (!isPlayingJellySfx) {
        board->playSound("sfx/square_removed1.mp3");
        isPlayingJellySfx = true;
        board->scheduleOnce([](float) { GridObjectArray::recoverJellySfx(); }, 1.0f, "recoverJellySfx");
    }
}

// The picture goes at once, without an action. A cell without a board still loses its lock, just
// silently.
void GridObject::crushLock() {
    if (!lockImage) return;
    lockImage->removeFromParent();
    lockImage = nullptr;
    if (board) board->playSound("sfx/liqourice_lock_broken.mp3");
}
