// The native entry points the host application calls: library load, surface
// created, the two ad unit ids, and an interstitial on the game's behalf.
#include <jni.h>

#include "Classes/shell/AppDelegate.h"
#include "Classes/web/KTHelper.h"
#include "engine/platform/HostBridge.h"
#include "jni/JniHostBackend.h"

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* reserved) {
    // The library stays loaded for the life of the VM, so the backend does too.
    static JniHostBackend backend(vm);
    tp::HostBridge::setBackend(&backend);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_orvelk_tumbleplum_TumbleplumRenderer_nativeInit(JNIEnv* env, jclass type, jint width,
                                                                                jint height) {
    AppDelegate::surfaceCreated(width, height);
}

JNIEXPORT jstring JNICALL Java_com_orvelk_tumbleplum_Tumbleplum_getAdUnitID(JNIEnv* env, jobject self) {
    return env->NewStringUTF(KTHelper::getAdUnitID().c_str());
}

JNIEXPORT jstring JNICALL Java_com_orvelk_tumbleplum_Tumbleplum_getAdUnitID2(JNIEnv* env, jobject self) {
    return env->NewStringUTF(KTHelper::getAdUnitID2().c_str());
}

// Lets a host (and the bridge test) ask for an interstitial exactly as a result dialog does.
JNIEXPORT void JNICALL Java_com_orvelk_tumbleplum_Tumbleplum_requestInterstitial(JNIEnv* env, jclass type) {
    KTHelper::showAdinterstitial();
}

}  // extern "C"
