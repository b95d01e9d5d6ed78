/*
 * Runs the engine frame by frame and passes input and background changes on to it. A frame steps
 * the director, then builds and renders a draw list if there is a renderer. In the background,
 * frames, touches and back keys are dropped before the recorder sees them. The count of finished
 * frames, frames_, dates the recorded input.
 */
#include "host/common/HostLoop.h"

#include <chrono>

#include "engine/director/Director.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "host/common/SessionRecorder.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

HostLoop::HostLoop(tp::Renderer* renderer) : renderer_(renderer) {}

HostLoop::~HostLoop() = default;

void HostLoop::frame(float dt) {
    if (!started_) {
        started_ = true;
        // Applies the state noted before the first frame. If that is background, the check below
        // returns and the frame is not counted.
        enterBackground(earlyBackground_);
    }
    if (background_) return;
    tp::Director* director = tp::Director::getInstance();
    double phase[FrameTimes::kPhaseCount] = {};
    Clock::time_point start = Clock::now();
    const Clock::time_point frameStart = start;
    director->mainLoop(dt);
    phase[FrameTimes::Update] = millisecondsSince(start);
    if (renderer_) {
        // The start is reset for each phase, while frameStart stays, so the Frame time spans them
        // all.
        start = Clock::now();
        tp::DrawList list;
        director->buildDrawList(list);
        phase[FrameTimes::DrawList] = millisecondsSince(start);
        start = Clock::now();
        renderer_->setViewTransform(director->designToPixelTransform());
        renderer_->render(list);
        phase[FrameTimes::Submit] = millisecondsSince(start);
        phase[FrameTimes::Frame] = millisecondsSince(frameStart);
    }
    // Runs before the count goes up: the first frame is number 0 here, while the recorder below is
    // told 1.
    if (measuring_) addTimes(phase);
    ++frames_;
    if (recorder_) recorder_->frameEnded(frames_);
}

void HostLoop::addTimes(const double* phase) {
    // Without a renderer the first frame is an ordinary update sample.
    if (frames_ == 0 && renderer_) {
        // Start-up: every upload and first drawing state of the opening scene.
        times_.setFirstFrame(phase[FrameTimes::Frame]);
        return;
    }
    times_.add(FrameTimes::Update, phase[FrameTimes::Update]);
    if (!renderer_) return;
    // All three must be in before endFrame reads the newest samples.
    for (const auto drawn : {FrameTimes::DrawList, FrameTimes::Submit, FrameTimes::Frame}) times_.add(drawn, phase[drawn]);
    times_.endFrame(frames_);
}

void HostLoop::touch(SingleFinger::Phase phase, tp::Vec2 point) {
    if (background_) return;
    if (recorder_) recorder_->touch(frames_, phase, point);
    finger_.touch(phase, point);
}

void HostLoop::backKey() {
    if (background_) return;
    if (recorder_) recorder_->back(frames_);
    tp::Director::getInstance()->getKeyDispatcher()->backClicked();
}

void HostLoop::setBackground(bool background) {
    // Until the first frame only the last request is kept, so going to the background and back
    // leaves nothing to report.
    if (!started_) {
        earlyBackground_ = background;
        return;
    }
    enterBackground(background);
}

void HostLoop::enterBackground(bool background) {
    // A repeated request stops here, so the application hears only real changes.
    if (background == background_) return;
    background_ = background;
    tp::Application* app = tp::Application::getInstance();
    if (!app) return;
    if (background) {
        // Later touches are dropped, so the finger's lift would not arrive; the open touch is
        // ended before the application is told.
        finger_.cancel();
        app->applicationDidEnterBackground();
    } else {
        app->applicationWillEnterForeground();
    }
}

bool HostLoop::record(const std::string& path) {
    recorder_ = std::make_unique<SessionRecorder>(path);
    if (recorder_->ok()) return true;
    // With no recorder left, the other methods simply skip recording.
    recorder_.reset();
    return false;
}

void HostLoop::finishRecording() {
    if (recorder_) recorder_->finish(frames_);
}
