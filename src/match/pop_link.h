#pragma once
// What the match needs of the game above it: word of every popping tap, for the score. The game's
// controller provides its pop event when it claims its scene.
#include "platform/event.h"
#include "platform/provided.h"

namespace bubbles {

struct PopLink {
    // Raised on every popping tap.
    static inline platform::Provided<platform::Event> pops;
};

}  // namespace bubbles
