/*
 * Picks the store from the start of `where` and hands it over only once its own open has
 * succeeded; otherwise the caller gets null, with error as that open left it.
 */
#include "services/events/EventStore.h"

#include "services/events/PostgresEventStore.h"
#include "services/events/SqliteEventStore.h"

std::unique_ptr<EventStore> EventStore::open(const std::string& where, std::string& error) {
    if (where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0) {
        auto store = std::make_unique<PostgresEventStore>();
        if (!store->open(where, error)) return nullptr;
        return store;
    }
    auto store = std::make_unique<SqliteEventStore>();
    if (!store->open(where, error)) return nullptr;
    return store;
}
