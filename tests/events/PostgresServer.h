// A throw-away PostgreSQL server for tests: initdb into a temporary folder, a free
// port on 127.0.0.1, run as the unprivileged user "nobody" when the test runs as
// root (PostgreSQL refuses to run as root, and CI runs as root), stopped and
// removed at the end. Uses Debian's postgresql package (/usr/lib/postgresql/N/bin).
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/LoopbackServer.h"
#include "support/RunProgram.h"

namespace eventstest {

class PostgresServer {
public:
    PostgresServer() {
        bin_ = findBin();
        if (bin_.empty()) {
            error_ = "no /usr/lib/postgresql/*/bin/initdb (Debian's postgresql package)";
            return;
        }
        dir_ = makeTempFolder("pg");
        if (geteuid() == 0 && chown(dir_.c_str(), kNobody, kNobody) != 0) {
            error_ = "cannot hand " + dir_ + " to nobody";
            return;
        }
        if (run({bin_ + "/initdb", "-D", dir_ + "/data", "-U", "tumbleplum", "-A", "trust", "-E", "UTF8",
                 "--locale=C", "--no-sync", "--no-instructions"}) != 0) {
            error_ = "initdb failed";
            return;
        }
        port_ = tptest::closedPort();
        pid_ = spawn({bin_ + "/postgres", "-D", dir_ + "/data", "-p", std::to_string(port_), "-k", dir_, "-c",
                      "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "max_connections=200"});
        // Bounded: the server takes well under a second to accept connections on an idle machine.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            PGconn* conn = PQconnectdb(uri().c_str());
            bool up = PQstatus(conn) == CONNECTION_OK;
            PQfinish(conn);
            if (up) {
                ready_ = true;
                return;
            }
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                error_ = "postgres exited at start";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        error_ = "postgres did not accept connections within 60 s";
    }
    ~PostgresServer() {
        if (pid_ > 0) {
            kill(pid_, SIGINT);  // fast shutdown
            auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (waitpid(pid_, nullptr, WNOHANG) != pid_) {
                if (std::chrono::steady_clock::now() > end) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, nullptr, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }
    std::string uri() const { return "postgresql://tumbleplum@127.0.0.1:" + std::to_string(port_) + "/postgres"; }

private:
    static constexpr uid_t kNobody = 65534;

    static std::string findBin() {
        std::string best;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
            std::string bin = entry.path().string() + "/bin";
            if (std::filesystem::exists(bin + "/initdb") && bin > best) best = bin;
        }
        return best;
    }

    // Forks and execs args, as nobody when running as root; standard output and errors go to the null device.
    // Everything the child needs is made before the fork: other threads may hold the allocator's lock.
    static pid_t spawn(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const bool root = geteuid() == 0;
        pid_t pid = fork();
        if (pid != 0) return pid;
        if (root && (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(126);
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    static int run(std::vector<std::string> args) {
        pid_t pid = spawn(std::move(args));
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string bin_;
    std::string dir_;
    std::string error_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool ready_ = false;
};

}  // namespace eventstest
