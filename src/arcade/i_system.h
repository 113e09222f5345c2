#pragma once
// Something the game controller polls: once per frame or once per physics step, as it says.

namespace arcade {

class ISystem {
  public:
    virtual ~ISystem() = default;
    virtual void Update() = 0;
};

}  // namespace arcade
