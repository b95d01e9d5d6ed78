// KTHelper: the static services the game calls.
//
// Web events (KTHelper.cpp): events are queued in the player data and a
// sender thread posts them in batches, newest first, every eventsInterval
// seconds (30 by default), from a tp::PeriodicTask (a thread on the desktop,
// a main-loop timer in the browser). A batch is always a flat array of events: a failed
// batch's events return to the queue one by one, so no batch nests deeper. Device and host (KTHelperDevice.cpp): the frame
// animation builder, interstitial ads through the host bridge, the analytics
// hook and the ad unit ids.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>

namespace tp {
class Animate;
}

class KTHelper {
public:
    // Events in one request at most; a longer queue goes out as several batches in one pass.
    static constexpr size_t kMaxBatchEvents = 500;

    // --- web events -------------------------------------------------------
    // Stamps event["time"] (seconds since 1970) and queues its styled text.
    static void addPost(Json::Value event);
    // A tutorial step reached: analytics "NewLead", then a "lead" event.
    static void postLead(int seq);
    // Starts the sender thread unless it runs (after threadStop() a new one starts).
    static void threadStart();
    // Wakes the sender thread, lets it finish its pass and joins it; also runs at exit.
    static void threadStop();
    // One run of the sender, every interval until threadStop(): a pass of
    // sendPendingPosts(); false (logged) when it failed and the sender stops.
    static bool sendRequestThread();
    // One pass: takes every pending event, newest first, into numbered batches and
    // posts them: events that went out before under a batch id whose fate is unknown
    // go again under that id, the rest in new batches of at most kMaxBatchEvents.
    // Returns the first batch number, 0 when nothing was sent (no events, no player
    // data, or no service set, in which case the events stay queued).
    static int sendPendingPosts();

    // --- device and host --------------------------------------------------
    // Frames named by format with first..last (either direction), duration / n
    // seconds each; backToFirst adds frame first once more at the end.
    static tp::Animate* getAnimate(const char* format, unsigned char first, unsigned char last, float duration,
                                   bool backToFirst);
    static void showAdinterstitial();
    // The analytics hook: sends nothing.
    static void sentContentToUmeng(const char* event, const char* value);
    static std::string getAdUnitID();
    static std::string getAdUnitID2();
};
