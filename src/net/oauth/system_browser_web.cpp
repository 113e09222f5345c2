#include "net/oauth/system_browser.h"

#include "net/browser_page.h"

namespace platform::oauth {

// The game's own page goes to the provider, which sends it back with the answer (a pop-up would be
// blocked, and the answer could not find its way back to the game).
bool SystemBrowser::Show(const std::string& address) {
    page::Navigate(address);
    return true;
}

}  // namespace platform::oauth
