/*
 * Keeps at most one quit box registered through a single file-level pointer. create() closes a
 * registered box or builds a new one; init() registers the new box and ties its buttons to close()
 * and yes(). Both close() and the destructor clear the pointer, so isShowing() does not go on
 * reporting a box that has gone.
 */
#include "Classes/shell/KeybackLayer.h"

#include "Classes/shell/Localized.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/UIHelper.h"

namespace {
KeybackLayer* showing = nullptr;
}

KeybackLayer::KeybackLayer() { showing = nullptr; }

KeybackLayer::~KeybackLayer() {
    // Covers a box destroyed without close(), for example together with its scene.
    if (showing == this) showing = nullptr;
}

bool KeybackLayer::isShowing() { return showing != nullptr; }

KeybackLayer* KeybackLayer::create() {
    // Null has three causes for the caller: a box was closed, no scene is running, or init()
    // failed.
    if (showing) {
        showing->close();
        return nullptr;
    }
    tp::Scene* scene = tp::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    auto* box = new KeybackLayer;
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    scene->addChild(box, kZOrder);
    box->setMoveIn();
    return box;
}

bool KeybackLayer::init() {
    if (!BaseUI::init()) return false;
    showing = this;
    tp::Widget* root = loadLayout(kLayout);
    if (!root) return true;
    using tp::UIHelper;
    if (auto* label = UIHelper::seek<tp::LabelBMFontWidget>(root, "LabelBMFont_title")) label->setText(localized("sureQuit"));
    if (auto* label = UIHelper::seek<tp::LabelBMFontWidget>(root, "LabelBMFont_yes")) label->setText(localized("confirm"));
    if (auto* label = UIHelper::seek<tp::LabelBMFontWidget>(root, "LabelBMFont_no")) label->setText(localized("sureNo"));
    if (auto* button = UIHelper::seek<tp::Button>(root, "Button_close"))
        button->setReleaseCallback([this](tp::Widget*) { close(); });
    if (auto* button = UIHelper::seek<tp::Button>(root, "Button_yes"))
        button->setReleaseCallback([this](tp::Widget*) { yes(); });
    return true;
}

void KeybackLayer::onEnter() {
    setTouchPriority(kTouchPriority);
    BaseUI::onEnter();
}

void KeybackLayer::close() {
    // Cleared before the removal, because removeFromParent() may free the box.
    if (showing == this) showing = nullptr;
    removeFromParent();
}

void KeybackLayer::yes() {
    // The box may be gone after this call, so the next line uses no member.
    close();
    tp::Director::getInstance()->end();
}
