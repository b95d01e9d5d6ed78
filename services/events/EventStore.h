// EventStore: where the received events go. One interface, two stores:
// SqliteEventStore, one file, the default; PostgresEventStore, a PostgreSQL
// database that several service processes share.
//
// A store takes a group of batches at a time and commits them in one
// transaction; inside it each batch is all or nothing, and a batch whose
// (device, batch id) is already stored is skipped as a duplicate, so a batch
// sent twice is stored once. A store is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/events/EventBatch.h"

// One request's worth of events.
struct Submission {
    std::string device;
    std::string batchId;  // empty: no id sent, never taken for a duplicate
    std::vector<Event> events;
};

enum class StoreOutcome { Stored, Duplicate, Failed };

class EventStore {
public:
    virtual ~EventStore() = default;

    // "postgresql://..." or "postgres://..." opens PostgreSQL, anything else is a SQLite file path.
    static std::unique_ptr<EventStore> open(const std::string& where, std::string& error);

    // Stores every submission in one transaction; outcomes[i] tells submission i's fate.
    // False (and every outcome Failed) when the transaction itself failed.
    virtual bool storeGroup(const std::vector<const Submission*>& group, std::vector<StoreOutcome>& outcomes,
                            std::string& error) = 0;
    // True when the store answers a trivial query (for the health check).
    virtual bool ping(std::string& error) = 0;
    // Rows in the events table, -1 on failure.
    virtual std::int64_t count() = 0;
    // "sqlite" or "postgresql".
    virtual const char* kind() const = 0;
};
