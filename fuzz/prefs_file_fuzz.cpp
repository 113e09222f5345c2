// The stored settings file: whatever bytes are on disk, the game opens its settings and can save again.
#include <filesystem>

#include "fuzz_support.h"
#include "platform/prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path dir = fuzz::ScratchDir();
    for (const char* leftover :
         {"prefs.db-wal", "prefs.db-shm", "prefs.db.damaged", "prefs.db.damaged-wal", "prefs.db.damaged-shm"})
        std::filesystem::remove(dir / leftover);
    const std::string path = fuzz::WriteScratch("prefs.db", fuzz::Text(data, size));
    FUZZ_CHECK(platform::Prefs::Open(path));
    FUZZ_CHECK(platform::Prefs::Path() == path);
    // Whatever was stored reads back as the type asked for or the default.
    (void)platform::Prefs::GetInt("bubbleCount", 5);
    (void)platform::Prefs::GetFloat("SoundBack", 1.0f);
    (void)platform::Prefs::GetString("LangEN");
    platform::Prefs::SetInt("fuzz", 7);
    FUZZ_CHECK(platform::Prefs::GetInt("fuzz") == 7);
    platform::Prefs::Close();
    // The value is on disk, not only in memory.
    FUZZ_CHECK(platform::Prefs::Open(path));
    FUZZ_CHECK(platform::Prefs::GetInt("fuzz") == 7);
    platform::Prefs::Close();
    return 0;
}
