/*
 * Passes a reference to itself to RegisterSpawnBubble when the component starts.
 */
#include "board/bubble_simple.h"

namespace bubbles {

void BubbleSimple::Start() { RegisterSpawnBubble(BubbleRef(this)); }

}  // namespace bubbles
