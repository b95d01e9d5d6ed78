// AppDelegate: the game's application object. The hosts (desktop window,
// headless driver, JNI surface entry) all start the game through
// surfaceCreated, so every start-up runs the same steps in the same order.
#pragma once

#include "engine/platform/Application.h"

class AppDelegate : public tp::Application {
public:
    // The host's drawing surface exists (width, height in pixels). The first
    // call creates and runs the application; a later call means the surface
    // was lost and re-created while the app lived, and only rebuilds graphics.
    static void surfaceCreated(int width, int height);
    // Starts decoding the pictures start-up shows (the two sprite sheets and the
    // start screen) on worker threads. Hosts call it as early as they can, so the
    // decoding overlaps the window and renderer being made; start-up then takes
    // the pictures, waiting only for what is not yet done.
    static void startLoading();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
