/*
 * Turns script text into a flat list of timed events, one line at a time, and stops at the first
 * bad line with a message naming it. Each line is stripped of its comment, then read as a time, an
 * action, an optional "world" and the action's arguments. Taps, keys and drags expand into several
 * events here, so the player needs no notion of duration. lastTime runs through the whole loop and
 * keeps the list sorted.
 */
#include "app/input_script.h"

#include <cmath>
#include <sstream>

namespace app {
namespace {
constexpr float kTapHoldSec = 0.05f;
constexpr int kDragSteps = 8;

// Succeeds only when exactly count finite numbers are left on the line; a trailing word is an
// error. After a failure, out may hold the first few values.
bool ReadFloats(std::istringstream& in, int count, std::vector<float>& out) {
    out.clear();
    for (int i = 0; i < count; ++i) {
        float v = 0;
        if (!(in >> v) || !std::isfinite(v)) return false;
        out.push_back(v);
    }
    std::string extra;
    return !(in >> extra);
}
// A '#' starts a comment, except inside a quoted caption.
void StripComment(std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // Steps over the escaped character, so \" inside a caption does not end the quotes and
        // expose a later '#'.
        if (quoted && line[i] == '\\') {
            ++i;
            continue;
        }
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) {
            line.resize(i);
            return;
        }
    }
}
// A string in double quotes, where \" is a quote and \\ a backslash.
bool ReadQuoted(std::istringstream& in, std::string& out) {
    // Stops right after the closing quote, so "type" can call this twice in a row. A backslash
    // takes the next character literally, whatever it is: \n gives the letter n. A missing opening
    // or closing quote fails.
    out.clear();
    in >> std::ws;
    if (in.peek() != '"') return false;
    in.get();
    for (int c = in.get(); c != EOF; c = in.get()) {
        if (c == '\\') {
            const int next = in.get();
            if (next == EOF) return false;
            out += static_cast<char>(next);
            continue;
        }
        if (c == '"') return true;
        out += static_cast<char>(c);
    }
    return false;
}
}  // namespace

std::string ParseInputScript(const std::string& text, InputScript& out) {
    // After an error, out still holds the events of the lines before the bad one.
    out.events.clear();
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    float lastTime = 0.0f;
    while (std::getline(lines, line)) {
        ++lineNo;
        StripComment(line);
        std::istringstream in(line);
        std::string timeText;
        if (!(in >> timeText)) continue;  // blank or comment
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        float t = 0;
        try {
            size_t used = 0;
            t = std::stof(timeText, &used);
            // std::stof accepts a numeric prefix: "1.5s" converts to 1.5 with used at 3 of 4
            // characters, and is refused here. The throw joins stof's own exceptions in the
            // handler below, so they share one message.
            if (used != timeText.size() || !std::isfinite(t) || t < 0) throw 0;
        } catch (...) {
            return where + "bad time '" + timeText + "'";
        }
        if (t < lastTime) return where + "times must not decrease";
        lastTime = t;
        std::string action;
        if (!(in >> action)) return where + "missing action";
        bool world = false;
        // Remembers the position so that a word other than "world" can be read again as the first
        // argument. The stream state is cleared first because reading the last word of a line, as
        // in "key tab", reaches the end.
        std::streampos afterAction = in.tellg();
        std::string maybeWorld;
        if (in >> maybeWorld && maybeWorld == "world")
            world = true;
        else {
            in.clear();
            in.seekg(afterAction);
        }
        std::vector<float> v;
        auto push = [&](float time, PointerAction a, float x, float y) {
            out.events.push_back({time, a, {x, y}, world, {}, platform::KeyCode::None, {}});
        };
        // Tested before the plain tap further down, which would try to read the caption as
        // numbers.
        if (action == "tap" && (in >> std::ws, in.peek() == '"')) {
            std::string caption, extra;
            if (!ReadQuoted(in, caption) || caption.empty() || (in >> extra))
                return where + "tap needs x y or \"caption\"";
            PointerEvent e{t, PointerAction::TapCaption, {}, false, {}, platform::KeyCode::None, {}};
            e.caption = caption;
            out.events.push_back(e);
        } else if (action == "type") {
            std::string field, typed, extra;
            // The field name must not be empty, but the text to type may be.
            if (!ReadQuoted(in, field) || field.empty() || !ReadQuoted(in, typed) || (in >> extra))
                return where + "type needs \"field\" \"text\"";
            PointerEvent e{t, PointerAction::TypeText, {}, false, {}, platform::KeyCode::None, {}};
            e.caption = field;
            e.text = typed;
            out.events.push_back(e);
        } else if (action == "key") {
            static const std::pair<const char*, platform::KeyCode> keys[] = {
                {"tab", platform::KeyCode::Tab},     {"enter", platform::KeyCode::Return},
                {"space", platform::KeyCode::Space}, {"escape", platform::KeyCode::Escape},
                {"up", platform::KeyCode::Up},       {"down", platform::KeyCode::Down},
                {"left", platform::KeyCode::Left},   {"right", platform::KeyCode::Right}};
            std::string name, extra;
            in >> name;
            platform::KeyCode key = platform::KeyCode::None;
            for (const auto& [n, k] : keys)
                if (name == n) key = k;
            if (key == platform::KeyCode::None || (in >> extra))
                return where + "key needs one of tab, enter, space, escape, up, down, left, right";
            PointerEvent down{t, PointerAction::KeyDown, {}, false, {}, platform::KeyCode::None, {}};
            down.key = key;
            PointerEvent up = down;
            up.action = PointerAction::KeyUp;
            up.timeSec = t + kTapHoldSec;
            out.events.push_back(down);
            out.events.push_back(up);
            // The release ends the line's time span, so the next line may not start before it.
            lastTime = up.timeSec;
        } else if (action == "tap") {
            if (!ReadFloats(in, 2, v)) return where + "tap needs x y";
            push(t, PointerAction::Down, v[0], v[1]);
            push(t + kTapHoldSec, PointerAction::Up, v[0], v[1]);
            // A tap at 0.50 is released at 0.55, so a following line at 0.52 is refused. Without
            // this the list would no longer be in time order.
            lastTime = t + kTapHoldSec;
        } else if (action == "down" || action == "move" || action == "up") {
            if (!ReadFloats(in, 2, v)) return where + action + " needs x y";
            const PointerAction a = action == "down"   ? PointerAction::Down
                                    : action == "move" ? PointerAction::Move
                                                       : PointerAction::Up;
            push(t, a, v[0], v[1]);
        } else if (action == "drag") {
            if (!ReadFloats(in, 5, v) || v[4] <= 0) return where + "drag needs x1 y1 x2 y2 seconds (> 0)";
            push(t, PointerAction::Down, v[0], v[1]);
            // Intermediate moves make the pointer slide instead of jump. For "2.00 drag 100 100
            // 300 100 0.3", step 4 has f = 0.5 and lands on x 200 at 2.15. The last step reaches
            // the end point at the same time as the release, which is added after it.
            for (int i = 1; i <= kDragSteps; ++i) {
                const float f = static_cast<float>(i) / kDragSteps;
                push(t + v[4] * f, PointerAction::Move, v[0] + (v[2] - v[0]) * f, v[1] + (v[3] - v[1]) * f);
            }
            push(t + v[4], PointerAction::Up, v[2], v[3]);
            lastTime = t + v[4];
        } else {
            return where + "unknown action '" + action + "'";
        }
    }
    return {};
}

}  // namespace app
