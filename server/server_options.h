#pragma once
// bubbles-server's settings and the one table of its options: the command line, the usage text and the
// configuration file all read it.
#include <string>
#include <vector>

#include "accounts/account_service.h"
#include "accounts/account_worker.h"
#include "room_server.h"
#include "server_log.h"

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
    std::string logFile;  // empty: standard output
    LogFormat logFormat = LogFormat::Plain;
    int drainSec = 30;  // how long running matches may go on after SIGTERM
};

enum class ParseOutcome { Run, Help, Fail };

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Run;
    std::string error;  // one line, without the program's name, when Fail
};

// Reads the arguments after the program's name into `settings` (whose defaults stay where an option is
// not given). With --config FILE the file is read first and the other arguments override it.
ParseResult ParseCommandLine(const std::vector<std::string>& args, ServerSettings& settings);

// A configuration file's text: lines "name = value", where name is a long option without its dashes and a
// switch takes true or false; lines starting with # or ; and blank lines are skipped. `file` names it in
// an error, which also names the line and the key.
ParseResult ParseConfigText(const std::string& text, const std::string& file, ServerSettings& settings);

// The text of --help, made from the table.
std::string UsageText();

}  // namespace server
