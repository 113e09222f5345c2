// A request target as the web build reads it (ParseWebTarget): whatever the escapes, a file it names
// stays inside the build's folder.
#include <filesystem>

#include "fuzz_support.h"
#include "web/web_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using server::web::WebTarget;
    const std::string_view target = fuzz::Text(data, size);
    const WebTarget t = server::web::ParseWebTarget(target);
    // Without a '?' find returns npos and the whole target counts as the path.
    const std::string_view path = target.substr(0, target.find('?'));
    // "/play/x" belongs to the web build but "/playground" does not, since its first six
    // characters are "/playg".
    FUZZ_CHECK((t.kind == WebTarget::Kind::NotWeb) ==
               (path != "/" && path != "/play" && path.substr(0, 6) != "/play/"));
    if (t.kind == WebTarget::Kind::Redirect) FUZZ_CHECK(t.location == "/play/");
    if (t.kind != WebTarget::Kind::File) return 0;
    FUZZ_CHECK(!t.path.empty());
    // Checks the path name by name; "a//b" and "a/" both fail, because each yields an empty name.
    size_t start = 0;
    for (;;) {
        const size_t end = t.path.find('/', start);
        const std::string name =
            t.path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        FUZZ_CHECK(!name.empty() && name != "." && name != "..");
        for (const char c : name) {
            // Plain char may be signed, so without the cast UTF-8 bytes from 0x80 up would compare
            // as negative and fail.
            const auto byte = static_cast<unsigned char>(c);
            FUZZ_CHECK(byte >= 0x20 && byte != 0x7f && c != '\\');
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // An absolute t.path would replace "/build" in this join, and normalising resolves "..", so
    // the prefix test catches both.
    const std::string joined = (std::filesystem::path("/build") / t.path).lexically_normal().string();
    FUZZ_CHECK(joined.rfind("/build/", 0) == 0);
    return 0;
}
