#include "host/common/SessionRecorder.h"

#include <algorithm>
#include <cstdio>

#include "Classes/board/GridObjectArray.h"
#include "Classes/board/LevelRandom.h"
#include "Classes/data/PlayData.h"
#include "Classes/game/GameScene.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace {
// Nine digits give a float back exactly, so a drag that crossed a threshold by a
// hair crosses it in the replay too.
std::string point(tp::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g %.9g", p.x, p.y);
    return text;
}
}  // namespace

SessionRecorder::SessionRecorder(const std::string& path) : out_(path), path_(path), ok_(static_cast<bool>(out_)) {
    if (!ok_) tp::logError("cannot write the recording %s; the session is not recorded", path.c_str());
}

void SessionRecorder::touch(long frame, SingleFinger::Phase phase, tp::Vec2 at) {
    if (!started_) return;
    catchUp(frame);
    out_ << SingleFinger::name(phase) << ' ' << point(at) << '\n';
}

void SessionRecorder::back(long frame) {
    if (!started_) return;
    catchUp(frame);
    out_ << "key back\n";
}

void SessionRecorder::frameEnded(long frame) {
    if (started_ || !ok_) return;
    const GridObjectArray* board = GameScene::boardOf(tp::Director::getInstance()->getRunningScene());
    // A board from a file has no level number to rebuild it by.
    const int level = board && board->playData ? board->playData->level : 0;
    if (level < 1) return;
    started_ = true;
    // The board switched in during this frame; the replay's `level` switches it in
    // during its first frame, so this frame is the replay's first.
    base_ = frame - 1;
    const long seed = board->getSeed();
    // Later boards: the same seeds here and in the replay.
    const long nextSeeds = seed + 1;
    LevelRandom::pinClockSeeds(nextSeeds);
    out_ << "# a tumbleplum session; play it back with: tumbleplum --script " << path_ << '\n'
         << "level " << level << " seed " << seed << '\n'
         << "seeds " << nextSeeds << '\n';
    out_.flush();
}

void SessionRecorder::catchUp(long frame) {
    // The driver takes an hour of frames a line at most.
    constexpr long kLongestLine = 3600L * 60;
    for (long due = frame - base_; due > written_;) {
        const long step = std::min(due - written_, kLongestLine);
        out_ << "frames " << step << '\n';
        written_ += step;
    }
}

void SessionRecorder::finish(long frame) {
    if (!started_) {
        if (ok_) out_ << "# no board was played: nothing to replay\n";
        return;
    }
    catchUp(frame);
    out_.flush();
}
