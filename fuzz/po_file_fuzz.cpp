// The .po translation catalogues.
#include "fuzz_support.h"
#include "i18n/po_file.h"

// Runs one input through ParsePo and checks that the line numbers in its entries are usable and
// ordered, and that its error texts share one form.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    const shell::PoFile file = shell::ParsePo(text);
    int lines = 1;
    for (char c : text) lines += c == '\n';
    int previous = 0;
    for (const shell::PoEntry& e : file.entries) {
        FUZZ_CHECK(e.line >= 1 && e.line <= lines && e.line >= previous);
        previous = e.line;
    }
    for (const std::string& error : file.errors) FUZZ_CHECK(error.rfind("line ", 0) == 0);
    return 0;
}
