#pragma once
// Silences the process's standard error for a scope: system libraries (ALSA, display clients) print their
// own diagnostics there while SDL probes for devices, and the game reports the outcome itself.
namespace platform {

class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace platform
