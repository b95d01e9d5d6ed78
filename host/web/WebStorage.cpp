/*
 * Keeps one folder in step with IndexedDB through page scripts that report back by the exported C
 * functions. mount() leads to loaded(), which settles whether saving is possible; from then on
 * sync() starts a copy and synced() ends it, with the flags below letting one copy run at a time.
 * Where IndexedDB is missing or the mount throws, loaded() runs before mount() returns.
 */
#include "host/web/WebStorage.h"

#include <emscripten/emscripten.h>

#include "engine/base/Log.h"

namespace {

bool isReady = false;
bool isPersistent = false;
bool syncing = false;
// However many calls arrive during a copy, they share one further copy: three calls then make two
// copies in all, not four.
bool syncAgain = false;
long syncCount = 0;

}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE void tp_storage_loaded(int ok) { WebStorage::loaded(ok != 0); }
EMSCRIPTEN_KEEPALIVE void tp_storage_synced(int ok) { WebStorage::synced(ok != 0); }
EMSCRIPTEN_KEEPALIVE void tp_storage_sync() { WebStorage::sync(); }
}

// A browser without IndexedDB, or one that refuses it, answers with 0.
EM_JS(void, tp_storage_mount, (const char* folder), {
    var path = UTF8ToString(folder);
    try { FS.mkdir(path); } catch (e) {}
    if (typeof indexedDB === "undefined" || !indexedDB) { _tp_storage_loaded(0); return; }
    try { FS.mount(IDBFS, {}, path); } catch (e) { _tp_storage_loaded(0); return; }
    FS.syncfs(true, function(error) { _tp_storage_loaded(error ? 0 : 1); });
    // A hidden page runs no frames and may be closed without another word:
    // what is in the folder goes to IndexedDB now.
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") _tp_storage_sync();
    });
    window.addEventListener("pagehide", function() { _tp_storage_sync(); });
});

EM_JS(void, tp_storage_copy, (), {
    FS.syncfs(false, function(error) {
        if (error) console.error("storage: cannot save to IndexedDB: " + error);
        _tp_storage_synced(error ? 0 : 1);
    });
});

EM_JS(void, tp_page_storage, (int persistent), {
    if (Module.onStorage) Module.onStorage(!!persistent);
});

void WebStorage::mount() { tp_storage_mount(kFolder); }

bool WebStorage::ready() { return isReady; }

bool WebStorage::persistent() { return isPersistent; }

long WebStorage::syncsDone() { return syncCount; }

void WebStorage::loaded(bool ok) {
    isReady = true;
    isPersistent = ok;
    if (!ok) tp::logError("storage: the browser keeps no data for this page; the game plays without saving");
    tp_page_storage(ok ? 1 : 0);
}

void WebStorage::sync() {
    // Also false until the first read ends, so a page hidden during start-up cannot overwrite the
    // stored data with a folder not yet filled.
    if (!isPersistent) return;
    if (syncing) {
        syncAgain = true;
        return;
    }
    syncing = true;
    tp_storage_copy();
}

void WebStorage::synced(bool ok) {
    // Must be cleared before the sync() below, which would otherwise just set syncAgain and start
    // nothing.
    syncing = false;
    if (ok) ++syncCount;
    if (syncAgain) {
        syncAgain = false;
        sync();
    }
}
