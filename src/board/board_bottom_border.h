#pragma once
// What the board controller tells when a snapped position falls below the board (the gun game's bottom
// border implements it).

namespace bubbles {

class IBoardBottomBorder {
  public:
    virtual ~IBoardBottomBorder() = default;
    virtual void EndGameBottom() = 0;
};

}  // namespace bubbles
