// WebHost: the game in a browser page. The browser calls frame() once per
// display frame (requestAnimationFrame); nothing here waits or blocks.
//
// Start-up: main() mounts the player-data folder and returns; the frame
// call-back waits for the folder's first read from IndexedDB, then does what
// every host does (HostSetup), opens the canvas window and starts the game,
// and runs frames from then on. The page's own script (index.html) shows the
// loading screen until the first frame.
#pragma once

class HostLoop;

class WebHost {
public:
    // Sets up the page and hands the frame call-back to the browser.
    static int run();
    // The running game's loop; null until the game started.
    static HostLoop* loop();
    // The page's back gesture (the history entry left, popstate): the back key at the next frame.
    static void backGesture();
};
