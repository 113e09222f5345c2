#pragma once
// The arcade field: a Width x Height grid of cells, each empty or holding one bubble. The rules rewrite
// the cells; the field places the bubbles' objects (a cell's top-left corner, under the field root).
#include <vector>

#include "arcade/bubble.h"
#include "arcade/point.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/typed_event.h"

namespace arcade {

class GameField : public platform::Component {
  public:
    platform::Ref<platform::GameObject> _gameFieldRoot;
    // Raised when a bubble would enter the last row.
    platform::Event GameOver;
    // (sender, position): a thrown bubble has been placed.
    platform::TypedEvent<Bubble*, Point> AddBubble;

    void Init(int countHorCell, int countVerCell, float sizeBubble, platform::Vec2 startOffset);
    int Width() const { return width_; }
    int Height() const { return height_; }
    float SizeBubble() const { return _sizeBubble; }
    platform::Vec2 StartOffset() const { return _startOffset; }

    // Nothing outside the field or for an empty cell.
    Bubble* GetBubble(Point position) const;
    // Places sender in column X at the first free row at or below Y; a placement reaching the last row
    // raises GameOver and places nothing.
    void SetBubble(Point position, Bubble* sender, bool checkDestroy);
    // True (and GameOver raised) for the last row or below.
    bool CheckGameOver(Point position);
    void SetBubbleVisiblePosition(Point position, Bubble& bubble) const;
    platform::Vec2 GetCenterPositionFromPoint(Point position) const;
    // True when the cell at the bubble's position holds this very bubble.
    bool Holds(const Bubble& bubble) const;

    void BubbleOnChangePosition(Bubble* sender, Point oldPosition, Point newPosition);
    void BubbleOnDisposing(Bubble* sender);

  private:
    bool Inside(Point p) const { return p.X >= 0 && p.Y >= 0 && p.X < width_ && p.Y < height_; }
    BubbleRef& Cell(Point p) { return _bubbles[static_cast<size_t>(p.X * height_ + p.Y)]; }
    const BubbleRef& Cell(Point p) const { return _bubbles[static_cast<size_t>(p.X * height_ + p.Y)]; }

    std::vector<BubbleRef> _bubbles;  // [X, Y] as X * Height + Y
    int width_ = 0;
    int height_ = 0;
    float _sizeBubble = 0.4f;
    platform::Vec2 _startOffset{};
};

}  // namespace arcade
