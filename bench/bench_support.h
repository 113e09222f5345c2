#pragma once
// Shared set-up for the benchmarks that build tap-game boards: private settings, no log noise, a clean
// world on the fixed clock with a seeded random source.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/matrix_static.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/world.h"

inline void PrepareBenchWorld(std::uint64_t seed) {
    static const bool prefsReady = [] {
        char dir[] = "/tmp/bubbles-bench-XXXXXX";
        if (mkdtemp(dir)) platform::Prefs::Open(std::string(dir) + "/prefs.db");
        platform::SetLogEnabled(false);
        return true;
    }();
    (void)prefsReady;
    platform::World::Reset();
    bubbles::MatrixStatic::ResetState();
    platform::Time::UseFixedFrameTime(1.0f / 60.0f);
    platform::Random::Seed(seed);
}
