// HostSetup: what every host does before the game starts: the device
// language, the data folder and its player store, the audio device; and
// what the command line asks of every host's frame loop.
#pragma once

#include <iosfwd>

#include "host/common/Options.h"

class HostLoop;

class HostSetup {
public:
    // Opens --script's file into `file`; false (after saying so on stderr) when it cannot
    // be read. Without --script there is nothing to open and it returns true.
    static bool openScript(const Options& options, std::ifstream& file);
    enum class StoreOpening { BeforeReturning, BesideTheWindow };
    // Returns false (after logging why) when the data folder cannot be used at all. With
    // BesideTheWindow the player store opens on a thread of its own, and storeReady() must
    // come before anything reads or writes it.
    static bool prepare(const Options& options, StoreOpening opening = StoreOpening::BeforeReturning);
    // Waits for the player store prepare() began opening.
    static void storeReady();
    // Says on the log when the game plays without sound though no one asked for that, once
    // the audio device prepare() began opening has settled.
    static void reportSound();
    // What the command line asks of the frame loop: a recording, frame timing; and reportSound().
    static void configure(HostLoop& loop, const Options& options);
    // Closes the recording and prints the frame times (standard error) at the end of a session.
    static void finish(HostLoop& loop, const Options& options);
    // Releases the engine's devices at exit.
    static void shutdown();
};
