// The shooters' aim lists, "x,y x,y ..." in world units.
#include "app/point_list.h"

#include <gtest/gtest.h>

#include <string>

// Feeds good and bad text to app::ParsePointList: pairs parted by spaces or tabs come back as
// points, and empty text gives none.
TEST(PointListTest, ReadsPairsAndRefusesAnythingElseWithOneLine) {
    const app::PointList good = app::ParsePointList("  0,2 -1.5,0.25\t3e-1,-4  ");
    ASSERT_EQ(good.error, "");
    ASSERT_EQ(good.points.size(), 3u);
    EXPECT_EQ(good.points[1], (platform::Vec2{-1.5f, 0.25f}));
    EXPECT_FLOAT_EQ(good.points[2].x, 0.3f);
    EXPECT_TRUE(app::ParsePointList("").points.empty());

    for (const char* bad : {"1;2", "1,", ",2", "1,2,3", "1,nan", "inf,0", "0,2 x,1"}) {
        SCOPED_TRACE(bad);
        const app::PointList r = app::ParsePointList(bad);
        EXPECT_NE(r.error, "");
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
        // One bad pair spoils the whole list: "0,2 x,1" must not keep 0,2.
        EXPECT_TRUE(r.points.empty());
    }
}
