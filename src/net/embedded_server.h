#pragma once
// Starting a bubbles-server of our own on loopback, for a player with no server set up. The server runs
// detached, outlives the game that started it and exits by itself once idle (embedded_server_native.cpp).
// In the browser (embedded_server_web.cpp) the server that served the page is the game's server: the
// address defaults to the page's origin, nothing is started and the page's server counts as running.
#include <string>

namespace platform {

// Where the game finds its server: the room service and the account service share one address.
struct ServerAddress {
    std::string host = "127.0.0.1";  // "RoomServerHost"
    int port = 7350;                 // "RoomServerPort"
    // When nothing answers at host:port, start a server of our own on 127.0.0.1:port and use it
    // ("RoomServerEmbedded", 1 by default). Never with TLS or for an address that is not loopback.
    bool startEmbedded = true;
    // TLS ("RoomServerTls", 0 by default): the server's certificate must name `host` and be trusted by
    // the system's CA store or by `caFile` ("RoomServerCaFile", PEM).
    bool tls = false;
    std::string caFile;
    std::string serverExecutable;  // empty: bubbles-server next to the game, else the built one
    int embeddedIdleExitSec = 300;

    // The stored settings over these values.
    void ReadPrefs();
};

bool IsLoopbackHost(const std::string& host);

// The embedded server's log, beside the stored settings (the folder is made when missing); empty when
// it cannot be.
std::string EmbeddedServerLogPath();

// The server program: `configured` when set, else the one installed with the running executable
// (FindServerExecutableBeside), else the one built with the game. Empty when none exists.
std::string FindServerExecutable(const std::string& configured);

// Desktop: bubbles-server beside the game program `game`, in its server/ folder (the build tree), or in
// the bin folder of its prefix (a Debian game lives in /usr/games, the server in /usr/bin). Empty when
// none is there.
std::string FindServerExecutableBeside(const std::string& game);

// Starts `exe --bind 127.0.0.1 --port PORT --exit-when-idle IDLE` (and --dev-idp when the deployment's
// sign-in settings ask for the development provider) in a session of its own, its output in
// the log file given (or nowhere). False with a message when the program cannot be started.
bool StartDetachedServer(const std::string& exe, int port, int idleExitSec, const std::string& logPath,
                         std::string& error);

}  // namespace platform
