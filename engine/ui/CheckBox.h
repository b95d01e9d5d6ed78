// CheckBox: a box that a release inside ticks or unticks.
//
// Pictures: the box, the box while pressed, the tick (over the box while
// ticked), and disabled forms of the box and the tick; any may be missing.
// Setting the state from code tells no listener; only a tap does. Touch is
// on by default.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace tp {

class Sprite;

class CheckBox : public Widget {
public:
    using SelectListener = std::function<void(CheckBox* sender, bool selected)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureSource source = TextureSource::File);
    bool init() override;

    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureSource source = TextureSource::File);

    void setSelectedState(bool selected);
    bool getSelectedState() const { return selected_; }
    bool isSelected() const { return selected_; }
    void addEventListener(SelectListener listener) { selectListener_ = std::move(listener); }

    // The tick picture (visible while ticked and loaded).
    Sprite* getCross() const { return cross_; }

protected:
    CheckBox() = default;
    void refreshLook() override;
    void releasedInside() override;

private:
    enum Part { Back, BackSelected, Cross, BackDisabled, CrossDisabled, kParts };

    Sprite* parts_[kParts] = {};  // children
    bool loaded_[kParts] = {};
    Sprite* cross_ = nullptr;
    bool selected_ = false;
    SelectListener selectListener_;
};

}  // namespace tp
