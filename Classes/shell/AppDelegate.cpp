// Start-up and the application's lifecycle.
#include "Classes/shell/AppDelegate.h"

#include "engine/director/Director.h"

namespace {
AppDelegate* application = nullptr;
}

void AppDelegate::surfaceCreated(int width, int height) {
    tp::Director* director = tp::Director::getInstance();
    if (application) return;
    director->setFrameSize(tp::Size(static_cast<float>(width), static_cast<float>(height)));
    application = new AppDelegate;
    application->run();
}

bool AppDelegate::applicationDidFinishLaunching() {
    tp::Director* director = tp::Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    director->setDesignResolutionSize(tp::Size(640, 1136), tp::ResolutionPolicy::NoBorder);
    return true;
}

void AppDelegate::applicationDidEnterBackground() { tp::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { tp::Director::getInstance()->startAnimation(); }
