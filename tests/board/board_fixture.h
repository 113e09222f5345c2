#pragma once
// A clean world on a fixed 60 Hz clock with its own stored settings, for the board, match and tap tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "board/matrix_static.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/world.h"
#include "tapgame/tapgame_scene.h"

class BoardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::World::Reset();
        platform::SceneManager::ClearRegistry();
        platform::Time::UseFixedFrameTime(1.0f / 60.0f);
        bubbles::MatrixStatic::ResetState();
        platform::Prefs::Open(dir_ / "prefs.db");
        platform::Prefs::DeleteAll();
        platform::Random::Seed(20240601);
        platform::SetLogEnabled(false);
        listener_ = platform::AddLogListener(
            [this](platform::LogLevel, const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        platform::World::Reset();
        platform::SceneManager::ClearRegistry();
        bubbles::MatrixStatic::ResetState();
        platform::RemoveLogListener(listener_);
        platform::SetLogEnabled(true);
        platform::Prefs::Close();
    }

    // A tap board from a board text, refill off and no clock unless asked.
    bubbles::TapGameScene Board(const std::string& text, bubbles::TapGameSceneOptions options = {}) {
        options.board = text;
        if (!options.refill) options.refill = false;
        if (!options.unlimitedTime) options.unlimitedTime = true;
        if (!options.motion) options.motion = bubbles::TypeRepositions::All;
        return bubbles::BuildTapGameBoard(options);
    }

    void Frames(int n) { platform::World::Get().RunFrames(n); }
    // Runs frames until the board has settled (at least one frame); false if it did not within maxFrames.
    bool Settle(int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            platform::World::Get().RunFrame();
            if (bubbles::IsTapBoardSettled()) return true;
        }
        return false;
    }
    // Runs frames until pred holds (it may already); false if it did not within maxFrames.
    template <class Pred>
    bool RunUntil(Pred pred, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            platform::World::Get().RunFrame();
        }
        return pred();
    }
    // Taps a cell through the tap path (world point) and runs one frame.
    void Tap(int column, int row) {
        bubbles::TapCellWorld(column, row);
        Frames(1);
    }
    int LogCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : logs) n += l == line ? 1 : 0;
        return n;
    }

    std::vector<std::string> logs;

  private:
    testing_support::TempDir dir_;
    testing_support::ScopedDataHome home_{dir_.Path()};
    int listener_ = 0;
};

// Board text for rows of kinds, '.' for an empty cell: {"01", ".1"}.
inline std::string BoardText(const std::vector<std::string>& rows) {
    std::string out;
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            out += std::to_string(y) + ":" + std::to_string(x) + "=" +
                   (rows[y][x] == '.' ? std::string("-1") : std::string(1, rows[y][x])) + ";";
    return out;
}
