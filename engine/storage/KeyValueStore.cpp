// KeyValueStore over SQLite. Sections: opening (file checks, moving a broken
// file aside, memory fallback), reads and writes, the shared store.
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace tp {

namespace {

// SQLite says these when the bytes are not a database it can trust.
bool isBrokenFileCode(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs "PRAGMA quick_check"; returns the SQLite code, SQLITE_CORRUPT when it reports damage.
int quickCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    int result = SQLITE_OK;
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        if (!text || std::string(reinterpret_cast<const char*>(text)) != "ok") result = SQLITE_CORRUPT;
    } else if (rc != SQLITE_DONE) {
        result = sqlite3_extended_errcode(db);
    }
    sqlite3_finalize(stmt);
    return result;
}

// Moves `file` (and its journal files) to the first free "<file>.broken-N".
bool moveAside(const std::string& file) {
    std::error_code ec;
    for (int n = 1; n < 10000; ++n) {
        std::string target = file + ".broken-" + std::to_string(n);
        if (fs::exists(target, ec) || fs::exists(target + "-wal", ec)) continue;
        fs::rename(file, target, ec);
        if (ec) {
            logError("KeyValueStore: cannot move broken %s aside: %s", file.c_str(), ec.message().c_str());
            return false;
        }
        // A write-ahead log belongs to the broken file; applying it to a fresh one would mix the two.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            if (fs::exists(file + suffix, ec)) fs::rename(file + suffix, target + suffix, ec);
        }
        logError("KeyValueStore: %s was broken; moved it to %s and started a fresh store", file.c_str(),
                 target.c_str());
        return true;
    }
    logError("KeyValueStore: no free name to move broken %s aside", file.c_str());
    return false;
}

}  // namespace

KeyValueStore::KeyValueStore() {
    std::lock_guard<std::mutex> lock(mutex_);
    openMemory(nullptr);
}

KeyValueStore::KeyValueStore(const std::string& folder, const std::string& fileName) : KeyValueStore() {
    open(folder, fileName);
}

KeyValueStore::~KeyValueStore() {
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
}

// --- opening ---------------------------------------------------------------

bool KeyValueStore::open(const std::string& folder, const std::string& fileName) {
    std::lock_guard<std::mutex> lock(mutex_);
    closeLocked();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        logError("KeyValueStore: cannot create data folder %s: %s; keeping player data in memory",
                 folder.c_str(), ec.message().c_str());
        openMemory(nullptr);
        return false;
    }
    std::string file = (fs::path(folder.empty() ? "." : folder) / fileName).string();
    if (fs::exists(file, ec) && !fs::is_regular_file(file, ec)) {
        logError("KeyValueStore: %s is not a file; keeping player data in memory", file.c_str());
        openMemory(nullptr);
        return false;
    }
    if (openFile(file)) return true;
    if (!db_) openMemory(nullptr);
    return false;
}

// Opens and checks one file; on failure db_ is either null or a memory copy.
bool KeyValueStore::openFile(const std::string& filePath) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(filePath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            logError("KeyValueStore: cannot open %s: %s; keeping player data in memory", filePath.c_str(),
                     db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
            sqlite3_close(db);
            return false;
        }
        // A second handle on the same file (another store, a child process) waits instead of failing.
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        rc = quickCheck(db);
        if (rc == SQLITE_OK) {
            db_ = db;
            path_ = filePath;
            break;
        }
        sqlite3_close(db);
        if (!isBrokenFileCode(rc)) {
            logError("KeyValueStore: cannot read %s: %s; keeping player data in memory", filePath.c_str(),
                     sqlite3_errstr(rc));
            return false;
        }
        if (attempt > 0 || !moveAside(filePath)) {
            logError("KeyValueStore: %s is unusable; keeping player data in memory", filePath.c_str());
            return false;
        }
    }
    if (!db_) return false;

    // WAL keeps each commit to one append and one sync; FULL makes that sync survive a power cut.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    int rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value)", nullptr,
                          nullptr, nullptr);
    if (rc != SQLITE_OK || sqlite3_db_readonly(db_, "main") == 1) {
        fallBackToMemory(rc != SQLITE_OK ? sqlite3_errmsg(db_) : "the file is read-only");
        return false;
    }
    if (!prepare()) {
        fallBackToMemory(sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

// Opens an in-memory database, copying `copyFrom` into it when given.
bool KeyValueStore::openMemory(sqlite3* copyFrom) {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        logError("KeyValueStore: cannot open an in-memory store; values will not be kept");
        sqlite3_close(db);
        return false;
    }
    if (copyFrom) {
        sqlite3_backup* backup = sqlite3_backup_init(db, "main", copyFrom, "main");
        if (backup) {
            sqlite3_backup_step(backup, -1);
            sqlite3_backup_finish(backup);
        }
    }
    db_ = db;
    path_.clear();
    sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value)", nullptr, nullptr,
                 nullptr);
    return prepare();
}

bool KeyValueStore::prepare() {
    // Keys and values are always bound, never spliced into the SQL text.
    return sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &select_, nullptr) == SQLITE_OK &&
           sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES(?1, ?2)", -1, &upsert_,
                              nullptr) == SQLITE_OK;
}

void KeyValueStore::closeLocked() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = nullptr;
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    path_.clear();
}

// Keeps what the file held so far and goes on in memory; the file is left as it is.
void KeyValueStore::fallBackToMemory(const char* why) {
    logError("KeyValueStore: %s cannot be written (%s); keeping player data in memory from now on",
             path_.c_str(), why ? why : "unknown error");
    sqlite3* old = db_;
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = nullptr;
    upsert_ = nullptr;
    db_ = nullptr;
    openMemory(old);
    if (old) sqlite3_close(old);
}

// --- reads and writes -------------------------------------------------------

// Leaves select_ on the key's row and returns it, or null when the key is absent.
sqlite3_stmt* KeyValueStore::findLocked(const std::string& key) {
    if (!select_) return nullptr;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW && sqlite3_column_type(select_, 0) != SQLITE_NULL) return select_;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        logError("KeyValueStore: reading a key failed: %s", sqlite3_errmsg(db_));
    }
    sqlite3_reset(select_);
    return nullptr;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto kept = unwritten_.find(key);
    if (kept != unwritten_.end()) {
        return kept->second.isText ? std::atoi(kept->second.text.c_str()) : kept->second.number;
    }
    sqlite3_stmt* row = findLocked(key);
    if (!row) return defaultValue;
    int value = sqlite3_column_int(row, 0);
    sqlite3_reset(row);
    return value;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto kept = unwritten_.find(key);
    if (kept != unwritten_.end()) {
        return kept->second.isText ? kept->second.text : std::to_string(kept->second.number);
    }
    sqlite3_stmt* row = findLocked(key);
    if (!row) return defaultValue;
    const unsigned char* text = sqlite3_column_text(row, 0);
    std::string value = text ? std::string(reinterpret_cast<const char*>(text),
                                           static_cast<size_t>(sqlite3_column_bytes(row, 0)))
                             : std::string();
    sqlite3_reset(row);
    return value;
}

void KeyValueStore::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    writeLocked({{key, Value{false, value, {}}}});
}

void KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    writeLocked({{key, Value{true, 0, value}}});
}

void KeyValueStore::setIntegers(const std::vector<std::pair<std::string, int>>& values) {
    std::vector<std::pair<std::string, Value>> batch;
    batch.reserve(values.size());
    for (const auto& entry : values) batch.push_back({entry.first, Value{false, entry.second, {}}});
    std::lock_guard<std::mutex> lock(mutex_);
    writeLocked(std::move(batch));
}

void KeyValueStore::writeLocked(std::vector<std::pair<std::string, Value>> values) {
    bool wasBehind = !unwritten_.empty();
    for (auto& entry : values) unwritten_[entry.first] = std::move(entry.second);
    if (unwritten_.empty()) return;
    if (commitLocked(unwritten_)) {
        if (wasBehind) {
            log("KeyValueStore: %s takes writes again; every kept value is written", path_.c_str());
            sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        }
        unwritten_.clear();
        return;
    }
    if (!wasBehind) {
        logError("KeyValueStore: cannot write %s (%s); keeping the values to write as soon as it can",
                 path_.c_str(), db_ ? sqlite3_errmsg(db_) : "no database");
        // Later retries must not stall every change for the whole time-out.
        if (db_) sqlite3_busy_timeout(db_, kRetryBusyTimeoutMs);
    }
}

// Every value in one transaction; on any failure nothing of it stays in the file.
bool KeyValueStore::commitLocked(const std::map<std::string, Value>& values) {
    if (!db_ || !upsert_) return false;
    bool single = values.size() == 1;
    // One statement outside a transaction is committed by SQLite before step returns.
    if (!single && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (const auto& entry : values) {
        if (!stepUpsertLocked(entry.first, entry.second)) {
            ok = false;
            break;
        }
    }
    if (single) return ok;
    if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool KeyValueStore::stepUpsertLocked(const std::string& key, const Value& value) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value.isText) {
        sqlite3_bind_text(upsert_, 2, value.text.data(), static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int(upsert_, 2, value.number);
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    return rc == SQLITE_DONE;
}

void KeyValueStore::flush() {
    std::function<void()> listener;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!unwritten_.empty()) writeLocked({});
        if (db_ && !path_.empty() && unwritten_.empty()) {
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }
        listener = flushListener_;
    }
    if (listener) listener();
}

void KeyValueStore::setFlushListener(std::function<void()> listener) {
    std::lock_guard<std::mutex> lock(mutex_);
    flushListener_ = std::move(listener);
}

size_t KeyValueStore::unwrittenCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unwritten_.size();
}

bool KeyValueStore::isPersistent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return !path_.empty();
}

std::string KeyValueStore::path() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return path_;
}

// --- the shared store ---------------------------------------------------------

KeyValueStore& KeyValueStore::shared() {
    // Never destroyed: other threads may still read it while statics are torn down at exit,
    // and every write is committed already, so nothing is lost by not closing.
    static KeyValueStore* store = new KeyValueStore;
    return *store;
}

KeyValueStore& KeyValueStore::openShared(const std::string& folder) {
    KeyValueStore& store = shared();
    store.open(folder);
    return store;
}

}  // namespace tp
