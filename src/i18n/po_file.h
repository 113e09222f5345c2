#pragma once
// Reader for gettext .po translation files, the format translators' tools (Poedit, Weblate, Lokalize) edit.
// Supported: comments and flags ("#, fuzzy"), msgctxt, msgid, msgstr, msgid_plural with msgstr[n], strings
// continued over several quoted lines, and the C escapes \n \t \r \" \\.
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct PoEntry {
    std::string context;  // msgctxt, empty when absent
    std::string id;       // msgid: the translation name
    std::string text;     // msgstr (msgstr[0] for plural entries)
    bool fuzzy = false;   // marked for review; gettext does not use such texts
    bool plural = false;
    int line = 0;  // 1-based line of the entry's msgid
};

struct PoFile {
    std::vector<PoEntry> entries;     // in file order, the header entry (empty msgid) included
    std::vector<std::string> errors;  // "line N: reason"; the entry concerned is left out
};

// Parses a whole file's text (UTF-8, an optional byte-order mark is skipped).
PoFile ParsePo(std::string_view content);

}  // namespace shell
