// KeyDispatcher: hands the back key to the top delegate only.
//
// The delegate registered last (the top one: a layer entering later sits
// above) is told, and no one else. Every back handler of the game toggles
// the quit box, so telling two screens at once (say, both scenes of a
// cross-fade) would open the box and close it again in one press.
#pragma once

#include <vector>

namespace tp {

class KeyDelegate;

class KeyDispatcher {
public:
    KeyDispatcher() = default;
    KeyDispatcher(const KeyDispatcher&) = delete;
    KeyDispatcher& operator=(const KeyDispatcher&) = delete;

    // Adding a registered delegate again moves it to the top.
    void addDelegate(KeyDelegate* delegate);
    void removeDelegate(KeyDelegate* delegate);
    void removeAllDelegates() { delegates_.clear(); }
    bool isRegistered(const KeyDelegate* delegate) const;
    KeyDelegate* top() const { return delegates_.empty() ? nullptr : delegates_.back(); }

    // Host entry point; returns false when no delegate was there to hear it
    // (the desktop host then ignores the key).
    bool backClicked();

private:
    std::vector<KeyDelegate*> delegates_;  // bottom first
};

}  // namespace tp
