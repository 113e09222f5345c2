#include "net/embedded_server.h"

#include "net/browser_page.h"
#include "platform/prefs.h"

// In the browser the game's server is the one that served the page: it is always there, so nothing is
// ever started, and the page's origin is the default address.

namespace platform {

void ServerAddress::ReadPrefs() {
    const page::Origin origin = page::CurrentOrigin();
    host = Prefs::GetString("RoomServerHost", origin.host);
    port = Prefs::GetInt("RoomServerPort", origin.port);
    tls = Prefs::GetInt("RoomServerTls", origin.secure ? 1 : 0) != 0;
    caFile.clear();  // the browser's own trust decides
    startEmbedded = false;
}

std::string EmbeddedServerLogPath() { return {}; }

// The page's server stands for the program: present, and already running.
std::string FindServerExecutable(const std::string& /*configured*/) {
    const page::Origin origin = page::CurrentOrigin();
    return std::string(origin.secure ? "https://" : "http://") + origin.host + ":" +
           std::to_string(origin.port);
}

bool StartDetachedServer(const std::string& /*exe*/, int /*port*/, int /*idleExitSec*/,
                         const std::string& /*logPath*/, std::string& /*error*/) {
    return true;
}

}  // namespace platform
