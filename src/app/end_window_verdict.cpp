/*
 * Decides the closing texts of a match. LoadPraiseLines supplies a sorted table that is never
 * empty, and PraiseFor picks from it by score. The component subscribes to the game state's end
 * event in Start, fills both texts at the first event and unsubscribes when destroyed.
 */
#include "app/end_window_verdict.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "i18n/easy_translator.h"
#include "i18n/localized_text.h"
#include "match/bubble_game_time.h"
#include "match/bubble_global_game_state.h"
#include "match/bubble_global_score.h"
#include "platform/json_file.h"
#include "platform/log.h"
#include "platform/system.h"
#include "platform/ui/ui_text.h"

namespace app {

std::vector<PraiseLine> LoadPraiseLines() {
    const std::string path = platform::Application::AssetDir() + "/end_window.json";
    std::vector<PraiseLine> out;
    nlohmann::json j;
    std::string error;
    if (platform::ReadJsonFile(path, j, error)) {
        try {
            for (const auto& e : j.at("praise"))
                out.push_back({platform::JsonValue<int>(e.at("minScore")), e.at("en").get<std::string>(),
                               e.at("de").get<std::string>()});
        } catch (const std::exception& e) {
            error = path + ": " + e.what();
            // One bad entry drops the whole table, so a half-read list is never used; the built-in
            // lines below then take over, as they do for an empty "praise" list.
            out.clear();
        }
    }
    if (out.empty()) {
        platform::LogError("End window texts not loaded, built-in ones used: " + error);
        out = {{0, "Better luck next time!", "Beim nächsten Mal klappt's!"},
               {1, "Well played!", "Gut gespielt!"}};
    }
    // PraiseFor relies on ascending minScore. Entries with equal minScore keep their file order,
    // and the later one wins.
    std::stable_sort(out.begin(), out.end(),
                     [](const PraiseLine& a, const PraiseLine& b) { return a.minScore < b.minScore; });
    return out;
}

const PraiseLine& PraiseFor(const std::vector<PraiseLine>& lines, int score) {
    // The list must not be empty. With the built-in lines a score of 5 passes both 0 and 1 and
    // gets "Well played!", while a negative score passes neither and keeps the first line.
    const PraiseLine* pick = &lines.front();
    for (const PraiseLine& line : lines)
        if (score >= line.minScore) pick = &line;
    return *pick;
}

void EndWindowVerdict::Start() {
    if (bubbles::BubbleGlobalGameState::Instance.alive())
        bubbles::BubbleGlobalGameState::Instance->OnEndGame.Add(this, &EndWindowVerdict::OnEndGame);
}

void EndWindowVerdict::OnDestroy() {
    if (bubbles::BubbleGlobalGameState::Instance.alive())
        bubbles::BubbleGlobalGameState::Instance->OnEndGame.Remove(this, &EndWindowVerdict::OnEndGame);
}

void EndWindowVerdict::OnEndGame() {
    if (decided_) return;
    decided_ = true;
    // The clock ends a match only at zero; any other first end means no group was left.
    const bool timeUp = clock.alive() && !clock->IsUnlimitTime && !(clock->_timeGame > 0.0f);
    const std::string reason = !fixedReason.empty() ? fixedReason : timeUp ? "Time is up!" : "No more moves!";
    if (reasonText.alive()) shell::LocalizedText::Set(*reasonText, reason);
    // The empty check also guards PraiseFor, which reads the first entry unconditionally.
    if (!praise.alive() || lines.empty()) return;
    const int score =
        bubbles::BubbleGlobalScore::instance.alive() ? bubbles::BubbleGlobalScore::instance->Score() : 0;
    const PraiseLine& line = PraiseFor(lines, score);
    praise->EN = line.en;
    praise->GER = line.de;
    praise->SelectLanguage();
}

}  // namespace app
