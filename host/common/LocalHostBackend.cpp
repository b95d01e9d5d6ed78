/*
 * Answers one bridge call, matched on class, method and signature together; the request counts
 * even when show() finds no scene to use.
 */
#include "host/common/LocalHostBackend.h"

#include <cstring>

#include "host/common/InterstitialCard.h"

bool LocalHostBackend::callStaticVoidMethod(const char* className, const char* method, const char* signature) {
    if (std::strcmp(className, "com/orvelk/tumbleplum/Tumbleplum") != 0 ||
        std::strcmp(method, "displayInterstitial") != 0 || std::strcmp(signature, "()V") != 0)
        return false;
    ++interstitials_;
    InterstitialCard::show();
    return true;
}
