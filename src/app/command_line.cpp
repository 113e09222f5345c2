/*
 * Turns the argument list into a CommandLine by looking each name up in two tables, one of flags
 * and one of options with a value, whose handlers check the text and write the field. Names are
 * also recorded in order, which lets the replay rule at the end see what was given. Parsing stops
 * at the first error and returns its message in the result, so a caller must look at the error
 * before using the options. The helpers beside the parser classify names and hold the usage text.
 */
#include "app/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "app/point_list.h"

namespace app {
namespace {

// Accepts only a string that is a number from end to end: "12" passes, while "", "12x", " 12" and
// "+12" fail, as does a value too large for long long. from_chars skips no leading space and takes
// no plus sign.
bool ParseInt(const std::string& s, long long& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty();
}

bool OneOf(const std::string& v, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed)
        if (v == a) return true;
    return false;
}

}  // namespace

// Holds the same seven names as the flags table in ParseCommandLine. A flag added to one belongs
// in the other too, or the two disagree on whether a value follows.
bool IsFlagOption(const std::string& name) {
    static const char* const kFlags[] = {
        "--headless", "--print-state", "--unlimited-time", "--help", "--version", "--developer", "-h"};
    for (const char* f : kFlags)
        if (name == f) return true;
    return false;
}

// Mixes flags and options with a value. Names that set up a board or an online match, such as
// --mode, --taps and --server, are left out, and so is --developer.
bool IsCommonOption(const std::string& name) {
    static const char* const kCommon[] = {"--headless", "--scene",       "--frames", "--seconds",
                                          "--seed",     "--screenshot",  "--log",    "--prefs",
                                          "--input",    "--print-state", "--help",   "-h",
                                          "--version",  "--write-icon",  "--replay", "--record"};
    for (const char* c : kCommon)
        if (name == c) return true;
    return false;
}

std::string UsageText() {
    return "usage: bubbles [--help] [--version] [--developer] [--write-icon FILE.png]\n"
           "               [--headless] [--scene NAME] [--frames N | --seconds S] [--seed N]\n"
           "               [--screenshot FILE.png] [--log FILE] [--prefs FILE] [--input FILE] "
           "[--print-state]\n"
           "               [--mode upper|left] [--motion all|rows] [--board TEXT] [--taps \"c,r c,r ...\"]\n"
           "               [--refill on|off] [--unlimited-time] [--autoplay best|random]\n"
           "               [--aims \"x,y x,y ...\"] [--descent on|off] [--field TEXT] [--periodic on|off]\n"
           "               [--server [wss://]HOST:PORT] [--wait S] [--replay FILE] [--record FILE]\n"
           "\n"
           "Without options the game opens its window at the title screen. Settings are kept in\n"
           "$XDG_DATA_HOME/bubbles (or ~/.local/share/bubbles) unless --prefs names another file.\n"
           "  --scene NAME    start in that scene (TapGame, TapGameColumns, Menu, TapTutorial, ...)\n"
           "  --headless      no window or sound, on a fixed clock; with --print-state for tools\n"
           "  --input FILE    scripted taps, key presses and caption taps (tap \"Play as guest\"), at most 1 "
           "MiB\n"
           "  --developer     adds the developer window to the menu\n"
           "  --replay FILE   plays a recorded match again (in the window, or --headless --print-state)\n"
           "  --record FILE   writes the replay of the run's match to FILE when it ends\n"
           "  --server HOST:PORT  the room server of online matches (Matchmaking); headless online\n"
           "                  runs follow real time so that two of them can meet; wss://HOST:PORT\n"
           "                  speaks TLS (the stored \"RoomServerCaFile\" may add a trusted CA)\n"
           "  --wait S        seconds matchmaking waits for an opponent before the computer match (0-3600)\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    CommandLine& o = r.options;
    // Keeps the first message, so a later failure cannot hide the one that stopped the parse.
    // Handlers return its void result to leave early.
    auto fail = [&r](std::string message) {
        if (r.error.empty()) r.error = std::move(message);
    };

    using Handler = std::function<void(const std::string&)>;
    // The handlers hold references to the local result, so both tables must stay within this call.
    // An option given twice runs its handler twice, and the later value wins.
    const std::map<std::string, Handler> withValue = {
        {"--scene",
         [&](const std::string& v) {
             if (v.empty()) return fail("--scene needs a scene name");
             o.scene = v;
         }},
        {"--frames",
         [&](const std::string& v) {
             long long n = 0;
             // The upper bound fits an int, so the cast below loses nothing.
             if (!ParseInt(v, n) || n < 1 || n > 100000000)
                 return fail("--frames needs a positive whole number, got '" + v + "'");
             o.frames = static_cast<int>(n);
         }},
        {"--seconds",
         [&](const std::string& v) {
             float s = 0;
             if (!ParseFloat(v, s) || s <= 0.0f)
                 return fail("--seconds needs a positive number, got '" + v + "'");
             o.seconds = s;
         }},
        {"--seed",
         [&](const std::string& v) {
             long long n = 0;
             if (!ParseInt(v, n) || n < 0) return fail("--seed needs a whole number >= 0, got '" + v + "'");
             o.seed = static_cast<unsigned long long>(n);
         }},
        {"--screenshot", [&](const std::string& v) { o.screenshot = v; }},
        {"--log", [&](const std::string& v) { o.logFile = v; }},
        {"--prefs", [&](const std::string& v) { o.prefsFile = v; }},
        {"--input", [&](const std::string& v) { o.inputFile = v; }},
        {"--replay",
         [&](const std::string& v) {
             if (v.empty()) return fail("--replay needs a replay file");
             o.replayFile = v;
         }},
        {"--record",
         [&](const std::string& v) {
             if (v.empty()) return fail("--record needs a file name");
             o.recordFile = v;
         }},
        {"--write-icon", [&](const std::string& v) { o.iconFile = v; }},
        {"--mode",
         [&](const std::string& v) {
             if (!OneOf(v, {"upper", "left"})) return fail("--mode must be upper or left, got '" + v + "'");
             o.mode = v;
         }},
        {"--motion",
         [&](const std::string& v) {
             if (!OneOf(v, {"all", "rows"})) return fail("--motion must be all or rows, got '" + v + "'");
             o.motion = v;
         }},
        {"--board", [&](const std::string& v) { o.board = v; }},
        {"--taps", [&](const std::string& v) { o.taps = v; }},
        {"--refill",
         [&](const std::string& v) {
             if (!OneOf(v, {"on", "off"})) return fail("--refill must be on or off, got '" + v + "'");
             o.refill = v;
         }},
        {"--server",
         [&](const std::string& given) {
             const bool tls = given.rfind("wss://", 0) == 0;
             const std::string v = tls ? given.substr(6) : given;
             const auto colon = v.rfind(':');
             long long port = 0;
             if (colon == std::string::npos || colon == 0 || v.find("://") != std::string::npos ||
                 !ParseInt(v.substr(colon + 1), port) || port < 1 || port > 65535)
                 return fail("--server needs HOST:PORT or wss://HOST:PORT, got '" + given + "'");
             o.serverHost = v.substr(0, colon);
             o.serverTls = tls;
             o.serverPort = static_cast<int>(port);
         }},
        {"--wait",
         [&](const std::string& v) {
             float s = 0;
             // The negated test refuses NaN as well, since comparing it gives false. Zero is
             // allowed.
             if (!ParseFloat(v, s) || !(s >= 0.0f) || s > 3600.0f)
                 return fail("--wait needs a number of seconds from 0 to 3600, got '" + v + "'");
             o.waitSec = s;
         }},
        {"--aims",
         [&](const std::string& v) {
             // Parsed here only to report a bad list early; the text itself is stored, not the
             // points.
             const PointList list = ParsePointList(v);
             if (!list.error.empty()) return fail("--aims: " + list.error);
             o.aims = v;
         }},
        {"--descent",
         [&](const std::string& v) {
             if (!OneOf(v, {"on", "off"})) return fail("--descent must be on or off, got '" + v + "'");
             o.descent = v;
         }},
        {"--field", [&](const std::string& v) { o.field = v; }},
        {"--periodic",
         [&](const std::string& v) {
             if (!OneOf(v, {"on", "off"})) return fail("--periodic must be on or off, got '" + v + "'");
             o.periodic = v;
         }},
        {"--autoplay",
         [&](const std::string& v) {
             if (!OneOf(v, {"best", "random"}))
                 return fail("--autoplay must be best or random, got '" + v + "'");
             o.autoplay = v;
         }},
    };
    const std::map<std::string, std::function<void()>> flags = {
        {"--headless", [&] { o.headless = true; }},
        {"--print-state", [&] { o.printState = true; }},
        {"--unlimited-time", [&] { o.unlimitedTime = true; }},
        {"--help", [&] { o.help = true; }},
        {"--version", [&] { o.version = true; }},
        {"--developer", [&] { o.developer = true; }},
        {"-h", [&] { o.help = true; }},
    };

    for (size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=' only, so "--field=a=b" gives the name --field and the value
        // "a=b". A single-dash name is never split, so "-h=1" ends as an unknown option.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        o.given.push_back(name);
        if (auto f = flags.find(name); f != flags.end()) {
            // "--headless=off" is an error; otherwise it would switch the flag on.
            if (inlineValue)
                fail(name + " takes no value");
            else
                f->second();
            continue;
        }
        auto h = withValue.find(name);
        if (h == withValue.end()) {
            fail("unknown option '" + args[i] + "' (see --help)");
            break;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                fail(name + " needs a value");
                break;
            }
            // Takes the next argument whatever it looks like: in "--log --headless" the log file
            // is named "--headless". The increment also keeps the loop from reading the value as
            // an option.
            value = args[++i];
        }
        h->second(value);
    }
    if (r.error.empty() && o.frames && o.seconds) fail("--frames and --seconds cannot be combined");
    // Runs after the loop so that the order of the options does not matter. Only the names listed
    // may stand beside --replay: "--replay a --seed 5" fails naming --seed, and --record is
    // refused too.
    if (r.error.empty() && !o.replayFile.empty()) {
        static const char* const kWithReplay[] = {"--replay", "--headless", "--print-state", "--screenshot",
                                                  "--log",    "--frames",   "--seconds",     "--prefs"};
        for (const std::string& g : o.given) {
            const bool allowed = std::any_of(std::begin(kWithReplay), std::end(kWithReplay),
                                             [&](const char* a) { return g == a; });
            if (!allowed) {
                fail("--replay plays the scene and options the replay names; " + g +
                     " cannot be given with it");
                break;
            }
        }
    }
    // After an error the options still hold whatever was set before it.
    return r;
}

}  // namespace app
