// PressSound: the UI toolkit's one switch for the press and release sounds
// of buttons. The game turns it with its sound setting; buttons read it on
// every press, from the main thread or any other.
#pragma once

namespace tp {

class PressSound {
public:
    static void setEnabled(bool enabled);
    // On until someone turns it off.
    static bool isEnabled();
};

}  // namespace tp
