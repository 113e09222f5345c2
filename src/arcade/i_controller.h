#pragma once
// Something the game controller switches on for the match and off at its end.

namespace arcade {

class IController {
  public:
    virtual ~IController() = default;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};

}  // namespace arcade
