#pragma once
// A list of world points "x,y x,y ..." (the shooters' release points), as the scripted runs take it.
#include <string>
#include <vector>

#include "platform/math.h"

namespace app {

struct PointList {
    std::vector<platform::Vec2> points;
    std::string error;  // empty when the text was well formed
};
PointList ParsePointList(const std::string& text);

// A finite number that fills the whole text, as the options take it.
bool ParseFloat(const std::string& s, float& out);

}  // namespace app
