// Pictures kept between runs: read back exactly, and anything damaged or foreign reads as absent.
#include "platform/image_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/background_jobs.h"
#include "platform/deferred_image.h"
#include "temp_dir.h"

using namespace platform;
using testing_support::ScopedEnv;
using testing_support::TempDir;

namespace {

// Each channel follows its own formula, so swapped channels, rows or columns would show up in a
// byte comparison. Pixel (2, 1), for example, is {14, 5, 3, 253}.
Image Gradient(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = {static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 5),
                              static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x)};
    return image;
}

// Opening for both reading and writing keeps the rest of the file, where writing alone would empty
// it. One byte is overwritten in place, so the length stays the same and only the content can give
// the damage away.
void Damage(const std::string& path, std::streamoff at, char value) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    f.put(value);
}

}  // namespace

TEST(ImageCacheTest, StoredPicturesComeBackExactlyUnderTheirOwnKeyOnly) {
    TempDir dir;
    const ImageCache cache(dir / "art");  // made on the first store
    const Image a = Gradient(13, 7);
    ASSERT_TRUE(cache.Store("bubble_1 v1", a));
    ASSERT_TRUE(cache.Store("bubble_2 v1", Gradient(3, 3)));
    Image back;
    ASSERT_TRUE(cache.Load("bubble_1 v1", back));
    EXPECT_EQ(back.width, 13);
    EXPECT_EQ(back.height, 7);
    // Comparing the raw bytes covers all four channels of all 91 pixels at once.
    EXPECT_EQ(0, std::memcmp(back.pixels.data(), a.pixels.data(), a.pixels.size() * sizeof(Rgba)));
    EXPECT_FALSE(cache.Load("bubble_1 v2", back)) << "another version must draw its own";

    // A file under another key's name (a renamed or colliding file) is not taken for it.
    std::filesystem::copy_file(cache.PathOf("bubble_2 v1"), cache.PathOf("bubble_3 v1"));
    EXPECT_FALSE(cache.Load("bubble_3 v1", back));
    // A newer picture replaces the old one.
    ASSERT_TRUE(cache.Store("bubble_1 v1", Gradient(2, 2)));
    // A width of 2 where it was 13 shows that the second store under this key won.
    ASSERT_TRUE(cache.Load("bubble_1 v1", back));
    EXPECT_EQ(back.width, 2);
}

TEST(ImageCacheTest, DamagedTruncatedOrPaddedFilesReadAsAbsent) {
    TempDir dir;
    const ImageCache cache(dir.Path().string());
    const std::string key = "background";
    const auto path = [&] { return cache.PathOf(key); };
    // Storing again replaces the file damaged by the step before, so each kind of damage is tested
    // alone. A failed ASSERT leaves only this lambda, not the whole test.
    const auto fresh = [&] { ASSERT_TRUE(cache.Store(key, Gradient(16, 16))); };
    // The same image goes through all four failed reads, so the width check at the end covers each
    // of them.
    Image out;
    // The file size is unsigned; the signed type lets it be used as a seek offset and in
    // subtractions.
    const auto size = [&] { return static_cast<std::streamoff>(std::filesystem::file_size(path())); };

    fresh();
    Damage(path(), size() - 5, 'x');  // one pixel byte
    EXPECT_FALSE(cache.Load(key, out));

    fresh();
    Damage(path(), 0, 'Q');  // not our file at all
    EXPECT_FALSE(cache.Load(key, out));

    fresh();
    // Cutting the end off leaves the start of the file valid, so the missing bytes must be noticed
    // as well.
    std::filesystem::resize_file(path(), static_cast<std::uintmax_t>(size() - 100));
    EXPECT_FALSE(cache.Load(key, out));

    fresh();
    std::ofstream(path(), std::ios::binary | std::ios::app) << "tail";
    EXPECT_FALSE(cache.Load(key, out));
    EXPECT_EQ(out.width, 0) << "a failed read leaves the output alone";
}

TEST(ImageCacheTest, ACacheThatCannotBeWrittenOnlyCostsTheDrawing) {
    TempDir dir;
    // A plain file where the folder should be.
    std::ofstream(dir / "blocked") << "x";
    const ImageCache blocked(dir / "blocked");
    EXPECT_FALSE(blocked.Store("k", Gradient(4, 4)));
    Image out;
    EXPECT_FALSE(blocked.Load("k", out));
    const ImageCache off("");
    EXPECT_FALSE(off.Store("k", Gradient(4, 4)));
    EXPECT_FALSE(off.Load("k", out));
}

TEST(ImageCacheTest, TheUserFolderFollowsTheCacheHomeOrTheHomeFolder) {
    ScopedEnv cacheHome("XDG_CACHE_HOME", "/var/tmp/c");
    ScopedEnv home("HOME", "/home/p");
    EXPECT_EQ(ImageCache::UserFolder("art"), "/var/tmp/c/bubbles/art");
    // A relative path is not accepted as the cache home, so the folder is built from HOME and
    // .cache instead.
    ScopedEnv relative("XDG_CACHE_HOME", "rel/c");
    EXPECT_EQ(ImageCache::UserFolder("art"), "/home/p/.cache/bubbles/art");
}

TEST(DeferredImageTest, ManyAskersAndWorkersMakeThePictureOnce) {
    // The outcome depends on how the threads interleave, so the race is run 20 times.
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> made{0};
        auto deferred = std::make_shared<DeferredImage>([&made] {
            ++made;
            // The pause keeps the making in progress long enough for other askers to arrive in the
            // middle of it.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            return Gradient(8, 8);
        });
        // Each job holds its own shared pointer, while this thread calls Get below in competition
        // with the workers.
        for (int i = 0; i < 4; ++i) BackgroundJobs::Post([deferred] { deferred->MakeIfUnclaimed(); });
        std::vector<std::shared_ptr<const Image>> seen;
        for (int i = 0; i < 3; ++i) seen.push_back(deferred->Get());
        // Waiting comes before the count is read, so that a late job making a second picture would
        // be seen. It also keeps jobs from using the counter after this round has ended.
        BackgroundJobs::WaitIdle();
        EXPECT_EQ(made.load(), 1);
        // Pointers are compared, so all askers must have received the same image object, not equal
        // copies.
        for (const auto& image : seen) EXPECT_EQ(image, seen.front());
        ASSERT_NE(seen.front(), nullptr);
        EXPECT_EQ(seen.front()->width, 8);
        EXPECT_TRUE(deferred->IsReady());
    }
}
