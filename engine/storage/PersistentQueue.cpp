// PersistentQueue over SQLite. Sections: opening, changes, reads.
#include "engine/storage/PersistentQueue.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/base/Log.h"

namespace tp {

namespace {

// Binds every id in turn to `sql`'s one parameter (plus an optional leading tag) inside one transaction.
bool forEachId(sqlite3* db, const char* sql, const std::vector<std::int64_t>& ids, const std::string* tag) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return false;
    // BEGIN IMMEDIATE takes the write lock before the first row is touched, so a file locked by
    // another process fails here, after the busy time-out, and not halfway through the ids.
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (std::size_t i = 0; ok && i < ids.size(); ++i) {
        // With a tag, the tag is ?1 and the id ?2; without one, the id is ?1. Tagging ids 7 and 9
        // with "b" steps the statement twice, with ("b", 7) and then ("b", 9).
        int next = 1;
        if (tag) sqlite3_bind_text(statement, next++, tag->data(), static_cast<int>(tag->size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, next, ids[i]);
        ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // Reached when the begin, a step or the commit failed. A commit refused by a busy file leaves
    // its transaction open, which would make the next BEGIN fail. If none was begun, the
    // rollback's own error is ignored.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace

// --- opening -----------------------------------------------------------------

PersistentQueue::PersistentQueue() { openDatabase(":memory:"); }

PersistentQueue::~PersistentQueue() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (db_) sqlite3_close(db_);
}

// Swaps the connection. The caller holds mutex_, except for the constructor, and sets path_
// itself. Closing a :memory: database discards its rows, so items pushed before open() are not
// carried over.
bool PersistentQueue::openDatabase(const std::string& path) {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed too;
        // closing null does nothing.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 1000);
    // NORMAL in WAL mode: a killed process keeps every committed push; only a power cut may lose the last few.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    // AUTOINCREMENT does not reuse the id of a removed row, so an id the owner still holds cannot
    // come to mean a later item. The BLOB column keeps the text's bytes exactly, zero bytes
    // included.
    return exec("CREATE TABLE IF NOT EXISTS queue(id INTEGER PRIMARY KEY AUTOINCREMENT, tag TEXT NOT NULL, "
                "text BLOB NOT NULL)");
}

bool PersistentQueue::open(const std::string& folder, const std::string& fileName) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string path = (std::filesystem::path(folder) / fileName).string();
    failureLogged_ = false;
    // SQLite may open a write-protected file read-only although read-write was asked for, and
    // CREATE TABLE IF NOT EXISTS can still succeed if the table is there, so the read-only test is
    // what turns such a file down.
    if (!ec && openDatabase(path) && sqlite3_db_readonly(db_, "main") == 0) {
        path_ = path;
        return true;
    }
    logError("PersistentQueue: cannot use %s (%s); unsent items are kept in memory for this run", path.c_str(),
             db_ ? sqlite3_errmsg(db_) : ec ? ec.message().c_str() : "cannot open");
    path_.clear();
    openDatabase(":memory:");
    return false;
}

bool PersistentQueue::isPersistent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !path_.empty();
}

bool PersistentQueue::exec(const char* sql) {
    return db_ && sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Logs the first failure since the last open(), which clears the flag. It runs with mutex_ held,
// so it reads path_ directly: isPersistent() would lock the same non-recursive mutex again.
void PersistentQueue::reportFailure(const char* what) {
    if (failureLogged_) return;
    failureLogged_ = true;
    logError("PersistentQueue: cannot %s in %s: %s; unsent items may not outlive this run", what,
             path_.empty() ? ":memory:" : path_.c_str(), db_ ? sqlite3_errmsg(db_) : "no database");
}

// --- changes -------------------------------------------------------------------

std::int64_t PersistentQueue::push(const std::string& text, const std::string& tag) {
    std::lock_guard<std::mutex> lock(mutex_);
    sqlite3_stmt* insert = nullptr;
    std::int64_t id = 0;
    if (db_ && sqlite3_prepare_v2(db_, "INSERT INTO queue(tag, text) VALUES(?1, ?2)", -1, &insert, nullptr) ==
                   SQLITE_OK) {
        sqlite3_bind_text(insert, 1, tag.data(), static_cast<int>(tag.size()), SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        // Outside a transaction SQLite commits the insert before the step reports done. The last
        // row id belongs to the connection, so the lock must still be held here. Ids in this table
        // start at 1, leaving 0 free to mean failure.
        if (sqlite3_step(insert) == SQLITE_DONE) id = sqlite3_last_insert_rowid(db_);
    }
    sqlite3_finalize(insert);
    if (id == 0) reportFailure("store an item");
    return id;
}

// Tags all the ids or, on failure, none. An id that has no row changes nothing and does not count
// as a failure.
void PersistentQueue::setTag(const std::vector<std::int64_t>& ids, const std::string& tag) {
    if (ids.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_ || !forEachId(db_, "UPDATE queue SET tag = ?1 WHERE id = ?2", ids, &tag)) reportFailure("tag items");
}

void PersistentQueue::remove(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_ || !forEachId(db_, "DELETE FROM queue WHERE id = ?1", ids, nullptr)) reportFailure("remove items");
}

// --- reads -----------------------------------------------------------------------

std::vector<PersistentQueue::Item> PersistentQueue::items() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Item> out;
    sqlite3_stmt* select = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, "SELECT id, tag, text FROM queue ORDER BY id", -1, &select, nullptr) != SQLITE_OK) {
        return out;
    }
    while (sqlite3_step(select) == SQLITE_ROW) {
        Item item;
        item.id = sqlite3_column_int64(select, 0);
        const unsigned char* tag = sqlite3_column_text(select, 1);
        item.tag = tag ? reinterpret_cast<const char*>(tag) : "";
        // SQLite returns a null pointer for a zero-length blob, so an empty text simply stays
        // empty. The bytes are copied because the pointer is valid only until the next step.
        const void* text = sqlite3_column_blob(select, 2);
        if (text) item.text.assign(static_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(select, 2)));
        out.push_back(std::move(item));
    }
    sqlite3_finalize(select);
    return out;
}

std::size_t PersistentQueue::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    sqlite3_stmt* select = nullptr;
    std::size_t count = 0;
    // COUNT(*) yields one row even for an empty table; a failed query also gives 0.
    if (db_ && sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM queue", -1, &select, nullptr) == SQLITE_OK &&
        sqlite3_step(select) == SQLITE_ROW) {
        count = static_cast<std::size_t>(sqlite3_column_int64(select, 0));
    }
    sqlite3_finalize(select);
    return count;
}

}  // namespace tp
