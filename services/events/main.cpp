// tumbleplum_events: receives the game's event batches and stores them in SQLite
// (a file, the default) or PostgreSQL (--db postgresql://...).
//   tumbleplum_events [--host 127.0.0.1] [--port 8080] [--db events.db | --db postgresql://...] [--exit-after SECONDS]
// Prints "listening on HOST:PORT" once it takes requests (--port 0 picks a free port).
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

#include "services/events/EventService.h"
#include "services/events/EventStore.h"

namespace {

struct Options {
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string db = "events.db";
    double exitAfter = 0;  // 0 = serve until a signal
};

bool readOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (i + 1 >= argc) return false;
        std::string value = argv[++i];
        char* end = nullptr;
        if (name == "--host") {
            options.host = value;
        } else if (name == "--db") {
            options.db = value;
        } else if (name == "--port") {
            long port = std::strtol(value.c_str(), &end, 10);
            if (*end || port < 0 || port > 65535) return false;
            options.port = static_cast<int>(port);
        } else if (name == "--exit-after") {
            options.exitAfter = std::strtod(value.c_str(), &end);
            if (*end || options.exitAfter < 0) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Waits for SIGINT/SIGTERM (blocked in every thread) or the exit-after time, then stops the service.
void watchForStop(EventService& service, double exitAfter) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    if (exitAfter > 0) {
        timespec wait{static_cast<time_t>(exitAfter), static_cast<long>((exitAfter - static_cast<time_t>(exitAfter)) * 1e9)};
        sigtimedwait(&signals, nullptr, &wait);
    } else {
        int received = 0;
        sigwait(&signals, &received);
    }
    service.stop();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!readOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: tumbleplum_events [--host H] [--port N] [--db FILE] [--exit-after SECONDS]\n");
        return 2;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A thousand connections need a thousand descriptors; the usual soft limit is 1,024 in all.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    std::string error;
    std::unique_ptr<EventStore> store = EventStore::open(options.db, error);
    if (!store) {
        // A PostgreSQL URI may carry a password: name only the kind of store.
        std::fprintf(stderr, "tumbleplum_events: cannot open the %s store: %s\n",
                     options.db.rfind("postgres", 0) == 0 ? "PostgreSQL" : options.db.c_str(), error.c_str());
        return 1;
    }
    EventService service(*store);
    int port = service.bind(options.host, options.port);
    if (port < 0) {
        std::fprintf(stderr, "tumbleplum_events: cannot listen on %s:%d\n", options.host.c_str(), options.port);
        return 1;
    }
    std::printf("listening on %s:%d\n", options.host.c_str(), port);
    std::fflush(stdout);
    std::thread watcher(watchForStop, std::ref(service), options.exitAfter);
    service.run();
    // run() may also end on its own (socket failure): wake the watcher so it can finish.
    kill(getpid(), SIGTERM);
    watcher.join();
    return 0;
}
