// The profile record an online opponent sends: a detached profile, read like the player's own.
#include "fuzz_support.h"
#include "profile/player_profile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<bubbles::PlayerProfile> p =
        bubbles::PlayerProfile::FromRecord(std::string(fuzz::Text(data, size)));
    if (!p) return 0;
    FUZZ_CHECK(p->IsDetached());
    // The avatar and the rank index pictures: a peer's record must not point past them.
    FUZZ_CHECK(p->Icon() >= 0 && p->Icon() <= bubbles::PlayerProfile::kMaxIcon);
    FUZZ_CHECK(p->Rank() >= 0 && p->Rank() <= bubbles::PlayerProfile::kMaxRank);
    // Relayed on, it reads back the same.
    const std::string record = p->ToRecord();
    const std::optional<bubbles::PlayerProfile> again = bubbles::PlayerProfile::FromRecord(record);
    FUZZ_CHECK(again && again->ToRecord() == record);
    return 0;
}
