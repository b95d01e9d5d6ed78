// ScriptDriver: the headless driver's command interpreter.
//
// One command a line, `#` starts a comment. Frames are a fixed 1/60 s, so a
// script gives the same frames on every run. A line it cannot read is
// reported with its number and ends the run with exit code 2.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/SdlRenderer.h"

namespace tp {
class Scene;
}

class ScriptDriver {
public:
    static constexpr float kFrame = 1.0f / 60;
    // `idle` gives up after 60 s.
    static constexpr int kIdleLimitFrames = 60 * 60;

    ScriptDriver(std::ostream& out, std::ostream& err);
    ~ScriptDriver();

    // Runs every line of `in`; returns the exit code: 0 after `quit` or at the
    // end of the input, 2 after a line it cannot read.
    int run(std::istream& in);

    // Advances the clock by whole frames.
    void advance(int frames);

private:
    // Returns false after a bad line (already reported) or `quit`.
    bool execute(const std::vector<std::string>& words, int lineNumber);
    bool fail(int lineNumber, const std::string& message);

    void touch(const std::string& phase, tp::Vec2 point);
    bool startLevel(const std::vector<std::string>& words, int lineNumber);
    bool swap(const std::vector<std::string>& words, int lineNumber);
    // Advances until the board is still and takes input (or the level is over), 60 s at most.
    void idle();
    void printState();
    bool screenshot(const std::string& path, int lineNumber);

    std::ostream& out_;
    std::ostream& err_;
    bool quit_ = false;
    bool touching_ = false;
    // The scene the last `level` or `load` built (retained) until it runs: the
    // director swaps scenes on the next frame, and `idle` must wait for that board.
    tp::Scene* startedScene_ = nullptr;
    std::unique_ptr<tp::SdlRenderer> renderer_;
};
