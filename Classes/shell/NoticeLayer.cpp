/*
 * Builds a message box from a layout and reports whether one is registered. create() runs init()
 * and then initSelf(), which registers the notice before the caller has given it a parent. The
 * close button leads to close(), while the yes button leads to yes(), which closes first and then
 * runs the confirm action.
 */
#include "Classes/shell/NoticeLayer.h"

#include "Classes/shell/Localized.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelBMFontWidget.h"
#include "engine/ui/UIHelper.h"

namespace {
NoticeLayer* showing = nullptr;
}

NoticeLayer* NoticeLayer::create(const char* title, const char* content, Confirm confirm) {
    auto* notice = new NoticeLayer;
    if (!notice->init()) {
        delete notice;
        return nullptr;
    }
    notice->initSelf(title, content, confirm);
    notice->autorelease();
    return notice;
}

bool NoticeLayer::isShowing() { return showing != nullptr; }

NoticeLayer::~NoticeLayer() {
    // A later notice takes over the pointer, so an older one must not clear it here.
    if (showing == this) showing = nullptr;
}

void NoticeLayer::initSelf(const char* title, const char* content, Confirm confirm) {
    showing = this;
    tp::Widget* root = loadLayout(kLayout);
    confirm_ = confirm;
    if (!root) return;
    using tp::UIHelper;
    if (auto* label = UIHelper::seek<tp::LabelBMFontWidget>(root, "LabelBMFont_title")) label->setText(title ? title : "");
    if (auto* label = UIHelper::seek<tp::LabelBMFontWidget>(root, "LabelBMFont_content"))
        label->setText(content ? content : "");
    auto* yesLabel = UIHelper::seek<tp::LabelBMFontWidget>(root, "LabelBMFont_17");
    if (yesLabel) yesLabel->setText(localized("confirm"));
    if (auto* button = UIHelper::seek<tp::Button>(root, "Button_close"))
        button->setReleaseCallback([this](tp::Widget*) { close(); });
    auto* yesButton = UIHelper::seek<tp::Button>(root, "Button_yes");
    if (yesButton) yesButton->setReleaseCallback([this](tp::Widget*) { yes(); });
    // Without an action the yes button is hidden and disabled; its label is a separate widget and
    // needs hiding too.
    if (!confirm) {
        if (yesButton) {
            yesButton->setVisible(false);
            yesButton->setEnabled(false);
        }
        if (yesLabel) yesLabel->setVisible(false);
    }
}

void NoticeLayer::close() {
    if (showing == this) showing = nullptr;
    removeFromParent();
}

void NoticeLayer::yes() {
    // The layer may be freed by the removal; keep what the call needs.
    const Confirm confirm = confirm_;
    retain();
    close();
    release();
    // Runs after close(), so a notice opened by the action keeps its own registration.
    if (confirm) confirm();
}
