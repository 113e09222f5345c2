// Splitting a one-line list: white space anywhere in an item goes, empty items are skipped, the last item
// needs no separator, and a refused item stops the walk.
#include "platform/text_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TextItemsTest, SplitsTrimsAndSkipsEmptyItems) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    for (const Case& c :
         {Case{"0:1=2;0:2=-1;", {"0:1=2", "0:2=-1"}}, Case{"0:1=2;0:2=-1", {"0:1=2", "0:2=-1"}},
          Case{" 0 : 1 = 2 ;\t;\n; 3:4=5 ", {"0:1=2", "3:4=5"}}, Case{"", {}}, Case{";;  ;", {}}}) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> seen;
        EXPECT_TRUE(platform::ForEachTextItem(c.text, ';', [&](const std::string& item) {
            seen.push_back(item);
            return true;
        }));
        EXPECT_EQ(seen, c.items);
    }
}

TEST(TextItemsTest, ARefusedItemStopsTheWalk) {
    std::vector<std::string> seen;
    EXPECT_FALSE(platform::ForEachTextItem("a;bad;c", ';', [&](const std::string& item) {
        seen.push_back(item);
        return item != "bad";
    }));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "bad"}));
}
