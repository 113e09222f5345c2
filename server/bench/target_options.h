#pragma once
// The options the room tools share to name their server and the size of the run.
#include <string>

namespace bench {

// Sets the field of `o` that `key` names (--host, --port, --server-pid, --rooms, --seconds) from
// `value`; false when `key` is none of these.
template <typename Options>
bool ParseTargetOption(const std::string& key, const std::string& value, Options& o) {
    if (key == "--host")
        o.host = value;
    else if (key == "--port")
        o.port = std::stoi(value);
    else if (key == "--server-pid")
        o.serverPid = std::stoi(value);
    else if (key == "--rooms")
        o.rooms = std::stoi(value);
    else if (key == "--seconds")
        o.seconds = std::stoi(value);
    else
        return false;
    return true;
}

}  // namespace bench
