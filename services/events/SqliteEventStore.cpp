// SqliteEventStore. Values are always bound, never spliced into SQL; each
// submission sits in a savepoint, so one that fails leaves the group's others.
#include "services/events/SqliteEventStore.h"

#include <sqlite3.h>

#include <ctime>

// Statements are finalized before the close, since sqlite3_close refuses a database that still has
// some; finalizing null does nothing, so a store that was never opened passes through.
SqliteEventStore::~SqliteEventStore() {
    sqlite3_finalize(insertEvent_);
    sqlite3_finalize(insertBatch_);
    if (db_) sqlite3_close(db_);
}

bool SqliteEventStore::exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // SQLite allocates message, so it is copied into error before sqlite3_free; when there is
    // none, the last error of the connection stands in.
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

bool SqliteEventStore::open(const std::string& path, std::string& error) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // A failed open usually still yields a handle that must be closed. Nulling db_ keeps the
        // destructor from closing it again and lets later calls see that the store is not open.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Waits up to 5 seconds for a lock held by another connection before a call fails as busy; set
    // first so that the table creation below has it too.
    sqlite3_busy_timeout(db_, 5000);
    // WAL: one append and one sync per commit, and readers never block the writer.
    return exec("PRAGMA journal_mode=WAL", error) && exec("PRAGMA synchronous=FULL", error) &&
           exec("CREATE TABLE IF NOT EXISTS events ("
                " id INTEGER PRIMARY KEY,"
                " device TEXT NOT NULL,"
                " type TEXT NOT NULL,"
                " value TEXT NOT NULL,"
                " time INTEGER NOT NULL,"
                " received INTEGER NOT NULL)",
                error) &&
           exec("CREATE TABLE IF NOT EXISTS batches ("
                " device TEXT NOT NULL,"
                " batch_id TEXT NOT NULL,"
                " received INTEGER NOT NULL,"
                " PRIMARY KEY (device, batch_id))",
                error) &&
           sqlite3_prepare_v2(db_, "INSERT INTO events (device, type, value, time, received) VALUES (?, ?, ?, ?, ?)",
                              -1, &insertEvent_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO batches (device, batch_id, received) VALUES (?, ?, ?)", -1,
                              &insertBatch_, nullptr) == SQLITE_OK;
}

namespace {

// SQLITE_TRANSIENT makes SQLite copy the text during the call, so bindings, which outlive a reset,
// do not point at a freed string.
void bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // With its length: a NUL inside is data, not the end.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

StoreOutcome SqliteEventStore::storeOne(const Submission& submission, std::int64_t received, std::string& error) {
    if (!submission.batchId.empty()) {
        bindText(insertBatch_, 1, submission.device);
        bindText(insertBatch_, 2, submission.batchId);
        sqlite3_bind_int64(insertBatch_, 3, received);
        int rc = sqlite3_step(insertBatch_);
        // Reset whether the step worked or not, so the statement can be bound and run again; the
        // error message can still be read from the connection afterwards.
        sqlite3_reset(insertBatch_);
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(db_);
            return StoreOutcome::Failed;
        }
        // OR IGNORE ends with SQLITE_DONE even when the key exists; zero changed rows is what
        // marks the duplicate.
        if (sqlite3_changes(db_) == 0) return StoreOutcome::Duplicate;
    }
    // One row per step; a failure midway leaves the earlier rows and the batch row for storeGroup
    // to roll back, so the batch id is free for a resend.
    for (const Event& event : submission.events) {
        bindText(insertEvent_, 1, submission.device);
        bindText(insertEvent_, 2, event.type);
        bindText(insertEvent_, 3, event.value);
        sqlite3_bind_int64(insertEvent_, 4, event.time);
        sqlite3_bind_int64(insertEvent_, 5, received);
        int rc = sqlite3_step(insertEvent_);
        sqlite3_reset(insertEvent_);
        if (rc != SQLITE_DONE) {
            error = sqlite3_errmsg(db_);
            return StoreOutcome::Failed;
        }
    }
    return StoreOutcome::Stored;
}

bool SqliteEventStore::storeGroup(const std::vector<const Submission*>& group, std::vector<StoreOutcome>& outcomes,
                                  std::string& error) {
    outcomes.assign(group.size(), StoreOutcome::Failed);
    if (!db_) {
        error = "store is not open";
        return false;
    }
    // IMMEDIATE takes the write lock now, so the wait for another writer happens here, before any
    // submission is touched, and not at the first insert.
    if (!exec("BEGIN IMMEDIATE", error)) return false;
    const std::int64_t received = std::time(nullptr);
    for (std::size_t i = 0; i < group.size(); ++i) {
        std::string ignored;
        exec("SAVEPOINT submission", ignored);
        outcomes[i] = storeOne(*group[i], received, error);
        exec(outcomes[i] == StoreOutcome::Failed ? "ROLLBACK TO submission" : "RELEASE submission", ignored);
        // ROLLBACK TO undoes the work but leaves the savepoint open; releasing it as well keeps
        // savepoints from nesting deeper with each failure.
        if (outcomes[i] == StoreOutcome::Failed) exec("RELEASE submission", ignored);
    }
    if (exec("COMMIT", error)) return true;
    std::string ignored;
    exec("ROLLBACK", ignored);
    // The commit covers the whole group, so when it fails even submissions already noted as Stored
    // are reported as Failed.
    outcomes.assign(group.size(), StoreOutcome::Failed);
    return false;
}

bool SqliteEventStore::ping(std::string& error) {
    if (!db_) {
        error = "store is not open";
        return false;
    }
    return exec("SELECT 1", error);
}

std::int64_t SqliteEventStore::count() {
    sqlite3_stmt* select = nullptr;
    std::int64_t rows = -1;
    // Each condition guards the next, and a miss at any of them leaves rows at -1; an empty table
    // gives 0.
    if (db_ && sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &select, nullptr) == SQLITE_OK &&
        sqlite3_step(select) == SQLITE_ROW) {
        rows = sqlite3_column_int64(select, 0);
    }
    sqlite3_finalize(select);
    return rows;
}
