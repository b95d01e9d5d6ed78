// PersistentQueue: texts waiting to be handed on (the game's unsent events), kept
// in one SQLite file so they outlive the process, a crash or a kill.
//
// Each item has a row id (its place in the queue, oldest first) and a tag the
// owner may set and change (the game marks which batch an event went out in).
// A push is committed before it returns. A file that cannot be opened or
// written leaves the queue in memory for the run, with one error line; the
// owner keeps its own copy of every item either way. Any thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;

namespace tp {

class PersistentQueue {
public:
    static constexpr const char* kDefaultFileName = "outbox.db";

    struct Item {
        std::int64_t id = 0;
        std::string tag;
        std::string text;
    };

    // In memory until open() is called.
    PersistentQueue();
    ~PersistentQueue();
    PersistentQueue(const PersistentQueue&) = delete;
    PersistentQueue& operator=(const PersistentQueue&) = delete;

    // Opens folder/fileName (the folder is created); false when it stays in memory.
    bool open(const std::string& folder, const std::string& fileName = kDefaultFileName);
    bool isPersistent() const;

    // The new item's row id, or 0 when it could not be stored.
    std::int64_t push(const std::string& text, const std::string& tag = "");
    void setTag(const std::vector<std::int64_t>& ids, const std::string& tag);
    void remove(const std::vector<std::int64_t>& ids);
    // Every item, oldest first.
    std::vector<Item> items() const;
    std::size_t size() const;

private:
    bool exec(const char* sql);
    bool openDatabase(const std::string& path);
    void reportFailure(const char* what);

    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::string path_;
    bool failureLogged_ = false;
};

}  // namespace tp
