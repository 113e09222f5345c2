/*
 * Turns the gun game's state into pictures, colour, score popups and sounds. Each component polls
 * in Update and compares a counter or index with the last one it handled, except the danger line,
 * which rescans the board every frame. Nothing here feeds back into the rules.
 */
#include "app/gungame_view.h"

#include <algorithm>
#include <cmath>

#include "app/art/art_catalogue.h"
#include "app/score_popups.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "shooter/bubble_game_progress.h"
#include "shooter/bubble_gun_controller.h"
#include "shooter/throw_ball_system.h"
#include "shooter/throw_bubble_creator.h"
#include "sound/sounds_play.h"

namespace app {

// shown_ starts at -2, so even an index of -1 counts as a change on the first update and clears
// the picture.
void NextBubbleView::Update() {
    if (!launcher.alive() || !picture.alive()) return;
    const int next = launcher->NextIndex();
    if (next == shown_) return;
    shown_ = next;
    picture->sprite = next < 0 ? nullptr : art::ArtCatalogue::Get().Find(art::BubbleSpriteName(next));
}

void DangerLineView::Update() {
    if (!line.alive()) return;
    time_ += platform::Time::deltaTime();
    int lowest = -1;
    // Scans upwards from the bottom row; the break leaves only the inner loop, and the lowest < 0
    // condition stops the outer one.
    for (int y = bubbles::MatrixStatic::Rows() - 1; y >= 0 && lowest < 0; --y)
        for (int x = 0; x < bubbles::MatrixStatic::Columns(); ++x)
            if (bubbles::MatrixStatic::IsOccupied(bubbles::MatrixStatic::GetBubbleInMatrixPosition({x, y}))) {
                lowest = y;
                break;
            }
    // With 12 rows and row 8 the lowest occupied, 3 rows are free and danger is 1 - 2/5 = 0.6. One
    // free row or none gives 1, six or more give 0.
    const int freeRows =
        lowest < 0 ? bubbles::MatrixStatic::Rows() : bubbles::MatrixStatic::Rows() - 1 - lowest;
    // Calm far away, a quick red beat when one or two rows are left.
    const float danger = std::clamp(1.0f - static_cast<float>(freeRows - 1) / 5.0f, 0.0f, 1.0f);
    const float beat = 0.5f + 0.5f * std::sin(time_ * (2.0f + 8.0f * danger));
    line->color = {1.0f, 1.0f - 0.5f * danger, 1.0f - 0.6f * danger,
                   0.25f + 0.35f * danger + 0.4f * danger * beat};
}

void GunScoreFeed::Update() {
    if (!gun.alive() || !popups.alive() || gun->Landings() == landings_) return;
    // Stored before the checks below, so a landing that popped nothing is not looked at again.
    landings_ = gun->Landings();
    const auto& landing = gun->LastLanding();
    const auto& board = bubbles::MatrixController::Instance;
    if (!landing || landing->popped == 0 || !board.alive()) return;
    popups->Show(10 * landing->popped, board->Geometry().CellCentre(landing->cell), landing->popped);
}

void GunGameSounds::Update() {
    if (!sounds.alive()) return;
    if (thrower.alive() && thrower->Throws() != throws_) {
        throws_ = thrower->Throws();
        sounds->PlaySound("shoot");
    }
    // Several landings between two updates would sound once, for the last.
    if (gun.alive() && gun->Landings() != landings_) {
        landings_ = gun->Landings();
        const auto& landing = gun->LastLanding();
        if (landing && landing->popped > 0)
            sounds->PlaySound("boom1");
        else
            sounds->PlaySound("land");
        if (landing && landing->dropped > 0) sounds->PlaySound("drop");
    }
    if (progress.alive() && progress->Steps() != steps_) {
        steps_ = progress->Steps();
        sounds->PlaySound("descent");
    }
}

}  // namespace app
