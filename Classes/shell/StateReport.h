// StateReport: what the headless driver's `state` command prints, as JSON.
// Fields are only ever added, never renamed or dropped: tools rely on them.
#pragma once

#include <json/value.h>

class StateReport {
public:
    // screen, level, the board of a game scene, dialogs and the effects played since the last call.
    static Json::Value describe();
    // The running screen's name: "start", "game", "transition", or "none".
    static const char* screenName();
};
