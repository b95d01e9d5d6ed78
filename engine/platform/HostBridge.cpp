#include "engine/platform/HostBridge.h"

#include <atomic>

#include "engine/base/Log.h"

namespace tp {

namespace {

std::atomic<HostBackend*> installed{nullptr};

}  // namespace

void HostBridge::setBackend(HostBackend* backend) { installed.store(backend); }

HostBackend* HostBridge::getBackend() { return installed.load(); }

bool HostBridge::callStaticVoidMethod(const char* className, const char* method, const char* signature) {
    HostBackend* backend = installed.load();
    if (!backend) {
        // Desktop: there is no host to ask, which to the game is a host without the method.
        log("jni:函数%s,%s不存在", className, method);
        return false;
    }
    if (backend->callStaticVoidMethod(className, method, signature)) return true;
    logError("jni:函数%s,%s不存在", className, method);
    return false;
}

}  // namespace tp
