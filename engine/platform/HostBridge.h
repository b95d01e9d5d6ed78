// HostBridge: calls into static methods of the host application's classes.
//
// The host side is a HostBackend; the JNI library installs one at load, holding
// the host's virtual machine. With no backend (the desktop and headless hosts)
// every call is logged and skipped, so the game runs the same without a host.
// Call on the main thread: the host made the engine there.
#pragma once

namespace tp {

class HostBackend {
public:
    virtual ~HostBackend() = default;
    // Calls className.method (a "()V" static method); false when the class or
    // the method does not exist. Class names use slashes: "com/example/Host".
    virtual bool callStaticVoidMethod(const char* className, const char* method, const char* signature) = 0;
};

class HostBridge {
public:
    // Not owned; null removes it.
    static void setBackend(HostBackend* backend);
    static HostBackend* getBackend();

    // False when there is no host or the host lacks the method; either is logged.
    static bool callStaticVoidMethod(const char* className, const char* method, const char* signature);
};

}  // namespace tp
