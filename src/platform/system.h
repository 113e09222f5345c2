#pragma once
// Application-level services: version string, quit request, opening an address in the browser.
#include <string>
#include <vector>

namespace platform {

class Application {
  public:
    static std::string Version();
    static void Quit();
    static bool QuitRequested();
    static void ResetQuit();
    // Releases the media library once everything built on it (video, audio) is shut down.
    static void ReleaseMediaLibrary();
    // Opens the address with xdg-open, passed as one argument (no shell). Returns false when it cannot start,
    // and for an empty address, one starting with '-' (xdg-open would read an option) or one with control
    // characters.
    static bool OpenURL(const std::string& address);
    // Starts the game once more as its own process with these options (its own window); false where it
    // cannot (a browser page) or when the start fails.
    static bool StartAnotherRun(const std::vector<std::string>& options);
    // False where the game cannot end itself (a browser page, which the player closes).
    static bool CanQuit();
    // Folder holding assets/*.json and translations: $BUBBLES_ASSETS when set, else an installed game's
    // <prefix>/share/bubbles/assets beside its bin folder, else the source tree's assets.
    static std::string AssetDir();
    // The locale the system asks for messages in, as POSIX picks it: the first set of LC_ALL, LC_MESSAGES
    // and LANG ("de_DE.UTF-8"); empty when none is set.
    static std::string MessagesLocale();
};

}  // namespace platform
