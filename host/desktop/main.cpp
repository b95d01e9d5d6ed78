// The tumbleplum program: the game in a desktop window, or with --headless
// the script driver that tests, tools and benchmarks use.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "host/desktop/DesktopHost.h"
#include "host/desktop/Options.h"
#include "host/headless/HeadlessHost.h"

int main(int argc, char** argv) {
    Options options;
    if (!options.parse(argc, argv)) return 2;
    return options.headless ? HeadlessHost::run(options) : DesktopHost::run(options);
}
