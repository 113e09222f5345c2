// bubbles-server: the realtime room service of Bubbles. One process, many rooms; see PROTOCOL.md.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "accounts/account_worker.h"
#include "accounts/postgres_account_store.h"
#include "accounts/postgres_score_store.h"
#include "accounts/score_service.h"
#include "accounts/sqlite_account_store.h"
#include "accounts/sqlite_score_store.h"
#include "devidp/dev_identity_provider.h"
#include "room_server.h"
#include "tls_context.h"
#include "web/web_files.h"
#include "web/web_worker.h"

namespace {

const char* kUsage = R"(Usage: bubbles-server [options]
  --port N              TCP port to listen on (default 7350; 0 picks a free one)
  --bind ADDRESS        address or host name to listen on (default 127.0.0.1, loopback only)
  --public-host HOST    address other nodes send clients to (default: the bind address)
  --name NAME           this node's name in logs and in Redis (default: HOST:PORT)
  --rooms FILE          room types and their allowed remote calls (default: the installed rooms.json)
  --redis HOST:PORT     share rooms with other nodes through Redis (default: off)
  --max-connections N   WebSocket connections beyond this are refused (default 16000)
  --max-sockets N       connections of any kind (plain HTTP, TLS, half-sent, WebSocket) beyond this get
                        503 or a close (default: --max-connections + 1024; never more than the open-file
                        limit, raised to its hard limit at start, less 64)
  --max-rooms N         rooms beyond this are refused (default 8000)
  --connections-per-client N
                        WebSocket connections from one client address (an IPv6 one by its /64); more
                        are refused (default 64; 0: no bound)
  --rooms-per-client N  open rooms made from one client address; more are refused (default 16; 0: none)
  --quiet-room-sec SEC  join random prefers rooms where a member has sent something this recently
                        (default 30)
  --rate N              messages per second per connection (default 40)
  --burst N             messages a connection may send at once (default 80)
  --idle-timeout SEC    drop a connection silent this long (default 20)
  --hello-timeout SEC   drop a connection that has not greeted in this long (default 10)
  --header-timeout SEC  drop a connection whose HTTP request head has not arrived in this long (default 5)
  --exit-when-idle SEC  exit after this long without connections (default: never)
  --accounts-db FILE    the account service's SQLite file (default: bubbles/accounts.db in the user's
                        data folder), or postgresql://USER@HOST:PORT/DB for accounts shared by servers
  --no-accounts         serve rooms only; plain HTTP requests get 404
  --account-queue N     sign-ups and sign-ins waiting for a password hash beyond this get 503 (default 64)
  --account-per-client N
                        sign-ups and sign-ins one client address may have waiting or running at once;
                        more get 503 (default 4)
  --signups-per-client N
                        sign-ups one client address may try in 10 minutes; more get 429 (default 10)
  --signups-per-address N
                        sign-ups of one e-mail address in 10 minutes; more get 429 (default 3)
  --verifier FILE       the replay verifier score submissions are played again with (default: bubbles-verify
                        beside this program or in the folder above it)
  --verify-threads N    replays verified at once, each in a sandboxed process of its own (default 2)
  --verify-queue N      score submissions waiting for the verifier beyond this get 503 (default 32)
  --verify-cpu-sec N    CPU seconds one verification may take (default 10)
  --verify-memory-mib N address space one verification may take, in MiB (default 1024)
  --scores-per-minute N score submissions one account may make in a minute; more get 429 (default 10)
  --idp-config FILE     identity providers trusted for Google and Facebook sign-in (JSON, see ACCOUNTS.md)
  --dev-idp             also serve a development OpenID provider under /dev-idp and trust it for both
                        (loopback addresses only)
  --tls-cert FILE       PEM certificate chain: every connection on the port speaks TLS 1.2 or newer
  --tls-key FILE        the certificate's PEM private key (both or neither)
  --web DIR             also serve the browser build in DIR under /play/ (and send / there)
  --quiet               log only refusals, violations and start/stop
  --help                this text
)";

// $XDG_DATA_HOME/bubbles/accounts.db, else ~/.local/share/bubbles/accounts.db, else ./accounts.db.
std::string DefaultAccountsDb() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return (std::filesystem::path(xdg) / "bubbles" / "accounts.db").string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (std::filesystem::path(home) / ".local" / "share" / "bubbles" / "accounts.db").string();
    }
    return "accounts.db";
}

// A reason the server cannot start: one line on standard error with the node's name, exit code 2.
int Fatal(const std::string& node, const std::string& text) {
    std::cerr << "bubbles-server[" << node << "]: " << text << "\n";
    return 2;
}

bool ParseInt(const std::string& text, long min, long max, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerOptions o;
    o.roomTypesPath = BUBBLES_SERVER_ROOMS;
    std::string name;
    std::string accountsDb;
    bool accountsDbGiven = false;
    bool accountsOn = true;
    std::string idpConfig;
    bool devIdpOn = false;
    std::string tlsCert;
    std::string tlsKey;
    std::string webDir;
    server::accounts::AccountWorkerOptions workerOptions;
    server::accounts::AccountOptions accountOptions;
    server::accounts::ScoreOptions scoreOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::cerr << "bubbles-server: " << arg << " needs a value\n";
                std::exit(2);
            }
            out = argv[++i];
        };
        auto number = [&](long min, long max) {
            std::string text;
            value(text);
            long v = 0;
            if (!ParseInt(text, min, max, v)) {
                std::cerr << "bubbles-server: bad value for " << arg << ": " << text << "\n";
                std::exit(2);
            }
            return v;
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (arg == "--port") {
            o.port = static_cast<std::uint16_t>(number(0, 65535));
        } else if (arg == "--bind") {
            value(o.bind);
        } else if (arg == "--public-host") {
            value(o.publicHost);
        } else if (arg == "--name") {
            value(name);
        } else if (arg == "--rooms") {
            value(o.roomTypesPath);
        } else if (arg == "--redis") {
            value(o.redis);
        } else if (arg == "--max-connections") {
            o.maxConnections = static_cast<int>(number(1, 1000000));
        } else if (arg == "--max-sockets") {
            o.maxSockets = static_cast<int>(number(1, 10000000));
        } else if (arg == "--max-rooms") {
            o.maxRooms = static_cast<int>(number(1, 1000000));
        } else if (arg == "--connections-per-client") {
            o.connectionsPerClient = static_cast<int>(number(0, 1000000));
        } else if (arg == "--rooms-per-client") {
            o.roomsPerClient = static_cast<int>(number(0, 1000000));
        } else if (arg == "--quiet-room-sec") {
            o.quietRoomSec = static_cast<int>(number(1, 3600));
        } else if (arg == "--rate") {
            o.messagesPerSecond = static_cast<double>(number(1, 100000));
        } else if (arg == "--burst") {
            o.messageBurst = static_cast<double>(number(1, 100000));
        } else if (arg == "--idle-timeout") {
            o.idleTimeoutSec = static_cast<int>(number(1, 3600));
        } else if (arg == "--hello-timeout") {
            o.helloTimeoutSec = static_cast<int>(number(1, 3600));
        } else if (arg == "--header-timeout") {
            o.headerTimeoutSec = static_cast<int>(number(1, 3600));
        } else if (arg == "--exit-when-idle") {
            o.exitWhenIdleSec = static_cast<int>(number(1, 86400));
        } else if (arg == "--accounts-db") {
            value(accountsDb);
            accountsDbGiven = true;
        } else if (arg == "--account-queue") {
            workerOptions.hashing.waiting = static_cast<std::size_t>(number(1, 100000));
        } else if (arg == "--account-per-client") {
            workerOptions.hashing.perClient = static_cast<int>(number(1, 100000));
        } else if (arg == "--signups-per-client") {
            accountOptions.signupsPerClient = static_cast<int>(number(1, 1000000));
        } else if (arg == "--signups-per-address") {
            accountOptions.signupsPerAddress = static_cast<int>(number(1, 1000000));
        } else if (arg == "--verifier") {
            value(scoreOptions.verifier.program);
        } else if (arg == "--verify-threads") {
            workerOptions.verify.threads = static_cast<int>(number(1, 256));
        } else if (arg == "--verify-queue") {
            workerOptions.verify.waiting = static_cast<std::size_t>(number(1, 100000));
        } else if (arg == "--verify-cpu-sec") {
            scoreOptions.verifier.limits.cpuSec = static_cast<int>(number(1, 3600));
        } else if (arg == "--verify-memory-mib") {
            scoreOptions.verifier.limits.memoryBytes = static_cast<std::size_t>(number(16, 1 << 20)) << 20;
        } else if (arg == "--scores-per-minute") {
            scoreOptions.submissionsPerMinute = static_cast<int>(number(1, 100000));
        } else if (arg == "--no-accounts") {
            accountsOn = false;
        } else if (arg == "--idp-config") {
            value(idpConfig);
        } else if (arg == "--dev-idp") {
            devIdpOn = true;
        } else if (arg == "--tls-cert") {
            value(tlsCert);
        } else if (arg == "--tls-key") {
            value(tlsKey);
        } else if (arg == "--web") {
            value(webDir);
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else {
            std::cerr << "bubbles-server: unknown option " << arg << " (try --help)\n";
            return 2;
        }
    }

    // Until the port is bound, a node without a name of its own goes by the address and port it asked for.
    const std::string node =
        !name.empty() ? name : (o.publicHost.empty() ? o.bind : o.publicHost) + ":" + std::to_string(o.port);
    if (accountsDbGiven && accountsDb.empty()) {
        return Fatal(node, "--accounts-db needs a file or a postgresql:// address (or --no-accounts)");
    }

    // Never a plain-text port when TLS was asked for.
    if (tlsCert.empty() != tlsKey.empty()) {
        return Fatal(node, "--tls-cert and --tls-key go together");
    }
    std::unique_ptr<boost::asio::ssl::context> tls;
    if (!tlsCert.empty()) {
        std::string tlsError;
        tls = server::LoadServerTls(tlsCert, tlsKey, tlsError);
        if (!tls) {
            return Fatal(node, tlsError);
        }
    }

    server::RoomServer* logTo = nullptr;  // set once the server exists; requests come only after that
    std::unique_ptr<server::web::WebFiles> webFiles;
    if (!webDir.empty()) {
        std::string webError;
        webFiles = server::web::WebFiles::Open(
            webDir,
            [&logTo](const std::string& line) {
                if (logTo) logTo->LogLine(line);
            },
            webError);
        if (!webFiles) return Fatal(node, "--web: " + webError);
    }

    // An installed server keeps its room types beside the program.
    if (o.roomTypesPath == BUBBLES_SERVER_ROOMS && !std::filesystem::exists(o.roomTypesPath)) {
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) o.roomTypesPath = (self.parent_path() / "rooms.json").string();
    }
    server::RoomTypes types;
    std::string error;
    if (!server::LoadRoomTypes(o.roomTypesPath, types, error)) {
        return Fatal(node, error);
    }
    if (o.publicHost.empty()) o.publicHost = o.bind;
    o.nodeName = name;  // empty: HOST:PORT once the port is bound

    // Its test user signs in without a password: never where another machine could reach it.
    if (devIdpOn && !server::devidp::DevIdentityProvider::IsLoopbackAddress(o.bind)) {
        return Fatal(node, "--dev-idp needs a loopback --bind address (127.0.0.1, ::1), not " + o.bind);
    }
    auto providers = std::make_shared<server::accounts::IdentityProviders>();
    if (!idpConfig.empty() && !providers->LoadFile(idpConfig, error)) {
        return Fatal(node, "--idp-config: " + error);
    }
    std::unique_ptr<server::devidp::DevIdentityProvider> devIdp;
    if (devIdpOn) {
        devIdp = std::make_unique<server::devidp::DevIdentityProvider>();
        if (!devIdp->ready()) {
            return Fatal(node, "--dev-idp: cannot make a signing key");
        }
    }
    std::unique_ptr<server::accounts::AccountWorker> accounts;
    std::string verifierPath;
    std::shared_ptr<server::accounts::ScoreService> scores;
    if (accountsOn) {
        if (accountsDb.empty()) accountsDb = DefaultAccountsDb();
        if (!server::accounts::InitCrypto()) {
            return Fatal(node, "libsodium failed to initialise");
        }
        const bool postgres =
            accountsDb.rfind("postgresql://", 0) == 0 || accountsDb.rfind("postgres://", 0) == 0;
        std::unique_ptr<server::accounts::AccountStore> store;
        if (postgres) {
            store = server::accounts::PostgresAccountStore::Open(accountsDb, error);
        } else {
            store = server::accounts::SqliteAccountStore::Open(accountsDb, error);
        }
        if (!store) {
            return Fatal(node, "accounts: " + error);
        }
        std::unique_ptr<server::accounts::ScoreStore> scoreStore;
        if (postgres) {
            scoreStore = server::accounts::PostgresScoreStore::Open(accountsDb, error);
        } else {
            scoreStore = server::accounts::SqliteScoreStore::Open(accountsDb, error);
        }
        if (!scoreStore) {
            return Fatal(node, "scores: " + error);
        }
        if (scoreOptions.verifier.program.empty())
            scoreOptions.verifier.program = server::accounts::FindVerifier();
        // A run costs the verifier's CPU bound at most; twice that in wall-clock time leaves room for a
        // busy machine.
        scoreOptions.verifier.limits.wall = std::chrono::seconds(2 * scoreOptions.verifier.limits.cpuSec);
        scoreOptions.log = [&logTo](const std::string& line) {
            if (logTo) logTo->LogLine("scores: " + line);
        };
        verifierPath = scoreOptions.verifier.program;
        scores =
            std::make_shared<server::accounts::ScoreService>(std::move(scoreStore), std::move(scoreOptions));
        accountOptions.scores = scores;
        accountOptions.providers = providers;
        accountOptions.log = [&logTo](const std::string& line) {
            if (logTo) logTo->LogLine("accounts: " + line);
        };
        auto service =
            std::make_unique<server::accounts::AccountService>(std::move(store), std::move(accountOptions));
        accounts = std::make_unique<server::accounts::AccountWorker>(std::move(service), workerOptions);
    }

    boost::asio::io_context io(1);
    server::RoomServer srv(io, o, std::move(types));
    srv.SetAccounts(accounts.get());
    logTo = &srv;
    srv.SetTls(tls.get());
    if (!srv.Start()) return 2;
    std::unique_ptr<server::web::WebWorker> web;
    if (webFiles) {
        // Before the first request, so that none waits for a first compression.
        const auto totals = webFiles->Preload();
        srv.LogLine("web build from " + webFiles->root().string() + " at /play/: " +
                    std::to_string(totals.files) + " files, " + std::to_string(totals.bytes / 1024) +
                    " KiB (" + std::to_string(totals.gzipBytes / 1024) + " KiB with gzip)");
        web = std::make_unique<server::web::WebWorker>(
            std::make_unique<server::web::WebSite>(std::move(webFiles)));
        srv.SetWeb(web.get());
    }
    if (devIdp) {
        // The issuer names the port actually bound (also for --port 0). Set before io.run(): no request
        // has been read yet, and both are only read from then on.
        const std::string host = o.bind.find(':') != std::string::npos ? "[" + o.bind + "]" : o.bind;
        // With TLS the provider is reached over it too; the server then trusts its own certificate for
        // its checks of the provider's tokens (a self-signed one is the usual case on a developer machine).
        const std::string issuer = (tls ? "https://" : "http://") +
                                   (o.bind == "localhost" ? std::string("127.0.0.1") : host) + ":" +
                                   std::to_string(srv.port()) + server::devidp::DevIdentityProvider::kPath;
        devIdp->SetIssuer(issuer);
        providers->UseDevelopmentProvider(issuer, server::devidp::DevIdentityProvider::kClientId,
                                          tls ? tlsCert : std::string());
        srv.SetDevIdp(devIdp.get());
        srv.LogLine("development identity provider at " + issuer);
    }
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&](boost::system::error_code ec, int) {
        if (ec) return;
        srv.Shutdown();
        if (accounts) accounts->Stop();  // waiting account requests get 503 now, not after the queue
        if (scores) scores->Stop();      // and so do the verifications under way
    });
    // After Shutdown the sessions say goodbye; stop once they have, or after a second at most.
    boost::asio::steady_timer stopper(io);
    std::chrono::steady_clock::time_point stopAt{};
    std::function<void()> watch = [&] {
        stopper.expires_after(std::chrono::milliseconds(20));
        stopper.async_wait([&](boost::system::error_code ec) {
            if (ec) return;
            if (srv.stopping()) {
                const auto now = std::chrono::steady_clock::now();
                if (stopAt == std::chrono::steady_clock::time_point{}) stopAt = now + std::chrono::seconds(1);
                if (srv.connectionCount() == 0 || now >= stopAt) {
                    signals.cancel();
                    io.stop();
                    return;
                }
            }
            watch();
        });
    };
    watch();
    // A PostgreSQL address may carry a password: name only the kind of store.
    if (accounts)
        srv.LogLine(accountsDb.rfind("postgres", 0) == 0 ? "accounts in postgresql"
                                                         : "accounts in " + accountsDb);
    if (accounts) {
        srv.LogLine(verifierPath.empty() ? "no replay verifier found: score submissions get 503"
                                         : "replays verified by " + verifierPath);
    }
    if (tls) srv.LogLine("TLS on, certificate " + tlsCert);
    io.run();
    accounts.reset();  // finishes the requests under way
    web.reset();
    srv.LogLine("stopped");
    return 0;
}
