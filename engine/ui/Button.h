// Button: a widget with a normal, a pressed and a disabled picture and a title.
//
// The pressed picture shows while the finger is down inside the button, the
// disabled one while it is disabled or not bright; a missing picture falls
// back to the normal one. The content size is the normal picture's, unless
// none is loaded. The title is a system-font label centred on the button.
// Touch is on by default.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace tp {

class LabelTTF;
class Sprite;

class Button : public Widget {
public:
    static Button* create();
    // Empty names leave that state without a picture of its own.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureSource source = TextureSource::File);
    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureSource source = TextureSource::File);
    void loadTextureNormal(const std::string& name, TextureSource source = TextureSource::File);
    void loadTexturePressed(const std::string& name, TextureSource source = TextureSource::File);
    void loadTextureDisabled(const std::string& name, TextureSource source = TextureSource::File);

    // --- title -----------------------------------------------------------
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return titleText_; }
    void setTitleColor(Color3B color);
    Color3B getTitleColor() const { return titleColor_; }
    // Points.
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleFontName(const std::string& name);
    const std::string& getTitleFontName() const { return titleFontName_; }
    // Null until a title is set.
    LabelTTF* getTitleLabel() const { return title_; }

    // The picture on show now, for tests and effects.
    Sprite* getShownPicture() const;

protected:
    Button() = default;
    void refreshLook() override;

private:
    void loadInto(Sprite* sprite, bool& loaded, const std::string& name, TextureSource source);
    void relayout();
    void refreshTitle();

    Sprite* normal_ = nullptr;    // children
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    bool hasNormal_ = false, hasPressed_ = false, hasDisabled_ = false;

    LabelTTF* title_ = nullptr;  // child, made on first use
    std::string titleText_;
    std::string titleFontName_ = "Arial";
    float titleFontSize_ = 14;
    Color3B titleColor_ = Color3B::white();
};

}  // namespace tp
