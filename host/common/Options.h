// Options: the program's command line.
#pragma once

#include <string>

struct Options {
    bool headless = false;
    std::string dataDir;   // empty: the user's data folder
    std::string language;  // empty: from the environment
    std::string script;    // headless, empty: standard input; in a window, empty: the player plays
    bool fast = false;     // a script in a window runs as fast as it draws, not at 60 frames a second
    std::string record;    // empty: no recording; else the session is written there as a script
    bool bench = false;    // frame-time percentiles on standard error at exit
    bool helpCommands = false;  // print the driver's commands and exit
    int width = 0, height = 0;  // the desktop window, in pixels; 0: the design's shape, fitted to the display
    bool verbose = false;       // the window logs every line, not only failures
    long frames = 0;                 // the window closes after this many frames; 0: when the player closes it

    // Returns false (after printing why on stderr) on a bad command line.
    bool parse(int argc, char** argv);
    static const char* usage();
};
