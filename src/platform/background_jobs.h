#pragma once
// A few worker threads (or, in a browser page, the gaps between frames) for work that must not hold up a
// frame: pictures and sounds made ahead of their first use. Jobs start in the order posted; a job must not
// touch the world or anything else the frame loop owns, only what it captured. Jobs not started when the
// workers stop are dropped.
#include <functional>

namespace platform {

class BackgroundJobs {
  public:
    // Queues a job; the workers start with the first one.
    static void Post(std::function<void()> job);
    // Queues a job for after the first screen: such jobs wait for ReleaseLater, then run one after another
    // on a worker of their own at the lowest priority, never on the workers Post's jobs run on (in a
    // browser page, only in gaps no job of Post's is waiting for).
    static void PostLater(std::function<void()> job);
    // Lets the jobs of PostLater start (once the first frame is on screen); later ones start at once.
    static void ReleaseLater();
    // Blocks until every job posted so far has finished, PostLater's released first (tests, tools).
    static void WaitIdle();
    // Lets the running jobs finish, drops the rest and stops the workers; a later Post starts them again,
    // and PostLater's jobs wait for ReleaseLater again.
    // Called at the end of the program, before anything the jobs use goes away.
    static void Shutdown();
    // Runs queued jobs on the calling thread for up to budgetSec (at least one job); for frame loops
    // without worker threads (a browser page). Where workers run the jobs it does nothing.
    static void RunQueued(double budgetSec);
    // Workers used: one less than the processor's cores, from 1 to 3.
    static int WorkerCount();
};

}  // namespace platform
