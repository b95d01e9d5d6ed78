// WebPage: what the game and its page (index.html) say to each other.
//
// The page gets `window.tumbleplum` (ready, firstFrameMs, frames, state(),
// persistent, syncs, toClient(x, y), frameTimes()), which the browser test reads; the back
// gesture (a history entry pushed at start, popstate) and the first touch that
// unlocks audio are wired here, so any page that loads the program has them.
#pragma once

class WebPage {
public:
    // Defines window.tumbleplum and the page's handlers.
    static void install();
    // The size the page gave the canvas, in CSS pixels.
    static void canvasSize(int& width, int& height);
    // The first frame ran: the loading screen goes away.
    static void firstFrame();
    // The game cannot run: the page shows `message` instead of the canvas.
    static void fail(const char* message);
    // The page's address asks for every log line (?verbose).
    static bool verbose();
    // The page's address asks for frame times from the start (?bench), read by tumbleplum.frameTimes().
    static bool bench();
};
