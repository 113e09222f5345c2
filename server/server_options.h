#pragma once
// bubbles-server's settings and the one table of its options: the command line, the usage text and the
// configuration file all read it.
#include <string>
#include <vector>

#include "accounts/account_service.h"
#include "accounts/account_worker.h"
#include "room_server.h"

namespace server {

struct ServerSettings {
    ServerOptions rooms;
    std::string name;
    std::string accountsDb;
    bool accountsDbGiven = false;
    bool accountsOn = true;
    std::string idpConfig;
    bool devIdp = false;
    std::string tlsCert;
    std::string tlsKey;
    std::string webDir;
    accounts::AccountWorkerOptions worker;
    accounts::AccountOptions account;
};

enum class ParseOutcome { Run, Help, Fail };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Run;
    std::string error;  // one line, without the program's name, when Fail
};

// Reads the arguments after the program's name into `settings` (whose defaults stay where an option is
// not given).
ParseResult ParseCommandLine(const std::vector<std::string>& args, ServerSettings& settings);

// The text of --help, made from the table.
std::string UsageText();

}  // namespace server
