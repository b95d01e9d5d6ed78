// ScriptDriver: the driver's command interpreter, headless or in a window.
//
// One command a line, `#` starts a comment. Frames are a fixed 1/60 s, so a
// script gives the same frames on every run, wherever it plays. A line it
// cannot read is reported with its number and ends the run with exit code 2.
// The commands are one table (name, arguments, handler, help line), which
// also prints the README's list (`tumbleplum --help-commands`).
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/SdlRenderer.h"

class HostLoop;
namespace tp {
class Scene;
}

class ScriptDriver {
public:
    static constexpr float kFrame = 1.0f / 60;
    // `idle` gives up after 60 s.
    static constexpr int kIdleLimitFrames = 60 * 60;

    using Words = std::vector<std::string>;
    struct Command {
        const char* name;
        const char* arguments;  // as the usage line shows them; "" for none
        // Returns false after a bad line (already reported) or `quit`.
        bool (ScriptDriver::*handler)(const Words& words, int lineNumber);
        const char* help;
    };
    static const std::vector<Command>& commands();
    // The command table as the README's Markdown table.
    static void printCommands(std::ostream& out);

    // Touches and keys go through `loop`; frames too, unless setFrameStep says otherwise.
    ScriptDriver(HostLoop& loop, std::ostream& out, std::ostream& err);
    ~ScriptDriver();

    // How one frame is run: a window also pumps its events, draws and keeps
    // time. Returns false when the player closed the window (the script stops).
    void setFrameStep(std::function<bool()> step);

    // Runs every line of `in`; returns the exit code: 0 after `quit`, at the
    // end of the input or when the window closed, 2 after a line it cannot read.
    int run(std::istream& in);

    // Advances the clock by whole frames.
    void advance(int frames);

private:
    bool execute(const Words& words, int lineNumber);
    bool fail(int lineNumber, const std::string& message);
    // "usage: " and the running command's form.
    bool usage(int lineNumber);

    // The handlers of the table.
    bool runFrames(const Words& words, int lineNumber);
    bool runWait(const Words& words, int lineNumber);
    bool runIdle(const Words& words, int lineNumber);
    bool runSeeds(const Words& words, int lineNumber);
    bool runTouch(const Words& words, int lineNumber);
    bool runKey(const Words& words, int lineNumber);
    bool runState(const Words& words, int lineNumber);
    bool runScreenshot(const Words& words, int lineNumber);
    bool runQuit(const Words& words, int lineNumber);
    bool startLevel(const std::vector<std::string>& words, int lineNumber);
    bool swap(const std::vector<std::string>& words, int lineNumber);

    // Advances until the board is still and takes input (or the level is over), 60 s at most.
    void idle();
    void printState();
    bool screenshot(const std::string& path, int lineNumber);

    HostLoop& loop_;
    std::ostream& out_;
    std::ostream& err_;
    std::function<bool()> step_;
    const Command* current_ = nullptr;
    bool quit_ = false;
    bool closed_ = false;
    // The scene the last `level` or `load` built (retained) until it runs: the
    // director swaps scenes on the next frame, and `idle` must wait for that board.
    tp::Scene* startedScene_ = nullptr;
    std::unique_ptr<tp::SdlRenderer> renderer_;
};
