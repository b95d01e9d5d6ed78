/*
 * Passes one pointer to the director's dispatcher as a single touch with a fixed id, and converts
 * phases to and from script words. `down_` remembers that a touch has begun and not yet ended,
 * which decides whether a move or an up goes through.
 */
#include "host/common/SingleFinger.h"

#include <vector>

#include "engine/director/Director.h"
#include "engine/input/TouchDispatcher.h"

namespace {
constexpr int kFingerId = 0;
}

void SingleFinger::touch(Phase phase, tp::Vec2 point) {
    tp::Director* director = tp::Director::getInstance();
    if (!director->areTouchesEnabled()) return;
    tp::TouchDispatcher* touches = director->getTouchDispatcher();
    const std::vector<int> ids{kFingerId};
    const std::vector<tp::Vec2> points{point};
    if (phase == Phase::Down) {
        // The old touch ends at the new point, so the id is released before it begins again.
        if (down_) touches->touchesEnded(ids, points);
        touches->touchesBegan(ids, points);
        down_ = true;
    } else if (phase == Phase::Move) {
        if (down_) touches->touchesMoved(ids, points);
    } else if (down_) {
        touches->touchesEnded(ids, points);
        down_ = false;
    }
}

void SingleFinger::cancel() {
    tp::Director::getInstance()->getTouchDispatcher()->cancelAllTouches();
    // An up that arrives after the cancel finds no finger down and is dropped.
    down_ = false;
}

const char* SingleFinger::name(Phase phase) {
    switch (phase) {
    case Phase::Down:
        return "down";
    case Phase::Move:
        return "move";
    case Phase::Up:
        break;
    }
    return "up";
}

bool SingleFinger::parse(const std::string& word, Phase& phase) {
    // Compares with name() so both directions share one word list; `phase` stays untouched for an
    // unknown word.
    for (Phase p : {Phase::Down, Phase::Move, Phase::Up}) {
        if (word == name(p)) {
            phase = p;
            return true;
        }
    }
    return false;
}
