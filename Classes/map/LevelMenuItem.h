// LevelMenuItem: one level button on the world map, a picture for its normal
// and one for its pressed look. Its origin is its lower-left corner (anchor
// (0, 0)) and its size the normal picture's. Only a LevelMenu presses it.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace tp {
class Sprite;
}

class LevelMenuItem : public tp::Node {
public:
    using Action = std::function<void(LevelMenuItem* sender)>;

    // Picture files under Resources; null when the normal one cannot be loaded.
    static LevelMenuItem* create(const std::string& normal, const std::string& pressed, Action action);
    bool initWithImages(const std::string& normal, const std::string& pressed, Action action);

    // A disabled item is never pressed.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The pressed look, while a finger is down on it.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Runs the action, as a release on the item does.
    void activate();

    tp::Sprite* getNormalImage() const { return normal_; }
    tp::Sprite* getPressedImage() const { return pressed_; }

protected:
    LevelMenuItem() = default;

private:
    tp::Sprite* normal_ = nullptr;  // children
    tp::Sprite* pressed_ = nullptr;
    Action action_;
    bool enabled_ = true;
    bool selected_ = false;
};
