// WebStorage: the player-data folder in the browser's persistent storage.
//
// The folder is an IndexedDB file system (IDBFS): SQLite reads and writes it
// in memory, and sync() copies the changes to IndexedDB. Start-up reads
// IndexedDB once (mount) and the game waits for that before it opens the
// player record, so progress made before a reload is there. Where IndexedDB
// is missing or refuses (a private window), the folder stays in memory: the
// game runs, and nothing is saved.
#pragma once

class WebStorage {
public:
    static constexpr const char* kFolder = "/data";

    // Mounts the folder and starts reading IndexedDB into it.
    static void mount();
    // The first read ended (either way): the player record may be opened.
    static bool ready();
    // False when nothing can be saved in this browser.
    static bool persistent();
    // Copies the folder to IndexedDB; a call while a copy runs makes one more
    // run after it, so the last flush always reaches storage.
    static void sync();
    // Copies that ended without an error (the page's browser test waits on it).
    static long syncsDone();

    // Called from the page's script when a read or a copy ends.
    static void loaded(bool ok);
    static void synced(bool ok);
};
