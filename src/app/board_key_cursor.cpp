/*
 * Each frame reads the arrow keys, moves a column and row over the live board and sets the ring on
 * that cell. The ring is hidden instead when the board is missing or empty, its input is off or
 * the match has ended. The arrows are claimed from the focus navigator once, at start. A tap goes
 * out as a column and row, so no bubble is handled here.
 */
#include "app/board_key_cursor.h"

#include <algorithm>

#include "board/bubble_global_container.h"
#include "platform/input.h"
#include "platform/ui/focus_navigator.h"
#include "tapgame/tapgame_scene.h"

namespace app {

using namespace platform;

void BoardKeyCursor::Start() {
    FocusNavigator::SetArrowsClaimed(true);
    if (ring.alive()) ring->SetActive(false);
}

void BoardKeyCursor::Place() {
    if (!ring.alive()) return;
    ring->SetActive(_shown);
    ring->SetPosition(bubbles::CellWorldPosition(column, row));
}

void BoardKeyCursor::Update() {
    const auto& container = bubbles::BubbleGlobalContainer::Instance;
    const bool playing = boardInput.alive() && boardInput->enabled() && !bubbles::TapMatchEnded();
    if (!container.alive() || container->BubbleMatrix.empty() || !playing) {
        if (ring.alive()) ring->SetActive(false);
        return;
    }
    const int rows = static_cast<int>(container->BubbleMatrix.size());
    const int columns = static_cast<int>(container->BubbleMatrix.front().bubble.size());
    int dx = 0, dy = 0;
    // A focused slider keeps the arrows.
    const bool arrows = !FocusNavigator::arrowsTakenByFocus();
    if (arrows && Input::GetKeyDown(KeyCode::Left)) dx = -1;
    if (arrows && Input::GetKeyDown(KeyCode::Right)) dx = 1;
    if (arrows && Input::GetKeyDown(KeyCode::Up)) dy = -1;
    if (arrows && Input::GetKeyDown(KeyCode::Down)) dy = 1;
    if (dx != 0 || dy != 0) {
        // The first press shows the cursor where it is; later ones move it.
        if (_shown) {
            column = std::clamp(column + dx, 0, columns - 1);
            row = std::clamp(row + dy, 0, rows - 1);
        }
        _shown = true;
    }
    // Runs without a key press too: the board may have fewer cells than when this one was chosen.
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);
    Place();
    // A focused button takes Enter and Space itself.
    const bool press = Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space);
    // Needs a shown ring, so Enter before the first arrow press taps nothing. An arrow and Enter
    // in one frame tap the new cell.
    if (press && _shown && !FocusNavigator::focused()) bubbles::TapCellThroughInput(column, row);
}

}  // namespace app
