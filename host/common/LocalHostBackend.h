// LocalHostBackend: the host-class methods our own hosts (the window, the
// headless driver) answer themselves. Only the ad host's interstitial exists; every other
// method is missing, as on a host that lacks it.
#pragma once

#include "engine/platform/HostBridge.h"

class LocalHostBackend : public tp::HostBackend {
public:
    bool callStaticVoidMethod(const char* className, const char* method, const char* signature) override;
    int interstitials() const { return interstitials_; }

private:
    int interstitials_ = 0;
};
