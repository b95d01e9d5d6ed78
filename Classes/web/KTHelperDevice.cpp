// KTHelper's device half: calls into the host application and the analytics hook.
#include "Classes/web/KTHelper.h"

#include "Classes/web/WebSettings.h"
#include "engine/platform/HostBridge.h"

namespace {

// The ad host: it shows interstitials and declares the ad-unit-id natives.
constexpr const char* kAdHostClass = "com/orvelk/tumbleplum/Tumbleplum";

}  // namespace

void KTHelper::showAdinterstitial() {
    // A host without the method is logged by the bridge and skipped.
    tp::HostBridge::callStaticVoidMethod(kAdHostClass, "displayInterstitial", "()V");
}

void KTHelper::sentContentToUmeng(const char* event, const char* value) {}

std::string KTHelper::getAdUnitID() { return WebSettings::shared().adUnitId; }

std::string KTHelper::getAdUnitID2() { return WebSettings::shared().adUnitId2; }
