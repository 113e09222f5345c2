/*
 * Reads the server's settings from a command line and an optional configuration file, and prints
 * the help text, all from one table of options. An entry in Table carries its name, help, kind,
 * bounds and a function that stores the value in ServerSettings. ParseCommandLine first collects
 * the arguments, then hands the file to ParseConfigText, then applies the collected arguments, so
 * these win over the file. Both parsers look names up with Find and store through Apply, which
 * checks a value before it sets anything. A new option therefore needs just a table entry to work
 * in both places and to appear in UsageText.
 */
#include "server_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace server {

namespace {

// One option: a switch (no value), a text or a whole number within bounds.
struct Option {
    // Decides how Apply checks the text and which argument of `set` carries the value: the number
    // for Switch and Number, the text for Text and Choice.
    enum class Kind { Switch, Text, Number, Choice };
    std::string name;   // without the leading dashes
    std::string value;  // what the usage calls its value ("N", "FILE"); empty for a switch
    std::string help;
    Kind kind = Kind::Text;
    // Both bounds are inclusive, and Apply checks them for Number alone.
    long min = 0;
    long max = 0;
    // Called with the settings, the raw text and the parsed number. The number is 0 for Text and
    // Choice, and 0 or 1 for Switch.
    std::function<void(ServerSettings&, const std::string&, long)> set;
    std::vector<std::string> choices{};  // Choice: the values it takes
};

// The helpers below fill Option by position, so a field added or moved in the struct must be
// matched in each of them. Each wraps a narrower setter into the common three-argument form,
// dropping the argument that its kind does not use.
Option Switch(std::string name, std::string help, std::function<void(ServerSettings&, bool)> set) {
    return {std::move(name),
            "",
            std::move(help),
            Option::Kind::Switch,
            0,
            1,
            [set = std::move(set)](ServerSettings& s, const std::string&, long on) { set(s, on != 0); }};
}

Option Text(std::string name, std::string value, std::string help,
            std::function<void(ServerSettings&, const std::string&)> set) {
    return {std::move(name),
            std::move(value),
            std::move(help),
            Option::Kind::Text,
            0,
            0,
            [set = std::move(set)](ServerSettings& s, const std::string& text, long) { set(s, text); }};
}

// `max` must fit the type the setter casts to, because the cast itself checks nothing: the port
// stops at 65535 to fit a uint16_t.
Option Number(std::string name, std::string value, std::string help, long min, long max,
              std::function<void(ServerSettings&, long)> set) {
    return {std::move(name),
            std::move(value),
            std::move(help),
            Option::Kind::Number,
            min,
            max,
            [set = std::move(set)](ServerSettings& s, const std::string&, long v) { set(s, v); }};
}

Option Choice(std::string name, std::string value, std::string help, std::vector<std::string> choices,
              std::function<void(ServerSettings&, const std::string&)> set) {
    // Built as a Text, since the setter takes the same form, and then marked so that Apply
    // compares the text with `choices` first.
    Option o = Text(std::move(name), std::move(value), std::move(help), std::move(set));
    o.kind = Option::Kind::Choice;
    o.choices = std::move(choices);
    return o;
}

const std::vector<Option>& Table() {
    // Built on the first call and const from then on, so pointers from Find stay valid for the
    // life of the program. The order here is the order in the usage text. The defaults named in
    // the help are plain words: the values themselves are set where the settings are declared, so
    // a change there needs one here too.
    static const std::vector<Option> table = {
        Number("port", "N", "TCP port to listen on (default 7350; 0 picks a free one)", 0, 65535,
               [](ServerSettings& s, long v) { s.rooms.port = static_cast<std::uint16_t>(v); }),
        Text("bind", "ADDRESS", "address or host name to listen on (default 127.0.0.1, loopback only)",
             [](ServerSettings& s, const std::string& v) { s.rooms.bind = v; }),
        Text("public-host", "HOST", "address other nodes send clients to (default: the bind address)",
             [](ServerSettings& s, const std::string& v) { s.rooms.publicHost = v; }),
        Text("name", "NAME", "this node's name in logs and in Redis (default: HOST:PORT)",
             [](ServerSettings& s, const std::string& v) { s.name = v; }),
        Text("rooms", "FILE", "room types and their allowed remote calls (default: the installed rooms.json)",
             [](ServerSettings& s, const std::string& v) { s.rooms.roomTypesPath = v; }),
        Text("redis", "HOST:PORT", "share rooms with other nodes through Redis (default: off)",
             [](ServerSettings& s, const std::string& v) { s.rooms.redis = v; }),
        Number("max-connections", "N", "WebSocket connections beyond this are refused (default 16000)", 1,
               1000000, [](ServerSettings& s, long v) { s.rooms.maxConnections = static_cast<int>(v); }),
        Number("max-sockets", "N",
               "connections of any kind (plain HTTP, TLS, half-sent, WebSocket) beyond this get 503 or a "
               "close (default: --max-connections + 1024; never more than the open-file limit, raised to "
               "its hard limit at start, less 64)",
               1, 10000000, [](ServerSettings& s, long v) { s.rooms.maxSockets = static_cast<int>(v); }),
        Number("max-rooms", "N", "rooms beyond this are refused (default 8000)", 1, 1000000,
               [](ServerSettings& s, long v) { s.rooms.maxRooms = static_cast<int>(v); }),
        Number("connections-per-client", "N",
               "WebSocket connections from one client address (an IPv6 one by its /64); more are refused "
               "(default 64; 0: no bound)",
               0, 1000000,
               [](ServerSettings& s, long v) { s.rooms.connectionsPerClient = static_cast<int>(v); }),
        Number("rooms-per-client", "N",
               "open rooms made from one client address; more are refused (default 16; 0: none)", 0, 1000000,
               [](ServerSettings& s, long v) { s.rooms.roomsPerClient = static_cast<int>(v); }),
        Number("quiet-room-sec", "SEC",
               "join random prefers rooms where a member has sent something this recently (default 30)", 1,
               3600, [](ServerSettings& s, long v) { s.rooms.quietRoomSec = static_cast<int>(v); }),
        Number("rate", "N", "messages per second per connection (default 40)", 1, 100000,
               [](ServerSettings& s, long v) { s.rooms.messagesPerSecond = static_cast<double>(v); }),
        Number("burst", "N", "messages a connection may send at once (default 80)", 1, 100000,
               [](ServerSettings& s, long v) { s.rooms.messageBurst = static_cast<double>(v); }),
        Number("idle-timeout", "SEC", "drop a connection silent this long (default 20)", 1, 3600,
               [](ServerSettings& s, long v) { s.rooms.idleTimeoutSec = static_cast<int>(v); }),
        Number("hello-timeout", "SEC", "drop a connection that has not greeted in this long (default 10)", 1,
               3600, [](ServerSettings& s, long v) { s.rooms.helloTimeoutSec = static_cast<int>(v); }),
        Number("header-timeout", "SEC",
               "drop a connection whose HTTP request head has not arrived in this long (default 5)", 1, 3600,
               [](ServerSettings& s, long v) { s.rooms.headerTimeoutSec = static_cast<int>(v); }),
        Number("exit-when-idle", "SEC", "exit after this long without connections (default: never)", 1, 86400,
               [](ServerSettings& s, long v) { s.rooms.exitWhenIdleSec = static_cast<int>(v); }),
        Text("accounts-db", "FILE",
             "the account service's SQLite file (default: bubbles/accounts.db in the user's data folder), or "
             "postgresql://USER@HOST:PORT/DB for accounts shared by servers",
             [](ServerSettings& s, const std::string& v) {
                 s.accountsDb = v;
                 // Records that a value was given at all, which the text alone cannot tell when
                 // someone sets it to an empty value.
                 s.accountsDbGiven = true;
             }),
        Switch("no-accounts", "serve rooms only; plain HTTP requests get 404",
               [](ServerSettings& s, bool on) { s.accountsOn = !on; }),
        Number("account-queue", "N",
               "sign-ups and sign-ins waiting for a password hash beyond this get 503 (default 64)", 1,
               100000,
               [](ServerSettings& s, long v) { s.worker.hashing.waiting = static_cast<std::size_t>(v); }),
        Number("account-per-client", "N",
               "sign-ups and sign-ins one client address may have waiting or running at once; more get 503 "
               "(default 4)",
               1, 100000,
               [](ServerSettings& s, long v) { s.worker.hashing.perClient = static_cast<int>(v); }),
        Number("signups-per-client", "N",
               "sign-ups one client address may try in 10 minutes; more get 429 (default 10)", 1, 1000000,
               [](ServerSettings& s, long v) { s.account.signupsPerClient = static_cast<int>(v); }),
        Number("signups-per-address", "N",
               "sign-ups of one e-mail address in 10 minutes; more get 429 (default 3)", 1, 1000000,
               [](ServerSettings& s, long v) { s.account.signupsPerAddress = static_cast<int>(v); }),
        Text("verifier", "FILE",
             "the replay verifier score submissions are played again with (default: bubbles-verify beside "
             "this program, in the folder above it or in ../games)",
             [](ServerSettings& s, const std::string& v) { s.scores.verifier.program = v; }),
        Number("verify-threads", "N",
               "replays verified at once, each in a sandboxed process of its own (default 2)", 1, 256,
               [](ServerSettings& s, long v) { s.worker.verify.threads = static_cast<int>(v); }),
        Number("verify-queue", "N",
               "score submissions waiting for the verifier beyond this get 503 (default 32)", 1, 100000,
               [](ServerSettings& s, long v) { s.worker.verify.waiting = static_cast<std::size_t>(v); }),
        Number("verify-cpu-sec", "N", "CPU seconds one verification may take (default 10)", 1, 3600,
               [](ServerSettings& s, long v) { s.scores.verifier.limits.cpuSec = static_cast<int>(v); }),
        Number("verify-memory-mib", "N", "address space one verification may take, in MiB (default 1024)", 16,
               1 << 20,
               [](ServerSettings& s, long v) {
                   // The cast comes before the shift, so the MiB become bytes in size_t: 1024
                   // gives 1073741824. The largest value allowed, 1 << 20 MiB, comes to 2^40
                   // bytes.
                   s.scores.verifier.limits.memoryBytes = static_cast<std::size_t>(v) << 20;
               }),
        Number("scores-per-minute", "N",
               "score submissions one account may make in a minute; more get 429 (default 10)", 1, 100000,
               [](ServerSettings& s, long v) { s.scores.submissionsPerMinute = static_cast<int>(v); }),
        Text("idp-config", "FILE",
             "identity providers trusted for Google and Facebook sign-in (JSON, see ACCOUNTS.md)",
             [](ServerSettings& s, const std::string& v) { s.idpConfig = v; }),
        Switch("dev-idp",
               "also serve a development OpenID provider under /dev-idp and trust it for both (loopback "
               "addresses only)",
               [](ServerSettings& s, bool on) { s.devIdp = on; }),
        Text("tls-cert", "FILE",
             "PEM certificate chain: every connection on the port speaks TLS 1.2 or newer",
             [](ServerSettings& s, const std::string& v) { s.tlsCert = v; }),
        Text("tls-key", "FILE", "the certificate's PEM private key (both or neither)",
             [](ServerSettings& s, const std::string& v) { s.tlsKey = v; }),
        Text("web", "DIR", "also serve the browser build in DIR under /play/ (and send / there)",
             [](ServerSettings& s, const std::string& v) { s.webDir = v; }),
        Switch("quiet", "log only refusals, violations and start/stop",
               [](ServerSettings& s, bool on) { s.rooms.quiet = on; }),
        Text("log", "FILE", "append the log to FILE instead of standard output (SIGHUP opens it again)",
             [](ServerSettings& s, const std::string& v) { s.logFile = v; }),
        Choice("log-format", "plain|json",
               "plain lines (the default) or one JSON object a line: time, level, node, event, connection, "
               "room, account, message",
               {"plain", "json"},
               [](ServerSettings& s,
                  const std::string& v) { s.logFormat = v == "json" ? LogFormat::Json : LogFormat::Plain; }),
        Number("drain-sec", "SEC",
               "on SIGTERM take no new connections or matches and let running matches go on this long before "
               "stopping (default 30; 0: stop at once; a second SIGTERM stops at once too)",
               0, 86400, [](ServerSettings& s, long v) { s.drainSec = static_cast<int>(v); }),
        Number("metrics-port", "N",
               "serve /metrics, /healthz and /readyz only on 127.0.0.1 at this port (0 picks one), not on "
               "--port (default: on --port)",
               0, 65535, [](ServerSettings& s, long v) { s.rooms.metricsPort = static_cast<int>(v); }),
    };
    return table;
}

// Takes the name without dashes and matches it whole: no abbreviations, and no "port=80" form,
// which would be looked up as a name and not found. Null means there is no such option.
const Option* Find(const std::string& name) {
    for (const auto& o : Table())
        if (o.name == name) return &o;
    return nullptr;
}

// Takes a decimal number that fills the whole text; `out` is left alone on failure. strtol itself
// skips leading blanks and accepts a sign, so "+5" is 5.
bool ParseWhole(const std::string& text, long min, long max, long& out) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make
    // a good number fail.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // An empty text needs its own test, because strtol then stops at the terminator just as after
    // a good number. "12x" leaves `end` at the x and fails; for the port, "65536" parses but is
    // above the maximum.
    if (text.empty() || *end || errno == ERANGE || v < min || v > max) return false;
    out = v;
    return true;
}

// Sets one option from its text; false when the text is no value of it.
bool Apply(const Option& o, const std::string& text, ServerSettings& settings) {
    long number = 0;
    // Each check returns before `set` runs, so a refused value leaves the settings as they were.
    // Text has no check and takes an empty value too.
    if (o.kind == Option::Kind::Number && !ParseWhole(text, o.min, o.max, number)) return false;
    if (o.kind == Option::Kind::Choice &&
        std::find(o.choices.begin(), o.choices.end(), text) == o.choices.end())
        return false;
    if (o.kind == Option::Kind::Switch) {
        // Just these two words count; "1", "yes" or "True" are refused.
        if (text != "true" && text != "false") return false;
        number = text == "true" ? 1 : 0;
    }
    o.set(settings, text, number);
    return true;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args, ServerSettings& settings) {
    // Read through once for --config, so that the file comes first and every flag is set over it.
    std::vector<std::pair<const Option*, std::string>> given;
    // Kept beside a flag so that an empty file name still counts as given and fails to open,
    // instead of passing for no --config. If the option is repeated, the last file is the one
    // read.
    std::string config;
    bool configGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help ends parsing where it is met, before any file is read or setting changed. An
        // unknown option earlier in the list is reported instead.
        if (arg == "--help" || arg == "-h") return {ParseOutcome::Help, {}};
        const bool isConfig = arg == "--config";
        // Searching backwards from position 0 makes rfind a plain prefix test. Find knows no
        // "config", so `o` is null for --config and isConfig has to carry that case.
        const Option* o = arg.rfind("--", 0) == 0 ? Find(arg.substr(2)) : nullptr;
        if (!o && !isConfig) return {ParseOutcome::Fail, "unknown option " + arg + " (try --help)"};
        if (o && o->kind == Option::Kind::Switch) {
            // A switch takes no following argument, so its presence means true; false can be
            // written in a configuration file.
            given.emplace_back(o, "true");
            continue;
        }
        // The next argument is taken as the value whatever it looks like. "--port -1" thus reaches
        // the range check, and "--port --help" fails as a bad value rather than showing the help.
        if (i + 1 >= args.size()) return {ParseOutcome::Fail, arg + " needs a value"};
        if (isConfig) {
            config = args[++i];
            configGiven = true;
        } else {
            // `o` cannot be null here: an argument that is neither a known option nor --config has
            // already returned.
            given.emplace_back(o, args[++i]);
        }
    }
    if (configGiven) {
        std::ifstream in(config, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        // The test is on `in`, not on `text`: copying an empty file inserts nothing, which sets
        // the fail bit of `text`, yet an empty file is a valid one without settings.
        if (!in || in.bad()) {
            return {ParseOutcome::Fail, "--config: cannot read " + config + ": " + std::strerror(errno)};
        }
        // Lines ahead of a faulty one have already been applied when this returns, so on Fail the
        // settings may be half changed and should not be used.
        if (auto r = ParseConfigText(text.str(), config, settings); r.outcome != ParseOutcome::Run) return r;
    }
    // Applied in the order given, so for an option given twice the later value stays: "--rate 10
    // --rate 20" ends at 20.
    for (const auto& [o, text] : given) {
        if (!Apply(*o, text, settings))
            return {ParseOutcome::Fail, "bad value for --" + o->name + ": " + text};
    }
    return {};
}

ParseResult ParseConfigText(const std::string& text, const std::string& file, ServerSettings& settings) {
    const auto trim = [](std::string s) {
        // The carriage return is here for files with CRLF line ends, since getline takes off just
        // the line feed.
        const auto blank = " \t\r";
        const auto first = s.find_first_not_of(blank);
        if (first == std::string::npos) return std::string();
        // For " ab " first is 1 and the last non-blank is 2, so the length is 2 - 1 + 1 = 2.
        return s.substr(first, s.find_last_not_of(blank) - first + 1);
    };
    // Lives for this one call, so a repeated key is an error within the file while the command
    // line may still set the same option again.
    std::map<std::string, int> seen;  // key -> the line that set it
    std::istringstream lines(text);
    std::string raw;
    // The line number also goes up for comments and blank lines, because `continue` still runs the
    // increment; errors thus give the line as an editor shows it.
    for (int number = 1; std::getline(lines, raw); ++number) {
        const std::string line = trim(raw);
        const auto at = file + ":" + std::to_string(number) + ": ";
        // A comment has to begin its line. A # further on belongs to the value: "name = a # b"
        // gives "a # b".
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        // Splits at the first '=', so a value may contain more of them: "web = a=b" sets web to
        // "a=b".
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            return {ParseOutcome::Fail, at + "expected name = value, found '" + line + "'"};
        const std::string key = trim(line.substr(0, eq));
        // Trimmed before the quotes are looked at, so blanks outside them go and blanks inside
        // stay. One pair is removed, and a lone quote mark is kept as it is.
        std::string value = trim(line.substr(eq + 1));
        // Quotes keep blanks at either end, or give an empty value.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (key.empty()) return {ParseOutcome::Fail, at + "a value without a name"};
        // "config" is not in the table, so a file cannot name another file to read.
        const Option* o = Find(key);
        if (!o) return {ParseOutcome::Fail, at + key + ": unknown setting"};
        if (auto [it, fresh] = seen.emplace(key, number); !fresh) {
            return {ParseOutcome::Fail,
                    at + key + ": set twice (first on line " + std::to_string(it->second) + ")"};
        }
        if (!Apply(*o, value, settings)) {
            return {ParseOutcome::Fail, at + key + ": bad value '" + value + "'" +
                                            (o->kind == Option::Kind::Switch ? " (true or false)" : "")};
        }
    }
    return {};
}

std::string UsageText() {
    // Column where the help starts. With two blanks before the option and two after it, a head of
    // up to 20 characters shares its line with the help.
    constexpr std::size_t kHelpColumn = 24;
    constexpr std::size_t kWidth = 108;
    std::ostringstream out;
    out << "Usage: bubbles-server [options]\n";
    auto entry = [&](const std::string& head, const std::string& help) {
        std::string line = "  " + head;
        // "--exit-when-idle SEC" is 20 characters and makes 22 + 2 = 24, so it stays;
        // "--connections-per-client N" is longer and gets a line of its own, with the help below.
        if (line.size() + 2 > kHelpColumn) {
            out << line << "\n";
            line.clear();
        }
        std::istringstream words(help);
        std::string word;
        bool first = true;
        while (words >> word) {
            // The `first` test lets a word too long for the width stand on its own line, instead
            // of putting out an empty line before it.
            if (!first && line.size() + 1 + word.size() > kWidth) {
                out << line << "\n";
                line.clear();
                // Sends the word that did not fit through the branch below, which indents the
                // fresh line and puts the word on it.
                first = true;
            }
            if (first) {
                // Pads a short head or an emptied line alike to the help column, so wrapped lines
                // align with the first.
                line.resize(kHelpColumn, ' ');
                line += word;
                first = false;
            } else {
                line += " " + word;
            }
        }
        out << line << "\n";
    };
    // An empty `value` marks a switch, which is shown by its name alone.
    for (const auto& o : Table()) entry("--" + o.name + (o.value.empty() ? "" : " " + o.value), o.help);
    // This option and --help are handled by ParseCommandLine itself and have no table entry, so
    // their help is written here by hand.
    entry("--config FILE",
          "read settings from FILE first: lines \"name = value\", name an option without its dashes, "
          "a switch true or false; options given here override it");
    entry("--help", "this text");
    return out.str();
}

}  // namespace server
