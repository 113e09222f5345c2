#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

// Small helpers shared by the result windows of the two-player matches: each tolerates a part of the
// window that is already gone.
namespace bubbles::result_display {

// A score as the result windows show it: eight digits, zero-padded.
inline std::string EightDigits(int value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%08d", value);
    return buffer;
}

inline void ShowObject(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (object.alive()) object->SetActive(shown);
}

// A catalogue picture, or none when the index has no entry.
inline platform::SpriteRef Entry(const std::vector<platform::SpriteRef>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : nullptr;
}

inline void ShowSprite(const platform::Ref<platform::UIImage>& image, platform::SpriteRef sprite) {
    if (image.alive()) image->sprite = std::move(sprite);
}

inline void ShowText(const platform::Ref<platform::UIText>& text, const std::string& value) {
    if (text.alive()) text->text = value;
}

}  // namespace bubbles::result_display
