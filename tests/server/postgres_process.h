/*
 * Finds an installed PostgreSQL, sets up a cluster in a temporary folder and runs it for as long
 * as the PostgresProcess object lives. The constructor does all the work and does not report
 * failure by itself: a caller checks ready() and reads error() before using the object. After
 * that, CreateDatabase() hands out a new database per call, so tests can share one server without
 * sharing data.
 */
#pragma once
// A throw-away PostgreSQL cluster on a loopback port for the account tests: made with initdb in a
// temporary folder, run as an unprivileged user (initdb refuses root), removed afterwards.
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <pqxx/pqxx>
#include <string>

#include "server_process.h"

namespace testing_support {

// Tries the newest version first and takes the first folder that holds initdb. The result is empty
// when none does.
inline std::string PostgresBinDir() {
    for (const char* v : {"17", "16", "15", "14", "13"}) {
        const std::string dir = std::string("/usr/lib/postgresql/") + v + "/bin";
        if (std::filesystem::exists(dir + "/initdb")) return dir;
    }
    return {};
}

inline bool PostgresInstalled() { return !PostgresBinDir().empty(); }

class PostgresProcess {
  public:
    PostgresProcess() {
        const std::string bin = PostgresBinDir();
        // mkdtemp overwrites the X characters in place, so it needs a writable string, which holds
        // the real path afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "bubbles-pg-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            Fail("mkdtemp failed");
            return;
        }
        dir_ = pattern;
        std::vector<std::string> prefix;
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            // mkdtemp makes the folder accessible to its owner alone, so it has to be handed to
            // the user that initdb and postgres will run as.
            if (!nobody || chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                Fail("no user nobody");
                return;
            }
            prefix = {"/usr/sbin/runuser", "-u", "nobody", "--"};
        }
        auto command = [&](std::vector<std::string> args) {
            args.insert(args.begin(), prefix.begin(), prefix.end());
            return args;
        };
        {
            ChildProcess init(command({bin + "/initdb", "-D", dir_ + "/data", "-A", "trust", "-U", "bubbles",
                                       "--no-sync", "-E", "UTF8"}));
            // Waits at most 30 seconds, 3000 rounds of 10 ms. A non-zero result from Stop() counts
            // as failure.
            for (int i = 0; i < 3000 && init.Running(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (init.Stop() != 0) {
                Fail("initdb failed");
                return;
            }
        }
        // A port that was free when picked can be taken before postgres binds it, so each of the
        // three attempts picks a new one.
        for (int attempt = 0; attempt < 3 && !ready_; ++attempt) {
            port_ = FreeLoopbackPort();
            // The Unix socket goes into our own folder rather than the system's. Syncing to disk
            // is off because the data need not survive a crash.
            server_.emplace(command({bin + "/postgres", "-D", dir_ + "/data", "-p", std::to_string(port_),
                                     "-k", dir_, "-c", "listen_addresses=127.0.0.1", "-c", "fsync=off"}));
            ready_ =
                server_->WaitForLine("ready to accept connections", std::chrono::seconds(15)).has_value();
            if (!ready_) server_.reset();
        }
        if (!ready_) Fail("postgres did not start");
    }
    ~PostgresProcess() {
        // The server is dropped before its data folder is deleted; left to member destruction, it
        // would go only after this body. The error_code overload keeps a failed removal from
        // throwing out of the destructor.
        server_.reset();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    PostgresProcess(const PostgresProcess&) = delete;
    PostgresProcess& operator=(const PostgresProcess&) = delete;

    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }
    std::string Address(const std::string& database) const {
        return "postgresql://bubbles@127.0.0.1:" + std::to_string(port_) + "/" + database;
    }
    // A fresh empty database; its address, or empty on failure.
    std::string CreateDatabase() {
        const std::string name = "t" + std::to_string(++databases_);
        try {
            pqxx::connection c(Address("postgres"));
            // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence the
            // nontransaction.
            pqxx::nontransaction n(c);
            n.exec("CREATE DATABASE " + name);  // the name is ours, never outside input
        } catch (const std::exception& e) {
            error_ = e.what();
            return {};
        }
        return Address(name);
    }

  private:
    void Fail(const std::string& why) { error_ = why; }

    std::string dir_;
    std::optional<ChildProcess> server_;
    int port_ = 0;
    int databases_ = 0;
    bool ready_ = false;
    std::string error_;
};

}  // namespace testing_support
