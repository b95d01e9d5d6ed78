// JniHostBackend: the host bridge over JNI, holding the virtual machine the
// host handed to the library at load.
#pragma once

#include <jni.h>

#include "engine/platform/HostBridge.h"

class JniHostBackend : public tp::HostBackend {
public:
    explicit JniHostBackend(JavaVM* vm) : vm_(vm) {}

    bool callStaticVoidMethod(const char* className, const char* method, const char* signature) override;

private:
    // The calling thread's environment, attaching the thread when it is not yet known to the VM.
    JNIEnv* environment(bool& attached);

    JavaVM* vm_;
};
