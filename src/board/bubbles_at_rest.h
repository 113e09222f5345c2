#pragma once
// Whether the bubbles themselves are still: the part of "the board is at rest" that every game shares.
#include <functional>

namespace bubbles {

class BubbleBehaviour;

// True when every live bubble has registered in the scene's container (a bubble still to see its first
// frame means a board still forming) and none is being destroyed or playing a pop; busy adds what else
// keeps a bubble from rest in one game. False without a container.
bool BubblesAtRest(const std::function<bool(const BubbleBehaviour&)>& busy = nullptr);

}  // namespace bubbles
