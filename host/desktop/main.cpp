// The tumbleplum program: the game in a desktop window, or with --headless
// the script driver that tests, tools and benchmarks use.
#include <SDL.h>

#include <iostream>

#include "host/desktop/DesktopHost.h"
#include "host/common/Options.h"
#include "host/headless/HeadlessHost.h"
#include "host/headless/ScriptDriver.h"

int main(int argc, char** argv) {
    Options options;
    if (!options.parse(argc, argv)) return 2;
    if (options.helpCommands) {
        ScriptDriver::printCommands(std::cout);
        return 0;
    }
    return options.headless ? HeadlessHost::run(options) : DesktopHost::run(options);
}
