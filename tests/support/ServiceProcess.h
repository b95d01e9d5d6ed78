// A server program as a child process on loopback: started with the arguments
// given (which ask for "--port 0"), it prints "listening on 127.0.0.1:PORT" as
// its first line, and that line gives the port. Stopped at the end with SIGTERM,
// and SIGKILL if it is still there 10 s later. Header only, so that the event
// service's tests and bench_events (which links no test support) share it.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace tptest {

class ServiceProcess {
public:
    // port() stays 0 when the program printed no such line within 20 s.
    ServiceProcess(const std::string& program, std::vector<std::string> args) {
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        if (pid_ > 0) readPort(out[0]);
        close(out[0]);
    }
    ~ServiceProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGTERM);
            waitFor(10);
            if (!exited_) kill(pid_, SIGKILL), waitFor(5);
        }
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Waits (bounded) for the child to end; true, and its status in status(), when it did.
    bool waitFor(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (pid_ > 0 && !exited_ && std::chrono::steady_clock::now() < end) {
            if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
            else std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return exited_;
    }

    int port() const { return port_; }
    int status() const { return status_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void readPort(int fd) {
        std::string line;
        pollfd wait{fd, POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&wait, 1, 20000) > 0) {
            char buffer[128];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<size_t>(n));
        }
        const auto colon = line.rfind(':');
        if (line.rfind("listening on 127.0.0.1:", 0) == 0 && colon != std::string::npos)
            port_ = std::atoi(line.c_str() + colon + 1);
    }

    pid_t pid_ = -1;
    int port_ = 0;
    int status_ = 0;
    bool exited_ = false;
};

}  // namespace tptest
