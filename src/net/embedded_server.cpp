/*
 * Recognises three exact spellings of a loopback host, resolving nothing.
 */
#include "net/embedded_server.h"

namespace platform {

bool IsLoopbackHost(const std::string& host) {
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

}  // namespace platform
