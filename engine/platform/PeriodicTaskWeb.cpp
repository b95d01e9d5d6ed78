// The browser's PeriodicTask: a timer of the page, so the call runs on the
// main loop between frames (the page has no threads).
#include <emscripten/eventloop.h>

#include "engine/platform/PeriodicTask.h"

namespace tp {

struct PeriodicTask::State {
    long timer = 0;  // 0: not running
    Call call;
};

namespace {
void runOnce(void* data) {
    auto* state = static_cast<PeriodicTask::State*>(data);
    if (state->timer && !state->call()) {
        emscripten_clear_interval(state->timer);
        state->timer = 0;
    }
}
}  // namespace

PeriodicTask::PeriodicTask() : state_(std::make_unique<State>()) {}

PeriodicTask::~PeriodicTask() { stop(); }

bool PeriodicTask::start(double intervalSeconds, Call call) {
    if (state_->timer) return false;
    state_->call = std::move(call);
    state_->timer = emscripten_set_interval(runOnce, intervalSeconds * 1000, state_.get());
    return true;
}

void PeriodicTask::stop() {
    if (!state_->timer) return;
    emscripten_clear_interval(state_->timer);
    state_->timer = 0;
}

bool PeriodicTask::isRunning() const { return state_->timer != 0; }

}  // namespace tp
