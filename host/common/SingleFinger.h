// SingleFinger: the one finger every host has (the mouse, a script's touches).
//
// Rules, the same on every host so a recording replays alike anywhere:
// - Nothing reaches the game while the director holds touches back (a
//   transition runs); a down, move or up then is dropped.
// - A down while the finger is already down first ends the touch in flight.
// - A move or an up with no finger down is dropped.
// Points are in design points (640 × 1136, y up).
#pragma once

#include <string>

#include "engine/base/Geometry.h"

class SingleFinger {
public:
    enum class Phase { Down, Move, Up };

    // Hands one event to the director's touch dispatcher under the rules above.
    void touch(Phase phase, tp::Vec2 point);
    // Cancels the touch in flight (the app goes to the background).
    void cancel();
    bool isDown() const { return down_; }

    // The driver's word for a phase ("down", "move", "up") and back; false for another word.
    static const char* name(Phase phase);
    static bool parse(const std::string& word, Phase& phase);

private:
    bool down_ = false;
};
