// HostLoop: one frame of the game, and the host events between frames, the
// same for every host. A host owns its own loop (the window's, the driver's
// `frames`, a browser's frame call-back) and calls frame(dt) once a frame;
// nothing here waits or blocks.
//
// A frame: the director's step by dt seconds; with a renderer, the scene's
// draw list is built and submitted; frames() counts it. In the background a
// frame does nothing.
//
// The trips to the background that the window system reports while the window
// is being made (X11 hides and shows it once) are not trips: before the first
// frame only the last such state is kept, and applied when that frame comes.
#pragma once

#include <memory>

#include "engine/base/Geometry.h"
#include "host/common/FrameTimes.h"
#include "host/common/SingleFinger.h"

namespace tp {
class Renderer;
}
class SessionRecorder;

class HostLoop {
public:
    // `renderer` (may be null: nothing is drawn) is not owned and must outlive the loop.
    explicit HostLoop(tp::Renderer* renderer = nullptr);
    ~HostLoop();

    // One frame of dt seconds (1/60 in the driver).
    void frame(float dt);
    long frames() const { return frames_; }

    // --- host events, between frames ---------------------------------------------
    // Touches of the single finger, in design points (y up).
    void touch(SingleFinger::Phase phase, tp::Vec2 point);
    // The phone's back key.
    void backKey();
    // The window is hidden or minimised (true), or shown again (false).
    void setBackground(bool background);
    bool isBackground() const { return background_; }

    // --- what the host asked for ------------------------------------------------
    // Writes the session to `path` from the first board on (see SessionRecorder);
    // false when the file cannot be written (the game goes on unrecorded).
    bool record(const std::string& path);
    // Ends the recording at the last frame run.
    void finishRecording();
    // Times every frame's phases from now on (`--bench`); a second call starts the samples afresh.
    // The process's first drawn frame is start-up, kept apart (see FrameTimes).
    void measure() {
        measuring_ = true;
        times_ = FrameTimes();
    }
    const FrameTimes& times() const { return times_; }

private:
    void enterBackground(bool background);
    // Adds one frame's phase times (FrameTimes::Phase order) to the samples.
    void addTimes(const double* phase);

    tp::Renderer* renderer_;
    SingleFinger finger_;
    std::unique_ptr<SessionRecorder> recorder_;
    FrameTimes times_;
    bool measuring_ = false;
    bool background_ = false;
    // Reported before the first frame, applied when it comes.
    bool earlyBackground_ = false;
    bool started_ = false;
    long frames_ = 0;
};
