#include "services/events/EventStore.h"

#include <sqlite3.h>

#include <ctime>

EventStore::~EventStore() {
    if (db_) sqlite3_close(db_);
}

bool EventStore::exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

bool EventStore::open(const std::string& path, std::string& error) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    return exec("CREATE TABLE IF NOT EXISTS events ("
                " id INTEGER PRIMARY KEY,"
                " device TEXT NOT NULL,"
                " type TEXT NOT NULL,"
                " value TEXT NOT NULL,"
                " time INTEGER NOT NULL,"
                " received INTEGER NOT NULL)",
                error);
}

bool EventStore::store(const std::string& device, const std::vector<Event>& events, std::string& error) {
    if (!db_) {
        error = "store is not open";
        return false;
    }
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT INTO events (device, type, value, time, received) VALUES (?, ?, ?, ?, ?)",
                           -1, &insert, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    bool ok = exec("BEGIN IMMEDIATE", error);
    const sqlite3_int64 received = std::time(nullptr);
    for (std::size_t i = 0; ok && i < events.size(); ++i) {
        const Event& event = events[i];
        sqlite3_bind_text(insert, 1, device.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, event.type.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, event.value.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 4, event.time);
        sqlite3_bind_int64(insert, 5, received);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            error = sqlite3_errmsg(db_);
            ok = false;
        }
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (ok) return exec("COMMIT", error);
    std::string ignored;
    exec("ROLLBACK", ignored);
    return false;
}

std::int64_t EventStore::count() {
    sqlite3_stmt* select = nullptr;
    std::int64_t rows = -1;
    if (db_ && sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &select, nullptr) == SQLITE_OK &&
        sqlite3_step(select) == SQLITE_ROW) {
        rows = sqlite3_column_int64(select, 0);
    }
    sqlite3_finalize(select);
    return rows;
}
