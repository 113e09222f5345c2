#pragma once
// Opens a sign-in address in the player's browser. A headless run opens none; with --print-state every
// address is also printed as {"event":"browser","url":...}, so a tool can play the browser's part. In
// the browser build the game's page itself goes to the address (and comes back with the answer).
#include <functional>
#include <string>

namespace platform::oauth {

class SystemBrowser {
  public:
    static void SetHeadless(bool headless);
    // Tests only: called in place of the browser (null restores it).
    static void SetOpenerForTesting(std::function<void(const std::string&)> opener);
    // False when no browser could be started (never in a headless run).
    static bool Open(const std::string& address);

  private:
    // The target's way of showing the address (system_browser_native.cpp, system_browser_web.cpp).
    static bool Show(const std::string& address);
};

}  // namespace platform::oauth
