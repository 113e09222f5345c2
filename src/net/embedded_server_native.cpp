/*
 * Reads the stored server address, finds a server program on disk and launches it detached from
 * the game. The search returns the first candidate that passes IsExecutable, or an empty string.
 * The launcher doesn't check the path it is given, so the search belongs before it.
 */
#include "net/embedded_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "net/identity_provider_settings.h"
#include "platform/prefs.h"

namespace platform {
namespace {

// The error_code overload turns a missing path into false instead of an exception. The file test
// matters because folders usually pass X_OK as well.
bool IsExecutable(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0;
}

}  // namespace

void ServerAddress::ReadPrefs() {
    host = Prefs::GetString("RoomServerHost", host);
    port = Prefs::GetInt("RoomServerPort", port);
    startEmbedded = Prefs::GetInt("RoomServerEmbedded", startEmbedded ? 1 : 0) != 0;
    tls = Prefs::GetInt("RoomServerTls", tls ? 1 : 0) != 0;
    caFile = Prefs::GetString("RoomServerCaFile", caFile);
}

std::string EmbeddedServerLogPath() {
    const std::filesystem::path dir = std::filesystem::path(Prefs::DefaultPath()).parent_path();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return ec ? std::string() : (dir / "bubbles-server.log").string();
}

std::string FindServerExecutableBeside(const std::string& game) {
    const auto dir = std::filesystem::path(game).parent_path();
    // For /usr/games/bubbles this tries /usr/games/bubbles-server,
    // /usr/games/server/bubbles-server and then /usr/bin/bubbles-server.
    for (const auto& candidate : {dir / "bubbles-server", dir / "server" / "bubbles-server",
                                  dir.parent_path() / "bin" / "bubbles-server"}) {
        if (IsExecutable(candidate)) return candidate.string();
    }
    return {};
}

std::string FindServerExecutable(const std::string& configured) {
    // A configured path that isn't executable ends the search; no other server is used in its
    // place.
    if (!configured.empty()) return IsExecutable(configured) ? configured : std::string();
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (std::string found = FindServerExecutableBeside(self.string()); !found.empty()) return found;
    }
#ifdef BUBBLES_SERVER_EXE
    if (IsExecutable(BUBBLES_SERVER_EXE)) return BUBBLES_SERVER_EXE;
#endif
    return {};
}

bool StartDetachedServer(const std::string& exe, int port, int idleExitSec, const std::string& logPath,
                         std::string& error) {
    const std::string portText = std::to_string(port);
    const std::string idleText = std::to_string(idleExitSec);
    std::vector<std::string> args = {exe,      "--bind",           "127.0.0.1", "--port",
                                     portText, "--exit-when-idle", idleText};
    // The developer build signs in with Google and Facebook at the server's own test provider.
    if (IdentityProviderSettings::DevelopmentProviderWanted()) args.push_back("--dev-idp");
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here on. Both are built
    // before the fork because the child of a threaded process shouldn't allocate memory.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const char* out = logPath.empty() ? "/dev/null" : logPath.c_str();

    // Two forks: the grandchild belongs to no one, so it neither dies with the game nor lingers as a zombie.
    const pid_t child = fork();
    if (child < 0) {
        error = std::string("fork failed: ") + std::strerror(errno);
        return false;
    }
    if (child == 0) {
        setsid();
        // The middle process leaves at once, also when this fork fails. _exit skips the exit
        // handlers and stream buffers copied from the game.
        if (fork() != 0) _exit(0);
        const int nullIn = open("/dev/null", O_RDONLY);
        int log = open(out, O_WRONLY | O_CREAT | O_APPEND, 0600);
        // Never the game's own output: a server holding it would keep a reader waiting for hours.
        if (log < 0) log = open("/dev/null", O_WRONLY);
        if (nullIn >= 0) dup2(nullIn, 0);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        const int maxFd = static_cast<int>(sysconf(_SC_OPEN_MAX));
        // Closes the files and sockets inherited from the game, which the server would otherwise
        // hold open for as long as it runs.
        for (int fd = 3; fd < maxFd && fd < 65536; ++fd) close(fd);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // Collects the middle process, which exits right after its fork, so the wait is short; a
    // signal merely restarts it.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace platform
