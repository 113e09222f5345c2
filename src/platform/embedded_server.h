#pragma once
// Starting a bubbles-server of our own on loopback, for a player with no server set up. The server runs
// detached, outlives the game that started it and exits by itself once idle.
#include <string>

namespace platform {

// The server program: `configured` when set, else bubbles-server beside the running executable (or in
// its server/ folder), else the one built with the game. Empty when none exists.
std::string FindServerExecutable(const std::string& configured);

// Starts `exe --bind 127.0.0.1 --port PORT --exit-when-idle IDLE` (and --dev-idp when the deployment's
// sign-in settings ask for the development provider) in a session of its own, its output in
// the log file given (or nowhere). False with a message when the program cannot be started.
bool StartDetachedServer(const std::string& exe, int port, int idleExitSec, const std::string& logPath,
                         std::string& error);

}  // namespace platform
