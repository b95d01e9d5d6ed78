/*
 * Calls a static Java method without arguments from whichever native thread asks. environment()
 * finds or creates the thread's JNI link and reports whether it attached the thread, so that
 * callStaticVoidMethod() can undo just that.
 */
#include "jni/JniHostBackend.h"

#include "engine/base/Log.h"

JNIEnv* JniHostBackend::environment(bool& attached) {
    attached = false;
    JNIEnv* env = nullptr;
    jint state = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (state == JNI_OK) return env;
    if (state == JNI_EDETACHED && vm_->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        attached = true;
        return env;
    }
    tp::logError("jni: no environment for this thread (%d)", static_cast<int>(state));
    return nullptr;
}

bool JniHostBackend::callStaticVoidMethod(const char* className, const char* method, const char* signature) {
    bool attached = false;
    JNIEnv* env = environment(attached);
    if (!env) return false;
    bool found = false;
    jclass host = env->FindClass(className);
    // A failed lookup leaves an exception pending; the next JNI call would abort on it.
    if (!host) env->ExceptionClear();
    jmethodID id = host ? env->GetStaticMethodID(host, method, signature) : nullptr;
    if (host && !id) env->ExceptionClear();
    if (id) {
        // Set before the call, so true means the method exists, even if it threw.
        found = true;
        env->CallStaticVoidMethod(host, id);
        if (env->ExceptionCheck()) {
            tp::logError("jni: %s.%s threw", className, method);
            env->ExceptionDescribe();
            env->ExceptionClear();
        }
    }
    // A thread that stays attached may not return to Java soon, and its local references would
    // pile up.
    if (host) env->DeleteLocalRef(host);
    // A thread that was attached beforehand keeps its environment for its other users.
    if (attached) vm_->DetachCurrentThread();
    return found;
}
