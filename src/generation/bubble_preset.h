#pragma once
// A set of bubble object templates. A template's bubble kind equals its index in the list, so a board sent
// as kinds can be rebuilt from the same list.
#include <memory>
#include <vector>

#include "platform/game_object.h"

namespace bubbles {

struct BubblePreset {
    std::vector<platform::Template> Bubbles;
};

using BubblePresetRef = std::shared_ptr<const BubblePreset>;

}  // namespace bubbles
