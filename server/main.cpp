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
#include <vector>

#include "accounts/account_worker.h"
#include "accounts/postgres_account_store.h"
#include "accounts/postgres_score_store.h"
#include "accounts/score_service.h"
#include "accounts/sqlite_account_store.h"
#include "accounts/sqlite_score_store.h"
#include "devidp/dev_identity_provider.h"
#include "room_server.h"
#include "server_log.h"
#include "server_metrics.h"
#include "server_options.h"
#include "tls_context.h"
#include "web/web_files.h"
#include "web/web_worker.h"

namespace {

// $XDG_DATA_HOME/bubbles/accounts.db, else ~/.local/share/bubbles/accounts.db, else ./accounts.db.
std::string DefaultAccountsDb() {
    // A variable that is set but empty counts as unset; otherwise the path would become relative
    // to the working directory.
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

// The account and score stores live in the same database: a postgresql:// address or a SQLite file.
template <class Store, class Postgres, class Sqlite>
std::unique_ptr<Store> OpenStore(bool postgres, const std::string& address, std::string& error) {
    if (postgres) return Postgres::Open(address, error);
    return Sqlite::Open(address, error);
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerSettings settings;
    settings.rooms.roomTypesPath = BUBBLES_SERVER_ROOMS;
    const auto parsed = server::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), settings);
    if (parsed.outcome == server::ParseOutcome::Help) {
        std::cout << server::UsageText();
        return 0;
    }
    if (parsed.outcome == server::ParseOutcome::Fail) {
        std::cerr << "bubbles-server: " << parsed.error << "\n";
        return 2;
    }
    auto& o = settings.rooms;
    const std::string& name = settings.name;
    std::string accountsDb = settings.accountsDb;
    const bool accountsDbGiven = settings.accountsDbGiven;
    const bool accountsOn = settings.accountsOn;
    const std::string& idpConfig = settings.idpConfig;
    const bool devIdpOn = settings.devIdp;
    const std::string& tlsCert = settings.tlsCert;
    const std::string& tlsKey = settings.tlsKey;
    const std::string& webDir = settings.webDir;
    auto& workerOptions = settings.worker;
    auto& accountOptions = settings.account;
    auto& scoreOptions = settings.scores;

    // Until the port is bound, a node without a name of its own goes by the address and port it asked for.
    const std::string node =
        !name.empty() ? name : (o.publicHost.empty() ? o.bind : o.publicHost) + ":" + std::to_string(o.port);
    auto log = std::make_shared<server::ServerLog>();
    log->SetFormat(settings.logFormat);
    log->SetNode(node);
    if (!settings.logFile.empty()) {
        std::string logError;
        if (!log->OpenFile(settings.logFile, logError)) return Fatal(node, "--log: " + logError);
    }
    auto metrics = std::make_shared<server::ServerMetrics>();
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

    std::unique_ptr<server::web::WebFiles> webFiles;
    if (!webDir.empty()) {
        std::string webError;
        webFiles = server::web::WebFiles::Open(
            webDir, [log](const std::string& line) { log->Write({.event = "web", .text = line}); }, webError);
        if (!webFiles) return Fatal(node, "--web: " + webError);
    }

    // An installed server keeps its room types in share/bubbles-server beside its bin folder, which
    // comes before the source tree's (a package built where its sources are); a copied one beside itself.
    if (o.roomTypesPath == BUBBLES_SERVER_ROOMS) {
        std::error_code ec;
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            const auto installed =
                self.parent_path().parent_path() / "share" / "bubbles-server" / "rooms.json";
            if (std::filesystem::is_regular_file(installed, ec)) {
                o.roomTypesPath = installed.string();
            } else if (!std::filesystem::exists(o.roomTypesPath, ec)) {
                o.roomTypesPath = (self.parent_path() / "rooms.json").string();
            }
        }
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
    std::string devIssuer;  // set once the port is bound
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
        namespace acc = server::accounts;
        auto store = OpenStore<acc::AccountStore, acc::PostgresAccountStore, acc::SqliteAccountStore>(
            postgres, accountsDb, error);
        if (!store) {
            return Fatal(node, "accounts: " + error);
        }
        auto scoreStore = OpenStore<acc::ScoreStore, acc::PostgresScoreStore, acc::SqliteScoreStore>(
            postgres, accountsDb, error);
        if (!scoreStore) {
            return Fatal(node, "scores: " + error);
        }
        if (scoreOptions.verifier.program.empty())
            scoreOptions.verifier.program = server::accounts::FindVerifier();
        // A run costs the verifier's CPU bound at most; twice that in wall-clock time leaves room for a
        // busy machine.
        scoreOptions.verifier.limits.wall = std::chrono::seconds(2 * scoreOptions.verifier.limits.cpuSec);
        scoreOptions.log = [log](const std::string& line) {
            log->Write({.level = server::LogLevel::Warn, .event = "scores", .text = "scores: " + line});
        };
        verifierPath = scoreOptions.verifier.program;
        scores =
            std::make_shared<server::accounts::ScoreService>(std::move(scoreStore), std::move(scoreOptions));
        accountOptions.scores = scores;
        accountOptions.providers = providers;
        accountOptions.log = [log](const std::string& line) {
            log->Write({.level = server::LogLevel::Warn, .event = "accounts", .text = "accounts: " + line});
        };
        accountOptions.note = [log, metrics, quiet = o.quiet](server::accounts::AccountEvent event,
                                                              const std::string& userId) {
            using server::accounts::AccountEvent;
            switch (event) {
                case AccountEvent::SignedUp:
                case AccountEvent::SignedIn:
                    if (!quiet) {
                        const bool up = event == AccountEvent::SignedUp;
                        log->Write(
                            {.event = up ? "signed_up" : "signed_in",
                             .account = userId,
                             .text = "accounts: account " + userId + (up ? " signed up" : " signed in")});
                    }
                    break;
                case AccountEvent::SigninFailed:
                    metrics->signinFailures.Add();
                    break;
                case AccountEvent::LockedOut:
                    metrics->lockouts.Add();
                    log->Write({.level = server::LogLevel::Warn,
                                .event = "lockout",
                                .text = "accounts: sign-in refused, too many failures for the address"});
                    break;
                case AccountEvent::StoreFailed:
                    metrics->databaseErrors.Add();
                    log->Write({.level = server::LogLevel::Error,
                                .event = "database_error",
                                .text = "accounts: the account store failed a request"});
                    break;
            }
        };
        auto service =
            std::make_unique<server::accounts::AccountService>(std::move(store), std::move(accountOptions));
        accounts = std::make_unique<server::accounts::AccountWorker>(std::move(service), workerOptions);
    }

    boost::asio::io_context io(1);
    server::RoomServer srv(io, o, std::move(types));
    srv.SetAccounts(accounts.get());
    srv.SetLog(log);
    srv.SetMetrics(metrics);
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
        devIssuer = (tls ? "https://" : "http://") +
                    (o.bind == "localhost" ? std::string("127.0.0.1") : host) + ":" +
                    std::to_string(srv.port()) + server::devidp::DevIdentityProvider::kPath;
        devIdp->SetIssuer(devIssuer);
        providers->UseDevelopmentProvider(devIssuer, server::devidp::DevIdentityProvider::kClientId,
                                          tls ? tlsCert : std::string());
        srv.SetDevIdp(devIdp.get());
        srv.LogLine("development identity provider at " + devIssuer);
    }
    // The first SIGTERM (or SIGINT) drains: running matches may finish for --drain-sec. A second one, or
    // a drain of 0 s, stops at once.
    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    std::function<void()> awaitStop = [&] {
        signals.async_wait([&](boost::system::error_code ec, int) {
            if (ec) return;
            if (settings.drainSec > 0 && !srv.draining() && !srv.stopping()) {
                srv.Drain(std::chrono::seconds(settings.drainSec));
                return awaitStop();
            }
            srv.Shutdown();
        });
    };
    awaitStop();
    // SIGHUP: the log file is opened again (after a rotation), the room types and the identity providers
    // are read again; connections and rooms stay as they are, and a file that does not load changes nothing.
    boost::asio::signal_set hangUp(io, SIGHUP);
    std::function<void()> awaitHangUp = [&] {
        hangUp.async_wait([&](boost::system::error_code ec, int) {
            if (ec) return;
            std::string why;
            if (!log->Reopen(why))
                log->Write({.level = server::LogLevel::Error, .event = "reload", .text = why});
            server::RoomTypes fresh;
            if (server::LoadRoomTypes(o.roomTypesPath, fresh, why)) {
                srv.ReloadRoomTypes(std::move(fresh));
            } else {
                log->Write({.level = server::LogLevel::Error,
                            .event = "reload",
                            .text = "room types not reloaded: " + why});
            }
            if (accounts && (!idpConfig.empty() || devIdp)) {
                auto reloaded = std::make_shared<server::accounts::IdentityProviders>();
                if (!idpConfig.empty() && !reloaded->LoadFile(idpConfig, why)) {
                    log->Write({.level = server::LogLevel::Error,
                                .event = "reload",
                                .text = "identity providers not reloaded: --idp-config: " + why});
                } else {
                    if (devIdp) {
                        reloaded->UseDevelopmentProvider(devIssuer,
                                                         server::devidp::DevIdentityProvider::kClientId,
                                                         tls ? tlsCert : std::string());
                    }
                    accounts->service().SetProviders(std::move(reloaded));
                    srv.LogLine("identity providers reloaded" +
                                (idpConfig.empty() ? "" : " from " + idpConfig));
                }
            }
            awaitHangUp();
        });
    };
    awaitHangUp();
    // After Shutdown the sessions say goodbye; stop once they have, or after a second at most.
    boost::asio::steady_timer stopper(io);
    std::chrono::steady_clock::time_point stopAt{};
    std::function<void()> watch = [&] {
        stopper.expires_after(std::chrono::milliseconds(20));
        stopper.async_wait([&](boost::system::error_code ec) {
            if (ec) return;
            if (srv.stopping()) {
                const auto now = std::chrono::steady_clock::now();
                if (stopAt == std::chrono::steady_clock::time_point{}) {
                    stopAt = now + std::chrono::seconds(1);
                    if (scores) scores->Stop();      // verifications under way end with 503
                    if (accounts) accounts->Stop();  // and waiting account requests get it now
                    return watch();                  // their answers go out on the next ticks
                }
                if ((srv.connectionCount() == 0 && (!accounts || accounts->Idle())) || now >= stopAt) {
                    signals.cancel();
                    hangUp.cancel();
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
