// PostgresEventStore. Every value goes as a parameter, never spliced into SQL.
// A lost connection is re-opened before the next group; the group that met it
// fails (500), and the game sends it again under the same batch id.
#include "services/events/PostgresEventStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <ctime>

namespace {

// Rows per INSERT: five parameters each, well under the protocol's 65535.
constexpr std::size_t kRowsPerInsert = 1000;

// A null result, which libpq returns when it cannot build one, reads as a fatal error here, so
// callers need no null check.
bool succeeded(PGresult* result) {
    ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Gives the message of the latest failed call on the connection, so it is fetched before another
// statement runs; libpq ends it with a newline, cut here.
std::string lastError(pg_conn* conn) {
    std::string text = conn ? PQerrorMessage(conn) : "not connected";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

PostgresEventStore::~PostgresEventStore() {
    if (conn_) PQfinish(conn_);
}

// Several statements in one string run as a single implicit transaction, so the schema text in
// open creates both tables or neither.
bool PostgresEventStore::exec(const char* sql, std::string& error) {
    PGresult* result = PQexec(conn_, sql);
    bool ok = succeeded(result);
    if (!ok) error = lastError(conn_);
    PQclear(result);
    return ok;
}

bool PostgresEventStore::open(const std::string& uri, std::string& error) {
    // libpq hands back an object even when connecting fails; it stays in conn_ for the error text
    // and for PQfinish in the destructor.
    conn_ = PQconnectdb(uri.c_str());
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        error = lastError(conn_);
        return false;
    }
    std::string ignored;
    // Keeps the server from sending a notice for each table that already exists; no later step
    // needs it, so an error is dropped.
    exec("SET client_min_messages TO warning", ignored);
    const char* schema =
        "CREATE TABLE IF NOT EXISTS events ("
        " id BIGSERIAL PRIMARY KEY,"
        " device TEXT NOT NULL,"
        " type TEXT NOT NULL,"
        " value TEXT NOT NULL,"
        " time BIGINT NOT NULL,"
        " received BIGINT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS batches ("
        " device TEXT NOT NULL,"
        " batch_id TEXT NOT NULL,"
        " received BIGINT NOT NULL,"
        " PRIMARY KEY (device, batch_id));";
    // Processes started together race to create the tables; the loser finds them made on its retry.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (exec(schema, error)) return true;
    }
    return false;
}

bool PostgresEventStore::connected(std::string& error) {
    if (!conn_) {
        error = "store is not open";
        return false;
    }
    // PQstatus gives the last known state without asking the server, so a drop shows only after a
    // call has failed; PQreset then reconnects with the same parameters.
    if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_);
    if (PQstatus(conn_) == CONNECTION_OK) return true;
    error = lastError(conn_);
    return false;
}

// Writes the batch row first, then the events, inside the savepoint of storeGroup. If an events
// insert fails, the rollback removes the batch row too, so a resend is not mistaken for a
// duplicate.
StoreOutcome PostgresEventStore::storeOne(const Submission& submission, std::int64_t received, std::string& error) {
    const std::string receivedText = std::to_string(received);
    if (!submission.batchId.empty()) {
        const char* values[] = {submission.device.c_str(), submission.batchId.c_str(), receivedText.c_str()};
        PGresult* result = PQexecParams(conn_,
                                        "INSERT INTO batches (device, batch_id, received) VALUES ($1, $2, $3) "
                                        "ON CONFLICT DO NOTHING",
                                        3, nullptr, values, nullptr, nullptr, 0);
        bool ok = succeeded(result);
        // A conflict is no error: the insert succeeds with "0" rows. That text belongs to result,
        // so it is compared before PQclear.
        bool duplicate = ok && std::string(PQcmdTuples(result)) == "0";
        if (!ok) error = lastError(conn_);
        PQclear(result);
        if (!ok) return StoreOutcome::Failed;
        if (duplicate) return StoreOutcome::Duplicate;
    }
    const std::vector<Event>& events = submission.events;
    // 2500 events go out as inserts of 1000, 1000 and 500 rows; an empty list sends none and still
    // counts as Stored.
    for (std::size_t first = 0; first < events.size(); first += kRowsPerInsert) {
        std::size_t rows = std::min(kRowsPerInsert, events.size() - first);
        std::string sql = "INSERT INTO events (device, type, value, time, received) VALUES ";
        std::vector<std::string> times;
        // values keeps pointers into these strings, and a growing vector would move them;
        // reserving up front keeps each c_str() valid until the insert is sent.
        times.reserve(rows);
        std::vector<const char*> values;
        values.reserve(rows * 5);
        for (std::size_t r = 0; r < rows; ++r) {
            const Event& event = events[first + r];
            times.push_back(std::to_string(event.time));
            // Parameters are numbered from 1 across the statement: row 0 takes $1 to $5, row 1
            // takes $6 to $10, in the order values is filled.
            std::size_t p = r * 5;
            sql += (r ? ",(" : "(") + std::string("$") + std::to_string(p + 1) + ",$" + std::to_string(p + 2) +
                   ",$" + std::to_string(p + 3) + ",$" + std::to_string(p + 4) + ",$" + std::to_string(p + 5) + ")";
            values.insert(values.end(), {submission.device.c_str(), event.type.c_str(), event.value.c_str(),
                                         times.back().c_str(), receivedText.c_str()});
        }
        PGresult* result = PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                        nullptr, nullptr, 0);
        bool ok = succeeded(result);
        if (!ok) error = lastError(conn_);
        PQclear(result);
        if (!ok) return StoreOutcome::Failed;
    }
    return StoreOutcome::Stored;
}

// True means that the commit went through: single submissions may still be Failed, with error
// holding the reason of the last one.
bool PostgresEventStore::storeGroup(const std::vector<const Submission*>& group, std::vector<StoreOutcome>& outcomes,
                                    std::string& error) {
    outcomes.assign(group.size(), StoreOutcome::Failed);
    if (!connected(error) || !exec("BEGIN", error)) return false;
    const std::int64_t received = std::time(nullptr);
    std::string ignored;
    for (std::size_t i = 0; i < group.size(); ++i) {
        exec("SAVEPOINT submission", ignored);
        outcomes[i] = storeOne(*group[i], received, error);
        // After a failed statement PostgreSQL refuses further ones until a rollback; going back to
        // the savepoint revives the transaction and keeps the earlier submissions.
        exec(outcomes[i] == StoreOutcome::Failed ? "ROLLBACK TO SAVEPOINT submission" : "RELEASE SAVEPOINT submission",
             ignored);
    }
    if (exec("COMMIT", error)) return true;
    exec("ROLLBACK", ignored);
    // Without a confirmed commit the outcomes noted on the way no longer hold: Stored, Duplicate,
    // Stored becomes Failed three times.
    outcomes.assign(group.size(), StoreOutcome::Failed);
    return false;
}

bool PostgresEventStore::ping(std::string& error) { return connected(error) && exec("SELECT 1", error); }

std::int64_t PostgresEventStore::count() {
    std::string error;
    if (!connected(error)) return -1;
    PGresult* result = PQexec(conn_, "SELECT COUNT(*) FROM events");
    std::int64_t rows = succeeded(result) && PQntuples(result) == 1 ? std::stoll(PQgetvalue(result, 0, 0)) : -1;
    PQclear(result);
    return rows;
}
