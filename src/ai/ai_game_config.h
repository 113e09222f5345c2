#pragma once
// The computer match's scene settings (assets/ai_game.json): the opponent's think times and the names it
// plays under.
#include <string>
#include <vector>

namespace bubbles {

struct AiGameConfig {
    float timeForTurn = 1.2f;
    float timeAddForTenTurns = 0.4f;
    float timeOffSetForTurn = 0.35f;
    std::vector<std::string> nickNames{"BubbleBee"};
};

// Reads and checks the file (times within 0 ... 10, 0 ... 5 and 0 ... 2 s, at least one non-empty name);
// on failure returns false with a one-line reason and leaves out unchanged.
bool ReadAiGameConfig(const std::string& path, AiGameConfig& out, std::string& error);
// assets/ai_game.json from the asset folder; the built-in values (and an error line) when it cannot be read.
AiGameConfig LoadAiGameConfig();

}  // namespace bubbles
