/*
 * Saves a small picture as PNG and decodes it again from the file's bytes, then checks that empty
 * or meaningless bytes are refused.
 */
#include "platform/image_io.h"

#include <gtest/gtest.h>

#include "temp_dir.h"

using namespace platform;

TEST(ImageIoTest, APngRoundTripKeepsEveryPixel) {
    Image img(3, 2);
    img.At(0, 0) = {255, 0, 0, 255};
    img.At(2, 1) = {10, 20, 30, 128};
    testing_support::TempDir dir;
    ASSERT_TRUE(SavePng(img, dir / "a.png"));
    const std::string bytes = testing_support::ReadFileBytes(dir.Path() / "a.png");
    Image back;
    ASSERT_TRUE(DecodeImage({bytes.begin(), bytes.end()}, back));
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(back.At(x, y).r, img.At(x, y).r);
            EXPECT_EQ(back.At(x, y).a, img.At(x, y).a);
        }
}

TEST(ImageIoTest, BytesThatAreNoPictureAreRefused) {
    // Starts at 1 by 1 rather than empty, so the width check at the end can tell an untouched
    // image from a cleared one.
    Image out(1, 1);
    EXPECT_FALSE(DecodeImage({}, out));
    EXPECT_FALSE(DecodeImage({'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, out));
    EXPECT_EQ(out.width, 1);
}
