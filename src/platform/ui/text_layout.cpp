/*
 * Wraps text greedily: WrapText cuts at newlines, WrapParagraph fills each line word by word, and
 * BreakLongWord splits a word too wide by itself. They append finished lines to one vector in
 * reading order. Fit is judged by measuring the whole candidate line, not by adding up word
 * widths.
 */
#include "platform/ui/text_layout.h"

#include "platform/utf8.h"

namespace platform {
namespace {

void Push(std::vector<TextLine>& out, std::string text, const TextMeasure& measure) {
    const float w = text.empty() ? 0.0f : measure(text);
    out.push_back({std::move(text), w});
}

// A word wider than the line goes in pieces of as many code points as fit (at least one each); the
// last piece stays open so the next word may follow it.
std::string BreakLongWord(std::string_view word, float maxWidth, const TextMeasure& measure,
                          std::vector<TextLine>& out) {
    std::string piece;
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t len = Utf8SequenceLength(word, i);
        std::string candidate = piece;
        candidate.append(word.substr(i, len));
        // The empty test guarantees progress when even one code point is too wide. With 10 units
        // per letter and a width of 25, "abcde" pushes "ab" and "cd" and returns "e".
        if (!piece.empty() && measure(candidate) > maxWidth) {
            Push(out, std::move(piece), measure);
            piece.assign(word.substr(i, len));
        } else {
            piece = std::move(candidate);
        }
        i += len;
    }
    return piece;
}

void WrapParagraph(std::string_view para, float maxWidth, const TextMeasure& measure,
                   std::vector<TextLine>& out) {
    if (maxWidth <= 0.0f) {
        Push(out, std::string(para), measure);
        return;
    }
    std::string line;
    // Kept apart from line.empty() because a leading space makes an empty first word, after which
    // the space must still be added.
    bool lineStarted = false;
    std::size_t start = 0;
    // The <= lets a trailing space produce a last empty word, which keeps that space.
    while (start <= para.size()) {
        std::size_t end = para.find(' ', start);
        if (end == std::string_view::npos) end = para.size();
        const std::string_view word = para.substr(start, end - start);
        std::string candidate = line;
        if (lineStarted) candidate += ' ';
        candidate.append(word);
        if (!lineStarted || measure(candidate) <= maxWidth) {
            line = std::move(candidate);
        } else {
            Push(out, std::move(line), measure);
            line.assign(word);
        }
        lineStarted = true;
        if (!line.empty() && measure(line) > maxWidth) line = BreakLongWord(line, maxWidth, measure, out);
        start = end + 1;
    }
    Push(out, std::move(line), measure);
}

}  // namespace

std::vector<TextLine> WrapText(std::string_view text, float maxWidth, const TextMeasure& measure) {
    std::vector<TextLine> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view para =
            text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
        WrapParagraph(para, maxWidth, measure, out);
        if (end == std::string_view::npos) break;
        // Text ending in a newline gets a final empty line: "a\n" gives "a" and "".
        start = end + 1;
    }
    return out;
}

}  // namespace platform
