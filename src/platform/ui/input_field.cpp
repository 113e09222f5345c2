/*
 * Edits a line of UTF-8 text one code point at a time. Typed text passes through Accept and
 * assigned text through Filter, and both ask CanAppend, so the content type and limit rules are
 * the same for either. UIEventSystem holds the focus; the field only requests it or gives it up.
 * OnPreLayout then copies the result into the text and placeholder components.
 */
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/time.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/utf8.h"

namespace platform {
namespace {

bool IsControl(std::string_view cp) {
    if (cp.size() != 1) return false;
    const auto c = static_cast<unsigned char>(cp[0]);
    return c < 0x20 || c == 0x7f;
}

bool AllowedFor(InputContentType type, std::string_view cp, const std::string& current) {
    if (IsControl(cp)) return false;
    switch (type) {
        case InputContentType::EmailAddress:
            return cp != " ";
        case InputContentType::IntegerNumber:
            // A minus counts only as the first character: "-5" stays, while "12-3" becomes "123".
            if (cp == "-") return current.empty();
            return cp.size() == 1 && cp[0] >= '0' && cp[0] <= '9';
        case InputContentType::Standard:
        case InputContentType::Password:
            return true;
    }
    return true;
}

bool CanAppend(InputContentType type, int limit, const std::string& current, std::string_view cp) {
    if (!AllowedFor(type, cp, current)) return false;
    // The limit counts code points, not bytes, so an accented letter stored in two bytes uses up
    // one place.
    return limit <= 0 || Utf8Length(current) < static_cast<size_t>(limit);
}

}  // namespace

bool InputField::Accept(std::string_view cp) {
    if (!CanAppend(contentType, characterLimit, text_, cp)) return false;
    text_.append(cp);
    return true;
}

std::string InputField::Filter(std::string_view value) const {
    std::string out;
    for (size_t i = 0; i < value.size();) {
        const size_t len = Utf8SequenceLength(value, i);
        const std::string_view cp = value.substr(i, len);
        // Checked against what was kept so far, not the raw input: an integer field with limit 3
        // turns "a12345" into "123".
        if (CanAppend(contentType, characterLimit, out, cp)) out.append(cp);
        i += len;
    }
    return out;
}

void InputField::SetText(std::string_view value) {
    std::string next = Filter(value);
    // Compares the filtered text, so a value whose changes were all refused fires no event.
    if (next == text_) return;
    text_ = std::move(next);
    onValueChanged.Invoke();
}

void InputField::SetTextWithoutNotify(std::string_view value) { text_ = Filter(value); }

std::string InputField::DisplayedText() const {
    if (contentType != InputContentType::Password) return text_;
    return std::string(Utf8Length(text_), asteriskChar);
}

bool InputField::isFocused() const { return UIEventSystem::focusedField() == this; }

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    UIEventSystem::SetFocus(this);
}

void InputField::DeactivateInputField() {
    // SetFocus(nullptr) names no field, so without this check disabling one field could end the
    // edit in another.
    if (!isFocused()) return;
    UIEventSystem::SetFocus(nullptr);
}

// Works strictly in order: "ab\b\n" typed into an empty standard field leaves "a" after three
// change events, then submits. Whatever follows the return is dropped.
void InputField::ProcessTyping(std::string_view typed) {
    for (size_t i = 0; i < typed.size();) {
        const size_t len = Utf8SequenceLength(typed, i);
        const std::string_view cp = typed.substr(i, len);
        i += len;
        if (cp == "\b") {
            if (text_.empty()) continue;
            Utf8PopBack(text_);
            onValueChanged.Invoke();
            continue;
        }
        if (cp == "\n" || cp == "\r") {
            // Subscribers run before the field gives up its focus.
            onSubmit.Invoke();
            DeactivateInputField();
            return;
        }
        if (Accept(cp)) onValueChanged.Invoke();
    }
}

void InputField::KeepEndInView(UIText& t) {
    // A text longer than the field shows its end, where typing happens.
    if (!alignmentKnown_) {
        // Saved once, before the line below can overwrite it; reading it again later could take
        // the forced alignment for the original.
        alignment_ = t.alignment;
        alignmentKnown_ = true;
    }
    const UIRect* r = t.rect();
    // Divided by the scale so it compares with the preferred size in unscaled units. A missing
    // rect or zero scale gives 0, which counts as not overflowing.
    const float width = r && r->screenScale().x > 0.0f ? r->screenRect().width / r->screenScale().x : 0.0f;
    const bool overflows = width > 0.0f && t.PreferredSize().x > width;
    const int row = static_cast<int>(alignment_) / 3;
    // Keeps the row and forces its last column: alignment 4 is in row 1 and becomes 5. This relies
    // on TextAlign having three values per row.
    t.alignment = overflows ? static_cast<TextAlign>(row * 3 + 2) : alignment_;
}

void InputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void InputField::OnPreLayout() {
    Selectable::OnPreLayout();
    const bool focused = isFocused();
    if (UIText* t = textComponent.get()) {
        t->text = DisplayedText();
        KeepEndInView(*t);
        // Blinks on the real clock so a paused game still shows where typing goes.
        t->showCaret = focused && std::fmod(Time::unscaledTime(), 1.0f) < 0.5f;
        t->caretColor = t->color;
    }
    if (UIText* p = placeholder.get()) p->SetEnabled(text_.empty());
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // A disabled field must not stay the target of typing.
    DeactivateInputField();
}

}  // namespace platform
