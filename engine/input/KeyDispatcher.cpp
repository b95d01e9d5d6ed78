#include "engine/input/KeyDispatcher.h"

#include <algorithm>

#include "engine/input/KeyDelegate.h"

namespace tp {

void KeyDispatcher::addDelegate(KeyDelegate* delegate) {
    if (!delegate) return;
    removeDelegate(delegate);
    delegates_.push_back(delegate);
}

void KeyDispatcher::removeDelegate(KeyDelegate* delegate) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), delegate), delegates_.end());
}

bool KeyDispatcher::isRegistered(const KeyDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

bool KeyDispatcher::backClicked() {
    // Only one delegate is called, so it may add or remove delegates (itself too) freely.
    KeyDelegate* delegate = top();
    if (!delegate) return false;
    delegate->keyBackClicked();
    return true;
}

}  // namespace tp
