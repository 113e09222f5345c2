// Work for after the first screen waits until it is let go, then runs on a low-priority thread of its own,
// never on the workers the first screen's pictures are made on.
#include "platform/background_jobs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

using namespace platform;

namespace {

struct Seen {
    std::atomic<bool> ran{false};
    std::thread::id thread;
    int nice = 0;
};

}  // namespace

TEST(BackgroundJobsTest, LaterJobsWaitForTheFirstScreenThenRunApartAtLowPriority) {
    BackgroundJobs::Shutdown();
    Seen later, first;
    BackgroundJobs::PostLater([&later] {
        later.thread = std::this_thread::get_id();
        later.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
        later.ran = true;
    });
    // Jobs posted for now run while the later one waits, however long it waits.
    for (int i = 0; i < 8; ++i) {
        std::promise<void> done;
        BackgroundJobs::Post([&first, &done] {
            first.thread = std::this_thread::get_id();
            first.nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
            done.set_value();
        });
        done.get_future().wait();
        EXPECT_FALSE(later.ran) << "a later job ran before the first screen let it go";
    }

    BackgroundJobs::ReleaseLater();
    BackgroundJobs::WaitIdle();
    ASSERT_TRUE(later.ran);
    EXPECT_NE(later.thread, first.thread);
    EXPECT_GT(later.nice, first.nice);
    EXPECT_EQ(later.nice, 19);

    // Once let go, later jobs start without another call.
    std::promise<void> again;
    BackgroundJobs::PostLater([&again] { again.set_value(); });
    again.get_future().wait();
    BackgroundJobs::Shutdown();
}
