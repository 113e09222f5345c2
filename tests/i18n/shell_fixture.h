#pragma once
// A clean world on the fixed clock, settings in a throw-away file, fresh translation tables, and every log
// line recorded, for the sound and language tests.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../platform/temp_dir.h"
#include "../platform/world_fixture.h"
#include "i18n/localization_service.h"
#include "platform/log.h"
#include "platform/prefs.h"

class ShellTest : public WorldTest {
  protected:
    using Line = std::pair<platform::LogLevel, std::string>;

    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(platform::Prefs::Open(_dir / "prefs.db"));
        shell::LocalizationService::Reset();
        _listener = platform::AddLogListener(
            [this](platform::LogLevel level, const std::string& text) { _lines.emplace_back(level, text); });
    }
    void TearDown() override {
        platform::RemoveLogListener(_listener);
        shell::LocalizationService::Reset();
        WorldTest::TearDown();
        platform::Prefs::Close();
    }

    const std::vector<Line>& lines() const { return _lines; }
    int CountLines(platform::LogLevel level, const std::string& text) const {
        int n = 0;
        for (const auto& [l, t] : _lines) n += (l == level && t == text) ? 1 : 0;
        return n;
    }
    // Runs frames until at least seconds of game time have passed.
    void RunFor(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.999f);
        world().RunFrames(frames);
    }

    testing_support::TempDir _dir;

  private:
    std::vector<Line> _lines;
    int _listener = 0;
};
