// EventStore: the received events in one SQLite file, one row per event with the
// device that sent it. Every batch is stored in one transaction: all of it or none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/events/EventBatch.h"

struct sqlite3;

class EventStore {
public:
    EventStore() = default;
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    // Opens (creating if needed) the file; false and error on failure.
    bool open(const std::string& path, std::string& error);
    bool store(const std::string& device, const std::vector<Event>& events, std::string& error);
    std::int64_t count();

private:
    bool exec(const char* sql, std::string& error);

    sqlite3* db_ = nullptr;
};
