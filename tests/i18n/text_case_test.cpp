/*
 * Checks that ToUpperUtf8 upper-cases Latin and Cyrillic letters in UTF-8 text while symbols and
 * invalid bytes pass through unchanged; the result can have more letters than the input, as
 * "Straße" becomes "STRASSE".
 */
#include "i18n/text_case.h"

#include <gtest/gtest.h>

namespace {

TEST(ToUpperUtf8, UpperCasesInterfaceTextsLetterByLetter) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Play again", "PLAY AGAIN"},
        {"Menü: Größe, Übung, ärger, öl", "MENÜ: GRÖSSE, ÜBUNG, ÄRGER, ÖL"},
        {"Straße", "STRASSE"},
        {"Звук отключен", "ЗВУК ОТКЛЮЧЕН"},
        {"ёж, łódź, ÿ", "ЁЖ, ŁÓDŹ, Ÿ"},
        {"score ÷ 2 = 10 €", "SCORE ÷ 2 = 10 €"},          // no case to change
        {"ok \xC3 \xFF\xFE end", "OK \xC3 \xFF\xFE END"},  // broken bytes are kept as they are
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(shell::ToUpperUtf8(c.in), c.out) << c.in;
}

}  // namespace
