#pragma once
// A player of the real game with an account on a real server: runs keep their data (the embedded
// server's account file among them) in the test's folder, and Ann signs up through the sign-up form.
#include <string>

#include "../platform/temp_dir.h"
#include "cli_runner.h"
#include "platform/prefs.h"

namespace testing_support {

inline ScriptedRun Play(const std::string& script, const TempDir& dir, float seconds,
                        const std::string& extra = "") {
    return RunScript(script, dir, seconds, extra, "XDG_DATA_HOME=" + dir.Path().string());
}

// Points the stored settings at the server and creates Ann's account through the sign-up form (the
// consent toggle sits left of its label on the sign-up panel, 540 x 960 reference screen).
inline ScriptedRun SignUpAnn(const TempDir& dir, int port) {
    platform::Prefs::Open(dir / "prefs.db");
    platform::Prefs::SetInt("RoomServerPort", port);
    platform::Prefs::SetInt("RoomServerEmbedded", 0);
    platform::Prefs::Close();
    return Play(
        "0 tap \"Sign up\"\n"
        "0.5 type \"E-mail\" \"ann@example.org\"\n"
        "0.5 type \"Name\" \"Ann\"\n"
        "0.5 type \"Password\" \"correct horse\"\n"
        "0.5 type \"Confirm password\" \"correct horse\"\n"
        "1.0 tap 90 560\n"
        "1.5 tap \"Create account\"\n",
        dir, 8);
}

}  // namespace testing_support
