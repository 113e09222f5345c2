#pragma once
// A gun-game scene on the fixed clock, with helpers that aim, throw and wait the way a player's turn goes.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "../board/board_fixture.h"
#include "board/bubble_global_container.h"
#include "board/matrix_controller.h"
#include "generation/bubble_game_setting.h"
#include "match/bubble_global_score.h"
#include "platform/camera.h"
#include "shooter/bubble_gun_controller.h"
#include "shooter/bubble_visualise_trojectory.h"
#include "shooter/gungame_scene.h"
#include "shooter/throw_ball_system.h"
#include "shooter/throw_bubble_creator.h"

class GunTest : public BoardTest {
  protected:
    bubbles::GunGameScene Gun(std::optional<std::string> board = std::nullopt, bool descent = false,
                              std::optional<float> period = std::nullopt) {
        bubbles::GunGameSceneOptions options;
        options.board = std::move(board);
        options.descent = descent;
        options.respawnPeriod = period;
        scene = bubbles::BuildGunGameBoard(options);
        return scene;
    }
    // Every bubble the launcher makes is of this kind (set before the first one is made).
    void OnlyKind(int kind) {
        auto preset = std::make_shared<bubbles::BubblePreset>();
        preset->Bubbles = {scene.settings->_currentBubblePreset->Bubbles.at(static_cast<size_t>(kind))};
        scene.launcher->presetBubble = preset;
    }
    bool Rest(int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (bubbles::GunBoardAtRest()) return true;
            platform::World::Get().RunFrame();
        }
        return false;
    }
    // Aims at a world point as a player's release there would, previews that aim and throws. Returns the
    // preview's prediction.
    bubbles::ThrowPrediction Throw(platform::Vec2 aim, bool preview = true) {
        const platform::Vec2 screen = scene.thrower->sinCheck(
            scene.thrower->InitStartPos(), platform::Camera::main()->WorldToScreenPoint(aim));
        bubbles::ThrowPrediction p;
        if (preview) {
            scene.preview->StartTrajectory();
            scene.preview->TrajectorySimulate(screen);
            p = scene.preview->LastPrediction();
            scene.preview->EndTrajectory();
        }
        scene.thrower->StartFlyBubble(screen);
        return p;
    }
    // Runs until the throw after `landings` has landed and everything it set off is over.
    bool Landed(int landings, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            platform::World::Get().RunFrame();
            if (bubbles::GunMatchEnded()) return scene.gun->Landings() > landings;
            if (scene.gun->Landings() > landings && bubbles::GunBoardAtRest()) return true;
        }
        return false;
    }
    const bubbles::GunLanding& Last() const { return *scene.gun->LastLanding(); }
    platform::Vec2 Centre(int column, int row) const {
        return scene.board->Geometry().CellCentre({column, row});
    }
    int Score() const { return scene.score->Score(); }

    bubbles::GunGameScene scene;
};

// A board text of rows ('.' empty, digits kinds), padded to 9 columns and to `height` rows.
inline std::string GunBoard(std::vector<std::string> rows, size_t height = 12) {
    rows.resize(std::max(rows.size(), height));
    for (auto& r : rows) r.resize(9, '.');
    return BoardText(rows);
}
