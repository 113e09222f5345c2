/*
 * Ends the flight of a bubble that reaches the ceiling without having met another bubble.
 * OnTriggerEnter2D filters the contacts and starts BubbleEnter, which freezes the bubble, works
 * out its top slot, records the board, waits 0.1 seconds and then places the bubble and reports
 * the landing to the gun. The gun's pending count goes up before the wait and must come down on
 * both ways out.
 */
#include "shooter/top_border_trigger.h"

#include "board/board_text.h"
#include "board/bubble_sides_layer_coordinat.h"
#include "board/matrix_controller.h"
#include "board/matrix_static.h"
#include "platform/collider2d.h"
#include "platform/rigidbody2d.h"
#include "platform/world.h"
#include "shooter/bubble_collider_handler.h"
#include "shooter/bubble_gun_controller.h"

namespace bubbles {

void TopBorderTrigger::OnTriggerEnter2D(platform::Collider2D& other) {
    auto* bubble = other.gameObject().GetComponent<BubbleBehaviour>();
    // Only a bubble in flight is pinned; a resting one that a descent brings near the ceiling stays.
    if (!bubble || !bubble->IsMoving()) return;
    // Already stopped by its probe on a bubble: that contact snaps it.
    if (auto* probe = bubble->GetComponent<BubbleColliderHandler>(); probe && probe->Met()) return;
    StartRoutine(BubbleEnter(BubbleRef(bubble)));
}

platform::Routine TopBorderTrigger::BubbleEnter(BubbleRef bubble) {
    const platform::Vec2 position = bubble->gameObject().position();
    if (auto* body = bubble->GetComponent<platform::Rigidbody2D>()) {
        // Zero velocity and a static body hold the bubble where it entered during the wait below.
        body->SetVelocity({});
        body->bodyType = platform::RigidbodyType2D::Static;
    }
    auto& slots = BubbleSidesLayerCoordinat::instance;
    const platform::Vec2 q = slots.alive() ? slots->GetTopLayerPosition(position) : position;
    const int index = slots.alive() ? slots->GetTopLayerIndex(position) : 0;
    auto& gun = BubbleGunController::instance;
    if (gun.alive()) gun->AddPending(1);
    // From here a repeated trigger contact is ignored by OnTriggerEnter2D, and the thrower's
    // WaitingMoving sees the flight as over.
    bubble->SetIsMoving(false);
    // The name puts the row first: index 3 gives "0-3", while the matching cell further down is
    // {3, 0}.
    bubble->gameObject().SetName("0-" + std::to_string(index));

    GunLanding landing;
    landing.viaTop = true;
    landing.frame = platform::World::Get().frame();
    landing.rest = position;
    landing.kind = bubble->BubbleGroup;
    auto& board = MatrixController::Instance;
    if (board.alive()) {
        board->RaycastAllObjects();
        landing.before = MatrixBoardText();
        landing.mapped = MatrixStatic::GetMatrixPositionBubbleInMatrix(bubble);
    }

    auto wait = platform::Wait(0.1f);
    co_await wait;
    // The bubble can be destroyed during the wait; the pending count is still taken back, but no
    // landing is reported.
    if (!bubble.alive()) {
        if (gun.alive()) gun->AddPending(-1);
        co_return;
    }
    platform::Vec2 target = q;
    platform::Vec2Int cell{index, 0};
    if (board.alive()) {
        // Refreshed a second time because the board may have changed during the wait.
        board->RaycastAllObjects();
        const BubbleRef holder = MatrixStatic::GetBubbleInMatrixPosition(cell);
        // A slot already taken would put two bubbles on one cell: snap from where it entered instead.
        if (MatrixStatic::IsOccupied(holder) && holder != bubble) {
            // AutoPosition replaces both target and cell; when it flags the spot as outside, the
            // cell becomes (-1, -1), the same marker ThrowPrediction uses.
            bool outside = false;
            target = board->AutoPosition(position, bubble, cell, outside);
            if (outside) cell = {-1, -1};
            landing.outside = outside;
        }
        bubble->gameObject().SetPosition(target);
        board->PlaceInCell(bubble, cell);
    } else {
        bubble->gameObject().SetPosition(target);
    }
    landing.cell = cell;
    if (gun.alive()) {
        // The report goes out before the count drops, so the gun has the landing by the time it
        // stops being pending.
        gun->ReportLanding(std::move(landing));
        gun->AddPending(-1);
    }
}

}  // namespace bubbles
