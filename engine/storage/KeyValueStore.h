// KeyValueStore: the persistent store of integers and strings, one SQLite
// file (player.db by default) in the data folder given at open.
//
// Every set is its own committed transaction, so a process killed right after
// a set keeps the value; setIntegers() commits several keys as one. A file that
// cannot be used at open is never overwritten: a broken one is moved aside as
// "<name>.broken-N" and a fresh file started; when no file can be used at all
// the store keeps working in memory and says so in the error log.
//
// A write that fails on an open file (another process holds the lock past the
// busy time-out, a full disk) is kept, not lost: reads see it at once, and the
// kept values go to the file with the next write or flush that can reach it.
// One error line starts such an outage and one line ends it. All calls may come
// from any thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tp {

class KeyValueStore {
public:
    static constexpr const char* kDefaultFileName = "player.db";
    // Milliseconds a write waits for another process's lock on the file before it is kept for later.
    static constexpr int kBusyTimeoutMs = 1000;
    // While values wait to be written, each retry waits only this long, so play never stalls on it.
    static constexpr int kRetryBusyTimeoutMs = 20;

    // In memory until open() is called.
    KeyValueStore();
    // Same as KeyValueStore() followed by open(folder, fileName).
    explicit KeyValueStore(const std::string& folder, const std::string& fileName = kDefaultFileName);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The process-wide store. Until openShared() runs it lives in memory only.
    static KeyValueStore& shared();
    // Called once by start-up with the host's data folder (created if missing).
    static KeyValueStore& openShared(const std::string& folder);

    // Closes whatever was open and opens folder/fileName. Returns true when the
    // store is backed by that file, false when it fell back to memory.
    bool open(const std::string& folder, const std::string& fileName = kDefaultFileName);

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setStringForKey(const std::string& key, const std::string& value);
    // All of them in one transaction: after a kill, either every one is in the file or none.
    void setIntegers(const std::vector<std::pair<std::string, int>>& values);
    // Writes any kept values, then folds the write-ahead log into the file.
    void flush();
    // Runs after every flush(), on the flushing thread, with no lock held. The
    // browser host copies the file to persistent storage there; empty: nothing.
    void setFlushListener(std::function<void()> listener);
    // Values set but not yet in the file (a busy or unwritable file); 0 normally.
    size_t unwrittenCount() const;

    // False while the store keeps its data in memory only.
    bool isPersistent() const;
    // The file in use; empty while in memory.
    std::string path() const;

private:
    bool openFile(const std::string& filePath);
    bool openMemory(sqlite3* copyFrom);
    bool prepare();
    void closeLocked();
    void fallBackToMemory(const char* why);
    struct Value {
        bool isText = false;
        int number = 0;
        std::string text;
    };
    // Keeps `values`, then writes every kept value in one transaction if the file takes it.
    void writeLocked(std::vector<std::pair<std::string, Value>> values);
    bool commitLocked(const std::map<std::string, Value>& values);
    bool stepUpsertLocked(const std::string& key, const Value& value);
    sqlite3_stmt* findLocked(const std::string& key);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
    // Set but not yet in the file; reads look here first.
    std::map<std::string, Value> unwritten_;
    std::function<void()> flushListener_;
};

}  // namespace tp
