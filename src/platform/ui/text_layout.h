#pragma once
// Breaks text into lines that fit a width: at spaces, and inside a word only when the word alone is
// wider than the line. '\n' always starts a new line.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TextLine {
    std::string text;
    float width = 0.0f;
};

// Width of a piece of text in the caller's units.
using TextMeasure = std::function<float(std::string_view)>;

// maxWidth <= 0 wraps only at '\n'. Always returns at least one (possibly empty) line.
std::vector<TextLine> WrapText(std::string_view text, float maxWidth, const TextMeasure& measure);

}  // namespace platform
