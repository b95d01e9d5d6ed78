// Application: the game's lifecycle call-backs, called by the hosts.
// There is one application object per process; hosts reach it through
// getInstance() to forward going to the background and coming back.
#pragma once

namespace tp {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* getInstance();

    // The window exists; returns false when the game cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Hands control to the game: calls applicationDidFinishLaunching.
    bool run();
};

}  // namespace tp
