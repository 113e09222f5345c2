#pragma once
// A bounded queue of account work on threads of its own. A full queue refuses at once instead of letting
// waits grow without end, and one client address may hold only a few places, so a flood from one
// address cannot keep everybody else waiting.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server::accounts {

struct WorkQueueLimits {
    int threads = 2;
    std::size_t waiting = 64;  // jobs waiting for a thread, all clients together
    int perClient = 4;         // jobs one client may have waiting or running
};

class WorkQueue {
  public:
    enum class Admit { Queued, Full, ClientBusy, Stopped };
    // Runs on a worker thread with `stopped` false, or once with `stopped` true when the queue stops
    // before a thread took it (the job then only answers that it was not done).
    using Work = std::function<void(bool stopped)>;

    explicit WorkQueue(WorkQueueLimits limits);
    ~WorkQueue();  // stops, then waits for the jobs that are running
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    // Nothing is kept unless the answer is Queued.
    Admit Submit(const std::string& client, Work work);
    // Refuses new jobs and hands every waiting one `stopped`; jobs already running finish.
    void Stop();
    // No job waiting or running.
    bool Idle();

  private:
    struct Job {
        std::string client;
        Work work;
    };
    void Run();
    void Release(const std::string& client);  // with mutex_ held
    // The next job to run, with mutex_ held: the oldest of a client with nothing running, so that a
    // client with jobs waiting cannot keep both threads to itself while others wait.
    Job Take();

    const WorkQueueLimits limits_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::unordered_map<std::string, int> held_;     // waiting and running jobs by client
    std::unordered_map<std::string, int> running_;  // running jobs by client
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace server::accounts
