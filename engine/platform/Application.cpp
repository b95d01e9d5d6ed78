/*
 * Tracks the live Application in a plain pointer that the constructor sets, so getInstance() is
 * null before and after its life.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"

namespace tp {

namespace {
Application* instance = nullptr;
}

Application::Application() {
    TP_ASSERT(instance == nullptr);
    instance = this;
}

Application::~Application() {
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance() { return instance; }

bool Application::run() { return applicationDidFinishLaunching(); }

}  // namespace tp
