#pragma once
// A one-line text entry. A click focuses it (a press elsewhere ends the edit); while focused, typed
// text is appended, backspace removes the last character and return submits. The text component shows
// the text ('*' per character for passwords); the placeholder shows while the text is empty.
#include <string>
#include <string_view>

#include "platform/event.h"
#include "platform/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_text.h"

namespace platform {

enum class InputContentType {
    Standard,
    Password,       // shown masked
    EmailAddress,   // no spaces
    IntegerNumber,  // digits, with an optional leading '-'
};

class InputField : public Selectable {
  public:
    InputContentType contentType = InputContentType::Standard;
    // Most characters (code points) the text may hold; 0 for no limit.
    int characterLimit = 0;
    char asteriskChar = '*';
    Ref<UIText> textComponent;
    Ref<UIText> placeholder;
    Event onValueChanged;
    Event onEndEdit;  // focus lost (including after a submit)
    Event onSubmit;   // return pressed

    const std::string& text() const { return text_; }
    // Sets the text through the same filter and limit as typing; onValueChanged fires on a change.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);
    // What the text component shows for the current text.
    std::string DisplayedText() const;

    bool isFocused() const;
    void ActivateInputField();
    void DeactivateInputField();
    // Applies typed text as Input::inputString reports it ('\b' deletes, '\n' submits).
    void ProcessTyping(std::string_view typed);

    bool WantsClick() const override { return true; }
    void OnPointerClick(const PointerEvent& e) override;
    void OnPreLayout() override;
    void OnDisable() override;

  private:
    // Appends one code point if the content type and limit allow it.
    bool Accept(std::string_view codePoint);
    std::string Filter(std::string_view value) const;
    void KeepEndInView(UIText& t);
    std::string text_;
    TextAlign alignment_{};
    bool alignmentKnown_ = false;
};

}  // namespace platform
