// KTUILayer: the front-end layer. Its screen is chosen when it is made; the
// start screen is the only one the game builds with it. It also owns the list
// of sounds preloaded at start-up.
#pragma once

#include "engine/scene/Layer.h"

enum KTUILAYER_TAG {
    UI_START = 2,
};

namespace tp {
class Sprite;
}

class KTUILayer : public tp::Layer {
public:
    static constexpr int kPromptTag = 54;

    static KTUILayer* create(KTUILAYER_TAG tag);
    ~KTUILayer() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(tp::Touch* touch) override;
    void registerWithTouchDispatcher() override;
    void keyBackClicked() override;

    void initStartLayer();
    int getLayerTag() const { return layerTag; }

    // The game's music and effects, preloaded once at start-up.
    static void loadSoundAsset();
    // The start screen's full-screen picture (start-up decodes it early).
    static constexpr const char* kStartPicture = "textures/start.jpg";

protected:
    KTUILayer() = default;
    bool init() override;

private:
    void startTapped();

    int layerTag = 0;
    tp::Sprite* background_ = nullptr;  // a child; its picture is let go with the screen
};
