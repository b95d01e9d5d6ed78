// SqliteEventStore: the events in one SQLite file (WAL, synchronous FULL: an
// answered batch survives a power cut). Tables: events, one row per event, and
// batches, one row per (device, batch id) with its unique index.
#pragma once

#include "services/events/EventStore.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteEventStore : public EventStore {
public:
    SqliteEventStore() = default;
    ~SqliteEventStore() override;
    SqliteEventStore(const SqliteEventStore&) = delete;
    SqliteEventStore& operator=(const SqliteEventStore&) = delete;

    // Opens (creating if needed) the file; false and error on failure.
    bool open(const std::string& path, std::string& error);

    bool storeGroup(const std::vector<const Submission*>& group, std::vector<StoreOutcome>& outcomes,
                    std::string& error) override;
    bool ping(std::string& error) override;
    std::int64_t count() override;
    const char* kind() const override { return "sqlite"; }

private:
    bool exec(const char* sql, std::string& error);
    StoreOutcome storeOne(const Submission& submission, std::int64_t received, std::string& error);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* insertEvent_ = nullptr;
    sqlite3_stmt* insertBatch_ = nullptr;
};
