/*
 * Reads a translation file line by line into entries and errors. Each line is trimmed and sorted
 * by its first character or keyword; a keyword chooses the field to which the quoted strings after
 * it are appended. An entry is handed over when a blank line, the next msgctxt or msgid, a comment
 * after msgstr or the end of the text flushes it. A malformed line marks the entry in progress as
 * broken, and reading goes on.
 */
#include "i18n/po_file.h"

#include <optional>

namespace shell {
namespace {

// Carriage returns count as blanks, so files with Windows line ends parse alike.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// Decodes one quoted string ("..."); nullopt when it is not a well-formed quoted string.
std::optional<std::string> Unquote(std::string_view s) {
    s = Trim(s);
    // A lone quote would be both front and back, hence the length check.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') return std::nullopt;  // an unescaped quote inside the string
        if (c != '\\') {
            out += c;
            continue;
        }
        // In "a\" the size is 4 and the backslash sits at 2, so 2 + 2 reaches the size and the
        // string is refused; in "a\n" the size is 5 and the escape is decoded.
        if (i + 2 >= s.size()) return std::nullopt;  // a backslash escaping the closing quote
        switch (s[++i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return std::nullopt;
        }
    }
    return out;
}

enum class Field { None, Context, Id, IdPlural, Text, OtherPluralText };

class Parser {
  public:
    PoFile Run(std::string_view content) {
        // Left in, the mark would make the first line an unknown keyword.
        if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
        std::size_t pos = 0;
        while (pos <= content.size()) {
            const auto end = content.find('\n', pos);
            const auto raw =
                content.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            ++lineNo_;
            Line(Trim(raw));
            if (end == std::string_view::npos) break;
            pos = end + 1;
        }
        // A last entry with no blank line after it is still held at this point.
        Flush();
        return std::move(file_);
    }

  private:
    void Line(std::string_view line) {
        if (line.empty()) {
            Flush();
            return;
        }
        if (line.front() == '#') {
            // A comment after msgstr starts the next entry's preamble.
            if (sawText_) Flush();
            if (line.starts_with("#,") && line.find("fuzzy") != std::string_view::npos) pendingFuzzy_ = true;
            return;
        }
        if (line.front() == '"') {
            Continue(line);
            return;
        }
        const auto space = line.find_first_of(" \t");
        const auto keyword = line.substr(0, space);
        const auto rest = space == std::string_view::npos ? std::string_view{} : line.substr(space);
        if (keyword == "msgctxt") {
            Flush();
            Begin(Field::Context, rest);
        } else if (keyword == "msgid") {
            // A msgid straight after its msgctxt continues that entry; anywhere else it starts a
            // new one.
            if (sawText_ || current_ != Field::Context) Flush();
            entry_.line = lineNo_;
            Begin(Field::Id, rest);
        } else if (keyword == "msgid_plural") {
            entry_.plural = true;
            Begin(Field::IdPlural, rest);
        } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
            sawText_ = true;
            Begin(Field::Text, rest);
        } else if (keyword.starts_with("msgstr[")) {
            sawText_ = true;
            Begin(Field::OtherPluralText, rest);
        } else {
            Fail("unknown keyword '" + std::string(keyword) + "'");
        }
    }

    void Begin(Field field, std::string_view quoted) {
        current_ = field;
        // Recorded apart from the string itself, since the header's msgid is empty.
        if (field == Field::Id) sawId_ = true;
        Continue(quoted);
    }

    // Serves both the string beside a keyword and the bare quoted lines below it, so "" followed
    // by "Hello " and "world" joins up to one text.
    void Continue(std::string_view quoted) {
        const auto value = Unquote(quoted);
        if (!value) {
            Fail("malformed quoted string");
            return;
        }
        switch (current_) {
            case Field::Context:
                entry_.context += *value;
                break;
            case Field::Id:
                entry_.id += *value;
                break;
            case Field::Text:
                entry_.text += *value;
                break;
            // These strings are still checked for their quoting, but their text is not kept.
            case Field::IdPlural:
            case Field::OtherPluralText:
                break;
            case Field::None:
                Fail("text outside an entry");
                break;
        }
    }

    void Fail(std::string reason) {
        file_.errors.push_back("line " + std::to_string(lineNo_) + ": " + std::move(reason));
        broken_ = true;
    }

    void Flush() {
        // Nothing begun yet: keep the flags read from the preamble.
        if (!sawId_ && current_ == Field::None && !broken_) return;
        // A broken entry is dropped without a further error, since Fail has already recorded one.
        if (sawId_ && !broken_) {
            if (!sawText_) {
                file_.errors.push_back("line " + std::to_string(entry_.line) + ": msgid without msgstr");
            } else {
                // Flags come before the msgid, so they wait in pendingFuzzy_ until the entry is
                // complete.
                entry_.fuzzy = pendingFuzzy_;
                file_.entries.push_back(std::move(entry_));
            }
        }
        // Needed after the move as well, which leaves the old strings with unspecified contents.
        entry_ = PoEntry{};
        current_ = Field::None;
        sawId_ = sawText_ = broken_ = false;
        pendingFuzzy_ = false;
    }

    PoFile file_;
    PoEntry entry_;
    Field current_ = Field::None;
    int lineNo_ = 0;
    bool sawId_ = false;
    bool sawText_ = false;
    bool broken_ = false;
    bool pendingFuzzy_ = false;
};

}  // namespace

PoFile ParsePo(std::string_view content) { return Parser().Run(content); }

}  // namespace shell
