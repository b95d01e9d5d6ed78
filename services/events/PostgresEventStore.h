// PostgresEventStore: the events in a PostgreSQL database, through libpq, so
// that several service processes share one database and hold no state of their
// own. Same tables as the SQLite store; the primary key of `batches` is the
// unique index that stores a batch once whichever process receives it again.
#pragma once

#include "services/events/EventStore.h"

struct pg_conn;

class PostgresEventStore : public EventStore {
public:
    PostgresEventStore() = default;
    ~PostgresEventStore() override;
    PostgresEventStore(const PostgresEventStore&) = delete;
    PostgresEventStore& operator=(const PostgresEventStore&) = delete;

    // `uri` is a libpq connection URI ("postgresql://user@host:port/db"); creates the tables.
    bool open(const std::string& uri, std::string& error);

    bool storeGroup(const std::vector<const Submission*>& group, std::vector<StoreOutcome>& outcomes,
                    std::string& error) override;
    bool ping(std::string& error) override;
    std::int64_t count() override;
    const char* kind() const override { return "postgresql"; }

private:
    bool exec(const char* sql, std::string& error);
    bool connected(std::string& error);
    StoreOutcome storeOne(const Submission& submission, std::int64_t received, std::string& error);

    pg_conn* conn_ = nullptr;
};
