#pragma once
// The sign-in screens' numbered on-screen log, shared by every controller of the run. Safe to write from
// any thread; the frame loop copies the text to the screen.
#include <mutex>
#include <string>
#include <vector>

namespace bubbles {

class AuthLog {
  public:
    // Appends "N. [operation] message" and a newline; N counts from 1 for the whole run.
    static void Write(const std::string& operation, const std::string& message);
    // All lines joined in order.
    static std::string Text();
    static int Count();
    // Where the text stood when `seen` was last taken; true when it changed since.
    static bool ChangedSince(int& seen);
    // Tests only: a fresh run.
    static void ResetForTesting();

  private:
    static std::mutex& Mutex();
    static int cntLog;
    static std::vector<std::string> lstLog;
};

}  // namespace bubbles
