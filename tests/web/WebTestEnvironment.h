// Shared by the web tests: the player data and the client as the game has them,
// with the sender thread's own passes pushed out of the way so each test drives
// the passes itself.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "Classes/data/PlayData.h"
#include "Classes/web/KTHttpRequest.h"
#include "Classes/web/PostData.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LoopbackServer.h"

namespace webtest {

// Runs before main(), so before the settings are first read.
inline const bool environmentSet = [] {
    setenv("TUMBLEPLUM_EVENTS_INTERVAL", "3600", 1);
    unsetenv("TUMBLEPLUM_EVENTS_URL");
    return true;
}();

inline void dropQueues(PlayData* data) {
    for (PostData* post : data->takePendingPosts()) post->release();
}

// Dispatches answers until no batch waits for one (bounded).
inline bool answerAll(PlayData* data) {
    return tptest::pumpUntil([] { tp::HttpClient::getInstance()->dispatchResponses(); },
                             [&] { return data->sentPostCount() == 0; });
}

}  // namespace webtest
