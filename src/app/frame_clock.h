#pragma once
// Turns the real clock into whole fixed frames. Game logic runs on 1/60 s frames everywhere (so that a
// match plays the same again from its input); a loop woken by the display or a timer asks how many
// frames the real time since its last call covers.
namespace app {

class FrameClock {
  public:
    // maxCatchUp: a loop that fell further behind plays this many and lets the rest of the time go.
    FrameClock(double frameSec, int maxCatchUp) : frameSec_(frameSec), maxCatchUp_(maxCatchUp) {}
    // The frames due at nowSec (seconds on a steady clock); the first call gives one.
    int Due(double nowSec);

  private:
    double frameSec_;
    int maxCatchUp_;
    bool started_ = false;
    double last_ = 0.0;
    double owed_ = 0.0;  // real time not yet played; a little below zero after a frame taken early
};

}  // namespace app
