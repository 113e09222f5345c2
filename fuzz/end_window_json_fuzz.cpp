// assets/end_window.json (the praise lines) through the game's own loader.
#include <cstdlib>

#include "app/end_window_verdict.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    ::setenv("BUBBLES_ASSETS", fuzz::ScratchDir().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // LoadPraiseLines takes no path: the file reaches it through the folder named in
    // BUBBLES_ASSETS, so that variable has to be set before the first input.
    fuzz::WriteScratch("end_window.json", fuzz::Text(data, size));
    const std::vector<app::PraiseLine> lines = app::LoadPraiseLines();
    FUZZ_CHECK(!lines.empty());
    // Equal neighbours pass; only a falling minScore aborts.
    for (size_t i = 1; i < lines.size(); ++i) FUZZ_CHECK(lines[i - 1].minScore <= lines[i].minScore);
    (void)app::PraiseFor(lines, 0);
    return 0;
}
