// SessionRecorder: writes what the player does as a driver script, so that
// `tumbleplum --script FILE` (in a window or headless) plays it back to the
// same end: a bug report can carry the game that showed the fault.
//
// The recording starts with the first board the session shows: its level and
// seed become `level N seed S`, the frame before it appeared is frame 0, and
// from there every touch and back key is written at its frame (`frames K`
// between them). Boards the game builds later draw their seeds from a series
// the recording names with `seeds S`, so a replay builds them alike. At the
// end `frames K` runs the replay up to the session's last frame.
//
// A replay reaches the same end from the same player record: the lessons shown
// and the pre-level items chosen come from the data folder, not the recording.
#pragma once

#include <fstream>
#include <string>

#include "engine/base/Geometry.h"
#include "host/common/SingleFinger.h"

class SessionRecorder {
public:
    // Opens `path` for writing; ok() is false (and the log says why) when it cannot.
    explicit SessionRecorder(const std::string& path);
    bool ok() const { return ok_; }

    // Host events, at the number of frames the session has run so far.
    void touch(long frame, SingleFinger::Phase phase, tp::Vec2 point);
    void back(long frame);
    // After every frame: starts the recording when the first board is on screen.
    void frameEnded(long frame);
    // The session is over after `frame` frames.
    void finish(long frame);

    bool isRecording() const { return started_; }

private:
    void catchUp(long frame);

    std::ofstream out_;
    std::string path_;
    bool ok_ = false;
    bool started_ = false;
    long base_ = 0;     // the session's frame that is the recording's frame 0
    long written_ = 0;  // frames the recording has advanced so far
};
