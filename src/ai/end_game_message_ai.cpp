/*
 * Chooses the computer opponent's avatar and name when the scene starts, and fills the result
 * window when the match ends. Start subscribes ShowResult to the end of the match and runs Init,
 * which looks up the catalogues and then makes the choice. ShowResult reads the final scores from
 * ScoreAI and presents the same opponent that the match screen has named since the start.
 */
#include "ai/end_game_message_ai.h"

#include <cstdio>

#include "ai/random_nick_names.h"
#include "ai/score_ai.h"
#include "match/bubble_global_game_state.h"
#include "match/result_display.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/singleton.h"
#include "platform/world.h"
#include "profile/player_profile.h"
#include "profile/profile_icons.h"
#include "profile/profile_ranks.h"

namespace bubbles {
using namespace result_display;

void EndGameMessageAI::Awake() {
    platform::ClaimSingleton(Instance, this, platform::DuplicateRemoval::Component);
}

void EndGameMessageAI::Start() {
    if (BubbleGlobalGameState::Instance.alive())
        endGame_ = BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &EndGameMessageAI::ShowResult);
    Init();
}

void EndGameMessageAI::Init() {
    ShowObject(_win, false);
    ShowObject(_lose, false);
    ShowObject(_draw, false);
    _profileIcons = platform::FindObjectOfType<ProfileIcons>(true);
    _profileRanks = platform::FindObjectOfType<ProfileRanks>(true);
    _randomNickNames = platform::FindObjectOfType<RandomNickNames>();
    // Comes after the lookups: without them there would be no avatars to count and no names to
    // draw from.
    ChooseOpponent();
}

void EndGameMessageAI::ChooseOpponent() {
    // The avatar index starts at -1 and doubles as the mark that a choice was made, so another
    // Init keeps the opponent.
    if (opponentAvatar_ >= 0) return;
    // Drawn aside: the shared source goes on as if nothing was drawn, so the match plays as before.
    const std::string saved = platform::Random::SaveState();
    const std::size_t avatars = _profileIcons.alive() ? _profileIcons->Avatars.size() : 0;
    opponentAvatar_ = platform::Random::Range(0, static_cast<int>(avatars));
    // One branch is a temporary, so this is a copy of the names; the const reference keeps it
    // alive until the function returns.
    const auto& names = _randomNickNames.alive() ? _randomNickNames->Names : std::vector<std::string>{};
    if (!names.empty())
        opponentName_ =
            names[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(names.size())))];
    platform::Random::RestoreState(saved);
    ShowText(_nameOnBoard, opponentName_);
}

void EndGameMessageAI::ShowResult() {
    ShowObject(_messageEndGame, true);
    // Without a ScoreAI both scores count as 0, which comes out as a draw.
    const int my = ScoreAI::Instance.alive() ? ScoreAI::Instance->MyScore : 0;
    const int other = ScoreAI::Instance.alive() ? ScoreAI::Instance->OtherScore : 0;
    platform::Log("my = " + std::to_string(my) + ", other = " + std::to_string(other));
    ShowText(_textScoreMy, EightDigits(my));
    ShowText(_textScoreOther, EightDigits(other));
    // For example, 120 against 90 is "win", 90 against 90 "draw" and 90 against 120 "lose"; the
    // comparisons below then show exactly one of the three objects.
    outcome_ = my > other ? "win" : my == other ? "draw" : "lose";
    ShowObject(_win, outcome_ == "win");
    ShowObject(_draw, outcome_ == "draw");
    ShowObject(_lose, outcome_ == "lose");

    PlayerProfile profile;
    profile.Initialization();
    const std::vector<platform::SpriteRef> none;
    const auto& avatars = _profileIcons.alive() ? _profileIcons->Avatars : none;
    const auto& ranks = _profileRanks.alive() ? _profileRanks->Icons : none;
    ShowSprite(_avatarMy, Entry(avatars, profile.Icon()));
    ShowSprite(_avatarOther, Entry(avatars, opponentAvatar_));
    // The opponent is presented with the player's own rank.
    ShowSprite(_rankMy, Entry(ranks, profile.Rank()));
    ShowSprite(_rankOther, Entry(ranks, profile.Rank()));
    ShowText(_nameMy, profile.ShownName());
    ShowText(_nameOther, opponentName_);
}

}  // namespace bubbles
