#pragma once
// A list of aims for the shooters' scripted runs: "x,y x,y ..." release points in world units.
#include <string>
#include <vector>

#include "platform/math.h"

namespace app {

struct AimList {
    std::vector<platform::Vec2> points;
    std::string error;  // empty when the text was well formed
};

AimList ParseAimList(const std::string& text);

}  // namespace app
