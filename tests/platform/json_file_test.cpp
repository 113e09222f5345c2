/*
 * Checks that JSON numbers are converted to a C++ type only when they fit its range, and that a
 * string is refused with a different kind of error.
 */
#include "platform/json_file.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {
using nlohmann::json;

TEST(JsonFileTest, NumbersOutsideTheTargetTypeAreRefusedNotCast) {
    struct Case {
        const char* text;
        bool intFits;
        bool uint8Fits;
        bool floatFits;
    };
    // Fractions are cut before the range counts: 2147483647.5 becomes 2147483647 and fits an int,
    // while 2147483648.0 is one too many.
    for (const Case c :
         {Case{"3", true, true, true}, Case{"3.9", true, true, true}, Case{"-1", true, false, true},
          Case{"255", true, true, true}, Case{"256", true, false, true},
          Case{"2147483647", true, false, true}, Case{"2147483648", false, false, true},
          Case{"-2147483648", true, false, true}, Case{"4294967298", false, false, true},
          Case{"18446744073709551615", false, false, true}, Case{"1e300", false, false, false},
          Case{"-1e300", false, false, false}, Case{"2147483647.5", true, false, true},
          Case{"2147483648.0", false, false, true}}) {
        SCOPED_TRACE(c.text);
        const json j = json::parse(c.text);
        // A double holds each 32-bit integer exactly, so this cast gives the right expected value,
        // such as 3 for 3.9.
        if (c.intFits)
            EXPECT_EQ(platform::JsonValue<int>(j), static_cast<int>(j.get<double>()));
        else
            EXPECT_THROW(platform::JsonValue<int>(j), json::out_of_range);
        if (c.uint8Fits)
            EXPECT_NO_THROW(platform::JsonValue<std::uint8_t>(j));
        else
            EXPECT_THROW(platform::JsonValue<std::uint8_t>(j), json::out_of_range);
        // Only range matters for float, not precision: 18446744073709551615 is rounded and
        // accepted, while 1e300 is beyond the largest float.
        if (c.floatFits)
            EXPECT_NO_THROW(platform::JsonValue<float>(j));
        else
            EXPECT_THROW(platform::JsonValue<float>(j), json::out_of_range);
    }
    EXPECT_THROW(platform::JsonValue<int>(json("7")), json::type_error) << "a string stays a type error";
}

}  // namespace
