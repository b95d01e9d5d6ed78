// KeyDelegate: hears the device's keys (the back key).
#pragma once

namespace tp {

class KeyDelegate {
public:
    virtual ~KeyDelegate() = default;
    virtual void keyBackClicked() {}
};

}  // namespace tp
