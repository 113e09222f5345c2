#include "app/query_args.h"

#include "app/command_line.h"
#include "net/wire/url_codec.h"

namespace app {

namespace {

// A provider sends the page back with the answer to a sign-in in its query; that is the sign-in's to read.
bool IsSignInAnswer(const std::string& key) {
    for (const char* name :
         {"code", "state", "error", "error_description", "error_uri", "iss", "session_state"})
        if (key == name) return true;
    return false;
}

}  // namespace

std::vector<std::string> ArgsFromQuery(std::string_view query) {
    if (!query.empty() && query.front() == '?') query.remove_prefix(1);
    std::vector<std::string> args;
    for (const auto& [key, value] : platform::net::ParseQuery(query)) {
        if (key.empty() || IsSignInAnswer(key)) continue;
        const std::string name = "--" + key;
        if (IsFlagOption(name)) {
            if (value == "0" || value == "false") continue;
            // Anything else than on is handed on, for the parser's own "takes no value" error.
            args.push_back(value.empty() || value == "1" || value == "true" ? name : name + "=" + value);
        } else {
            args.push_back(name + "=" + value);
        }
    }
    return args;
}

}  // namespace app
