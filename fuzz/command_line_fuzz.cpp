// The command line: arguments separated by NUL bytes, then the check against the target scene.
#include <cmath>

#include "app/command_line.h"
#include "app/scene_registry.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const app::ParseResult parsed = app::ParseCommandLine(fuzz::SplitAtNul(fuzz::Text(data, size)));
    // A refused command line promises nothing about its options, so the checks below apply only
    // when the error is empty.
    if (!parsed.error.empty()) return 0;
    const app::CommandLine& o = parsed.options;
    if (o.frames) FUZZ_CHECK(*o.frames >= 1);
    // The > 0 test alone would let infinity through, hence isfinite; an option that was not given
    // is not checked at all.
    if (o.seconds) FUZZ_CHECK(*o.seconds > 0.0f && std::isfinite(*o.seconds));
    if (o.help) return 0;
    const std::string target = o.scene.empty() ? app::DefaultSceneName() : o.scene;
    (void)app::ValidateSceneOptions(target, o);
    return 0;
}
