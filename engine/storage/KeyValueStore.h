// KeyValueStore: the persistent store of integers and strings, one SQLite
// file (player.db by default) in the data folder given at open.
//
// Every set is its own committed transaction, so a process killed right after
// a set keeps the value. A file that cannot be used is never overwritten: a
// broken one is moved aside as "<name>.broken-N" and a fresh file started;
// when no file can be used at all the store keeps working in memory and says
// so in the error log. All calls may come from any thread.
#pragma once

#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace tp {

class KeyValueStore {
public:
    static constexpr const char* kDefaultFileName = "player.db";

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
    // Writes are already committed; this folds the write-ahead log into the file.
    void flush();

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
    bool writeLocked(const std::string& key, bool isText, int number, const std::string& text);
    sqlite3_stmt* findLocked(const std::string& key);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string path_;
};

}  // namespace tp
