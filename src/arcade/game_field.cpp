/*
 * Keeps the grid in step with the bubbles by listening to their events. SetBubble finds a free
 * cell, enters the bubble and subscribes to it; later moves and removals arrive through the two
 * handlers, which rewrite the cells. Init must come first, since it sizes the grid.
 */
#include "arcade/game_field.h"

#include <algorithm>

#include "arcade/game_score.h"

namespace arcade {

using platform::Vec2;

void GameField::Init(int countHorCell, int countVerCell, float sizeBubble, Vec2 startOffset) {
    width_ = std::max(countHorCell, 0);
    height_ = std::max(countVerCell, 0);
    _bubbles.assign(static_cast<size_t>(width_ * height_), BubbleRef());
    _sizeBubble = sizeBubble;
    _startOffset = startOffset;
}

Bubble* GameField::GetBubble(Point position) const {
    if (!Inside(position)) return nullptr;
    return Cell(position).get();
}

bool GameField::Holds(const Bubble& bubble) const {
    return Inside(bubble.Position) && Cell(bubble.Position).get() == &bubble;
}

// With 10 rows, Y = 8 passes and Y = 9 ends the match. The event is raised on every such call, so
// listeners must cope with repeats.
bool GameField::CheckGameOver(Point position) {
    if (position.Y < height_ - 1) return false;
    if (!GameOver.Empty()) GameOver.Invoke();
    return true;
}

void GameField::SetBubble(Point position, Bubble* sender, bool checkDestroy) {
    if (!sender || width_ == 0) return;
    // A cell left or right of the columns, or above the top row, would be written outside the grid.
    position.X = std::clamp(position.X, 0, width_ - 1);
    position.Y = std::max(position.Y, 0);
    // Walks down past occupied cells: with rows 0 ... 2 taken, a bubble aimed at row 0 lands in
    // row 3. The last-row check comes first and bounds the loop.
    while (true) {
        if (CheckGameOver(position)) return;
        if (!GetBubble(position)) break;
        ++position.Y;
    }
    // Set before subscribing, so this first position does not come back through
    // BubbleOnChangePosition as a move.
    sender->SetNewPosition(position);
    sender->ChangePosition.Add(this, &GameField::BubbleOnChangePosition);
    sender->Disposing.Add(this, &GameField::BubbleOnDisposing);
    Cell(position) = sender;
    SetBubbleVisiblePosition(position, *sender);
    sender->SetStatic(true);
    // Raised last because a handler may dispose the bubble at once, and that needs its cell
    // already filled.
    if (checkDestroy && !AddBubble.Empty()) AddBubble.Invoke(sender, position);
}

void GameField::SetBubbleVisiblePosition(Point position, Bubble& bubble) const {
    bubble.gameObject().SetLocalPosition({_startOffset.x + _sizeBubble * static_cast<float>(position.X),
                                          _startOffset.y - _sizeBubble * static_cast<float>(position.Y)});
}

// Half a cell in from the corner: with size 0.4 and no offset, cell {2, 3} gives (1.0, -1.4).
Vec2 GameField::GetCenterPositionFromPoint(Point position) const {
    return {_startOffset.x + _sizeBubble * (static_cast<float>(position.X) + 0.5f),
            _startOffset.y - _sizeBubble * (static_cast<float>(position.Y) + 0.5f)};
}

void GameField::BubbleOnChangePosition(Bubble* sender, Point oldPosition, Point newPosition) {
    if (CheckGameOver(newPosition)) return;
    if (!Inside(newPosition)) return;
    // The old cell is cleared only while it still holds the sender; another bubble may have been
    // written there since.
    if (Inside(oldPosition) && Cell(oldPosition).get() == sender) Cell(oldPosition).reset();
    Cell(newPosition) = sender;
    SetBubbleVisiblePosition(newPosition, *sender);
}

void GameField::BubbleOnDisposing(Bubble* sender) {
    // Only the cell that holds this bubble is cleared; each bubble leaves (and scores) once.
    if (Inside(sender->Position) && Cell(sender->Position).get() == sender) Cell(sender->Position).reset();
    sender->ChangePosition.Remove(this, &GameField::BubbleOnChangePosition);
    sender->Disposing.Remove(this, &GameField::BubbleOnDisposing);
    GameScore::Score += 10;
}

}  // namespace arcade
