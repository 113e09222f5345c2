#pragma once
// A text label in DejaVu Sans, wrapped inside its rect and aligned in it. Texts do not catch the pointer
// by default, so a label never hides the control under it.
#include <string>
#include <vector>

#include "platform/ui/text_layout.h"
#include "platform/ui/ui_graphic.h"

namespace platform {

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class UIText : public UIGraphic {
  public:
    UIText();
    explicit UIText(std::string t, int size = 28, Color c = Color::White());

    std::string text;
    int fontSize = 28;  // reference pixels
    bool bold = false;
    TextAlign alignment = TextAlign::MiddleCenter;
    // Shows the text in capitals (the string itself is kept as set).
    bool upperCase = false;
    // Breaks lines to fit the rect's width; otherwise only at '\n'.
    bool wrap = true;
    float lineSpacing = 1.0f;
    // Shrinks the font (down to minFontSize) until the text fits the rect.
    bool bestFit = false;
    int minFontSize = 10;
    bool outline = false;
    Color outlineColor = Color::Black();
    int outlineWidth = 2;  // reference pixels
    bool shadow = false;
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vec2 shadowOffset{2.0f, 2.0f};  // reference pixels, y down
    // A text cursor after the last character (input fields set it).
    bool showCaret = false;
    Color caretColor = Color::White();

    // The string as shown (upper-cased when asked).
    std::string displayedText() const;
    // Lines and font size of the last layout, reference pixels.
    const std::vector<TextLine>& lines() const { return _lines; }
    int appliedFontSize() const { return _appliedSize; }
    // Width and height the text needs unwrapped at fontSize, reference pixels.
    Vec2 PreferredSize() const;

    void Draw(const UIDrawContext& context) override;
    bool Describe(FrameSignature& signature) const override;
    // A line may run past the rect, and outline and shadow reach past the letters.
    Rect DrawnBounds(const UIDrawContext& context) override;

  private:
    void Layout(float width, float height);

    struct LayoutKey {
        std::string text;
        int fontSize = 0;
        bool bold = false;
        bool wrap = false;
        bool bestFit = false;
        int minFontSize = 0;
        int width = 0;
        int height = 0;
        float lineSpacing = 0.0f;
        bool operator==(const LayoutKey&) const = default;
    };
    LayoutKey _key;
    bool _hasLayout = false;
    std::vector<TextLine> _lines;
    int _appliedSize = 0;
    float _lineHeight = 0.0f;
};

}  // namespace platform
