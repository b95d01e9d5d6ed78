#include "host/headless/HeadlessHost.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/DesignSize.h"
#include "engine/base/Log.h"
#include "host/common/HostLoop.h"
#include "host/common/HostSetup.h"
#include "host/headless/ScriptDriver.h"

int HeadlessHost::run(const Options& options) {
    // No window and no sound card: SDL's dummy drivers stand in, and every
    // play is still recorded for `state`.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::ifstream file;
    if (!HostSetup::openScript(options, file)) return 2;
    // Standard output carries only what the script asks for (`state` lines);
    // every log line goes to standard error.
    tp::setLogSink([](tp::LogLevel, const std::string& line) { std::cerr << line << std::endl; });
    if (!HostSetup::prepare(options)) return 1;
    // The surface is the design area itself, so a screenshot is one pixel a point.
    AppDelegate::surfaceCreated(static_cast<int>(kDesignWidth), static_cast<int>(kDesignHeight));
    HostLoop loop;
    HostSetup::configure(loop, options);
    ScriptDriver driver(loop, std::cout, std::cerr);
    const int code = driver.run(options.script.empty() ? std::cin : file);
    HostSetup::finish(loop, options);
    HostSetup::shutdown();
    return code;
}
