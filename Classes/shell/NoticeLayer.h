// NoticeLayer: a message box with a title, a text, a close button and, when
// given a confirm action, a yes button. At most one is registered as showing.
#pragma once

#include "Classes/shell/BaseUI.h"

class NoticeLayer : public BaseUI {
public:
    using Confirm = void (*)();
    static constexpr const char* kLayout = "UI/tumbleplum_notice.ExportJson";

    // The caller adds the notice to a parent of its choice.
    static NoticeLayer* create(const char* title, const char* content, Confirm confirm);
    static bool isShowing();

    ~NoticeLayer() override;
    void initSelf(const char* title, const char* content, Confirm confirm);
    void close();
    void yes();

protected:
    NoticeLayer() = default;

private:
    Confirm confirm_ = nullptr;
};
