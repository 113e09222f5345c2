#pragma once
// Keys and codes of the sign-in state shared by the profile and the sign-in flows.
namespace bubbles {

struct Utils {
    // Stored int; 1 means the next start signs in again by itself.
    static constexpr const char* REMEMBER_ME = "REMEMBER_ME";
    // Stored int: the sign-in kind of the current account, NONE when signed out.
    static constexpr const char* LOGGED = "LOGGED";

    // Sign-in kinds. NONE is also what an absent key reads.
    static constexpr int NONE = 0;
    static constexpr int EM = 1;  // e-mail and password
    static constexpr int GG = 2;  // Google account
    static constexpr int FB = 3;  // Facebook account
    // Declared kinds no flow writes yet.
    static constexpr int TW = 4;
    static constexpr int AM = 5;
    static constexpr int PH = 6;

    // Declared account actions no flow uses yet.
    static constexpr int CHANGE_PASS = 1;
    static constexpr int RESET_PASS = 2;
};

}  // namespace bubbles
