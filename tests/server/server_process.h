#pragma once
// Starts a real bubbles-server (or redis-server) on a loopback port for one test and stops it afterwards.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A child process whose standard output and error are read line by line on a thread.
class ChildProcess {
  public:
    explicit ChildProcess(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        _pid = fork();
        if (_pid == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        _fd = fds[0];
        _reader = std::thread([this] { ReadLines(); });
    }
    ~ChildProcess() {
        Stop();
        if (_reader.joinable()) _reader.join();
        if (_fd >= 0) close(_fd);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Sends SIGTERM and waits (SIGKILL after 5 s); the exit status, or -1 when it was killed.
    int Stop() {
        if (_pid <= 0 || _exited) return _status;
        kill(_pid, SIGTERM);
        for (int i = 0; i < 500; ++i) {
            if (Reap()) return _status;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(_pid, SIGKILL);
        int st = 0;
        waitpid(_pid, &st, 0);
        _exited = true;
        _status = -1;
        return _status;
    }

    // Kills at once (SIGKILL, as a crash or a pulled plug would end it) and waits.
    void Kill() {
        if (_pid <= 0 || _exited) return;
        kill(_pid, SIGKILL);
        int st = 0;
        waitpid(_pid, &st, 0);
        _exited = true;
        _status = -1;
    }

    // Waits for a line containing `text`; returns it.
    std::optional<std::string> WaitForLine(const std::string& text, std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < end) {
            {
                std::lock_guard lock(_mutex);
                for (const auto& l : _lines) {
                    if (l.find(text) != std::string::npos) return l;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::nullopt;
    }
    std::vector<std::string> Lines() {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    bool Running() { return _pid > 0 && !Reap(); }
    pid_t pid() const { return _pid; }
    // Waits for the process to end by itself; its exit status, or -1 when it was still running (then it
    // is stopped) or was killed.
    int WaitForExit(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (Running() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return Stop();
    }

  private:
    bool Reap() {
        if (_exited) return true;
        int st = 0;
        if (waitpid(_pid, &st, WNOHANG) == _pid) {
            _exited = true;
            _status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            return true;
        }
        return false;
    }
    void ReadLines() {
        std::string pending;
        char buf[4096];
        for (;;) {
            const ssize_t n = read(_fd, buf, sizeof buf);
            if (n <= 0) break;
            pending.append(buf, static_cast<std::size_t>(n));
            std::size_t nl;
            while ((nl = pending.find('\n')) != std::string::npos) {
                std::lock_guard lock(_mutex);
                _lines.push_back(pending.substr(0, nl));
                pending.erase(0, nl + 1);
            }
        }
    }

    pid_t _pid = -1;
    int _fd = -1;
    bool _exited = false;
    int _status = -1;
    std::thread _reader;
    std::mutex _mutex;
    std::vector<std::string> _lines;
};

// A loopback port nobody listens on right now at that address (for programs that cannot pick their own).
inline int FreeLoopbackPort(const char* host = "127.0.0.1") {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    inet_pton(AF_INET, host, &addr.sin_addr);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// bubbles-server on an ephemeral loopback port.
class RoomServerProcess {
  public:
    explicit RoomServerProcess(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {BUBBLES_SERVER_EXE, "--bind", "127.0.0.1", "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        // A test stops its server when it is done with it: no drain unless the test asks for one.
        if (std::find(extra.begin(), extra.end(), "--drain-sec") == extra.end())
            args.insert(args.end(), {"--drain-sec", "0"});
        // Accounts go to a throw-away file, never the user's own.
        if (std::find(extra.begin(), extra.end(), "--accounts-db") == extra.end()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "bubbles-server-XXXXXX").string();
            if (mkdtemp(pattern.data())) {
                _dataDir = pattern;
                args.insert(args.end(), {"--accounts-db", _dataDir + "/accounts.db"});
            }
        }
        _process.emplace(std::move(args));
        if (auto line = _process->WaitForLine("listening on 127.0.0.1:", std::chrono::seconds(10))) {
            _port = std::atoi(line->c_str() + line->rfind(':') + 1);
        }
    }
    ~RoomServerProcess() {
        _process.reset();
        if (!_dataDir.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(_dataDir, ec);
        }
    }
    RoomServerProcess(const RoomServerProcess&) = delete;
    RoomServerProcess& operator=(const RoomServerProcess&) = delete;
    int port() const { return _port; }
    ChildProcess& process() { return *_process; }

  private:
    std::optional<ChildProcess> _process;
    int _port = 0;
    std::string _dataDir;
};

inline bool RedisInstalled() { return std::filesystem::exists("/usr/bin/redis-server"); }

// redis-server on a free loopback port, keeping nothing on disk.
class RedisProcess {
  public:
    RedisProcess() : _host(OwnLoopbackHost()) {
        for (int attempt = 0; attempt < 5 && !_ready; ++attempt) {
            _port = FreeLoopbackPort(_host.c_str());
            Launch();
        }
    }
    bool ready() const { return _ready; }
    const std::string& host() const { return _host; }
    int port() const { return _port; }
    // "host:port", as bubbles-server's --redis takes it.
    std::string address() const { return _host + ":" + std::to_string(_port); }
    pid_t pid() const { return _process ? _process->pid() : 0; }
    // Stops it (SIGTERM); everything it held is gone.
    void Stop() {
        _process.reset();
        _ready = false;
    }
    // Starts an empty one again on the same address; false when it did not come up.
    bool Restart() {
        Stop();
        for (int attempt = 0; attempt < 5 && !_ready; ++attempt) Launch();
        return _ready;
    }

  private:
    void Launch() {
        _process.emplace(std::vector<std::string>{"/usr/bin/redis-server", "--port", std::to_string(_port),
                                                  "--bind", _host, "--save", "", "--appendonly", "no",
                                                  "--dir", "/tmp"});
        _ready = _process->WaitForLine("Ready to accept connections", std::chrono::seconds(5)).has_value();
        if (!_ready) _process.reset();
    }

  private:
    // A loopback address of this test process alone. Tests run side by side, and one that restarts its
    // Redis leaves the port free meanwhile: another test's Redis on that port would take its nodes in.
    static std::string OwnLoopbackHost() {
        const unsigned pid = static_cast<unsigned>(getpid());
        return "127." + std::to_string(2 + pid / (250 * 250) % 250) + "." +
               std::to_string(1 + pid / 250 % 250) + "." + std::to_string(1 + pid % 250);
    }

    std::string _host;
    std::optional<ChildProcess> _process;
    int _port = 0;
    bool _ready = false;
};

}  // namespace testing_support
