/*
 * Decides whether a display name or a picture address is acceptable, keeping no state. Both checks
 * rely on Decode to refuse malformed UTF-8; the name check then classifies each code point, while
 * the address check otherwise works on bytes.
 */
#include "accounts/profile_fields.h"

#include <cstdint>
#include <optional>

namespace server::accounts {
namespace {

// The code points of `text`; nothing when it is not valid UTF-8 (overlong forms and surrogates
// included).
std::optional<std::u32string> Decode(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        // The lead byte gives the number of following bytes and the top bits. E2 82 AC: extra is 2
        // and c starts as 2, then becomes 0x82 and finally 0x20AC.
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07;
        } else {
            return std::nullopt;
        }
        // The index of the last byte needed must lie inside the text, or the loop below would read
        // past its end.
        if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        static const char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the 0x80 that two bytes must reach, so it is refused as
        // overlong.
        if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

bool Control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// Marks that change the order text is shown in: a name could pose as another or turn a line around.
bool Reorders(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool Blank(char32_t c) { return c == U' ' || c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B); }

}  // namespace

bool ValidDisplayName(const std::string& name) {
    const auto points = Decode(name);
    // The limit counts code points, so 32 of them may take up to 128 bytes.
    if (!points || points->empty() || points->size() > kMaxDisplayNameCodePoints) return false;
    bool visible = false;
    for (const char32_t c : *points) {
        if (Control(c) || Reorders(c)) return false;
        // Blanks are allowed inside a name; one other character is enough.
        visible = visible || !Blank(c);
    }
    return visible;
}

bool ValidPhotoUrl(const std::string& url, const std::string& ownPrefix) {
    if (url.empty()) return true;
    if (url.size() > kMaxPhotoUrlBytes) return false;
    for (const char c : url) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass here and are left to Decode.
        if (b <= 0x20 || b == 0x7F) return false;
    }
    if (!Decode(url)) return false;
    // Something must follow the prefix, and its case must match exactly.
    if (!ownPrefix.empty() && url.size() > ownPrefix.size() &&
        url.compare(0, ownPrefix.size(), ownPrefix) == 0)
        return true;
    const std::string scheme = "https://";
    // Also guarantees that the character after the scheme exists when it is read below.
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = url[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return false;
    }
    // A host must follow: not a path, query or user part right away.
    const char first = url[scheme.size()];
    return first != '/' && first != '?' && first != '#' && first != '@' && first != ':';
}

}  // namespace server::accounts
