// The match against the computer as the game builds it: turns, think times, both scores, the turn label,
// the gated player input and the result window with both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "../board/board_fixture.h"
#include "ai/agent_ai.h"
#include "ai/ai_game_config.h"
#include "ai/end_game_message_ai.h"
#include "ai/player_turn_ai.h"
#include "ai/random_nick_names.h"
#include "ai/score_ai.h"
#include "ai/tap_system_ai.h"
#include "app/scene_registry.h"
#include "app/settings_window.h"
#include "board/bubble_global_container.h"
#include "match/bubble_global_game_state.h"
#include "platform/camera.h"
#include "platform/credential_store.h"
#include "platform/input.h"
#include "platform/scene_manager.h"
#include "platform/system.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_text.h"
#include "profile/profile_icons.h"
#include "profile/profile_ranks.h"

using namespace platform;
using bubbles::PlayerTurnAI;
using bubbles::ScoreAI;

namespace {
// Pairs everywhere, so both sides have moves for a while without a refill.
const std::string kBoard = BoardText({"001122", "334400", "112233", "440011", "223344", "001122"});
}  // namespace

// Shared by the cases below: Start loads the match and waits until the board and the computer are
// ready, PlayerPops and Click act for the player, and ComputerMoves reads the computer's activity
// from the log. The pointers agent and input belong to the current world, so after World::Reset
// they must not be used until Start has found them again.
class AiGameTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        UIEventSystem::Install();
    }
    // Registers the scenes for a run with these options.
    static void Register(const app::CommandLine& o) {
        // Cleared first because a test can call Start several times, and each call registers the
        // scenes with its own options.
        SceneManager::ClearRegistry();
        app::RegisterScenes({o, 0});
    }
    void TearDown() override {
        CredentialStore::Close();
        BoardTest::TearDown();
    }

    // The computer match on a fixed board, no refill, no clock; the computer thinks `think` s plus
    // `perTen` s per ten turns, without spread.
    void Start(float think = 2.0f, float perTen = 5.0f) {
        app::CommandLine o;
        o.board = kBoard;
        o.refill = "off";
        o.unlimitedTime = true;
        Register(o);
        app::StartFirstScene("AiGame");
        ASSERT_TRUE(RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600));
        agent = FindObjectOfType<bubbles::AgentAI>();
        input = FindObjectOfType<bubbles::TapSystemAI>(true);
        ASSERT_NE(agent, nullptr);
        ASSERT_NE(input, nullptr);
        // Set after the scene has loaded, so these values replace the ones it came with. A spread
        // of zero makes the think time predictable enough to count in frames.
        agent->_timeForTurn = think;
        agent->_timeAddForTenTurns = perTen;
        agent->_timeOffSetForTurn = 0.0f;
        // The computer sits down 0.1 s after the scene starts.
        ASSERT_TRUE(RunUntil([this] { return LogCount("Init") == 1; }, 60));
    }

    // Frames run until pred holds; -1 when it did not within maxFrames.
    template <class Pred>
    int FramesUntil(Pred pred, int maxFrames) {
        // The condition is tested after each frame, so the count starts at 1 and a condition that
        // already holds still costs one frame.
        for (int i = 1; i <= maxFrames; ++i) {
            World::Get().RunFrame();
            if (pred()) return i;
        }
        return -1;
    }

    static std::string TextOf(const std::string& objectName) {
        GameObject* o = World::Get().Find(objectName);
        // The marker text tells an absent object or component from a text that is present but
        // empty.
        return o && o->GetComponent<UIText>() ? o->GetComponent<UIText>()->text : "<missing>";
    }
    static const std::vector<bubbles::BubbleRef>& Selected() {
        // This is the live selection, which the next tap can change; a test that compares before
        // and after has to take a copy.
        return bubbles::BubbleGlobalContainer::Instance->SelectedBubbles;
    }
    static bool Shown(const char* name) {
        GameObject* o = World::Get().Find(name);
        return o && o->activeInHierarchy();
    }

    // The player selects and pops the group at a cell through the player's input; returns its size.
    int PlayerPops(int column, int row) {
        const Vec2 p = bubbles::CellWorldPosition(column, row);
        input->TryTapBubble(p.x, p.y);
        // The size has to be read between the two taps: the first fills the selection and the
        // second pops it.
        const int n = static_cast<int>(Selected().size());
        input->TryTapBubble(p.x, p.y);
        return n;
    }
    // Clicks the centre of the shown button with this caption; false when there is none.
    static bool Click(const std::string& caption) {
        for (const auto& b : VisibleButtons()) {
            if (!ButtonMatches(b, caption)) continue;
            // The click is only injected here. The button reacts while later frames run, so
            // callers wait for the effect.
            Input::InjectClick(b.center);
            return true;
        }
        return false;
    }
    // Counts the logged searches for a turn, not pops, so a search that finds nothing on an
    // emptied board counts as well.
    int ComputerMoves() const { return LogCount("GetBestPossibleTurn") + LogCount("GetPossibleTurn"); }

    bubbles::AgentAI* agent = nullptr;
    bubbles::TapSystemAI* input = nullptr;
};

// Plays two full rounds, player then computer, and measures the computer's delays in frames, 60 to
// the second. The board has no refill and no clock, so nothing but the two sides changes it.
TEST_F(AiGameTest, TurnsAlternateEachSideScoresItsPopsAndTheComputerThinksOnSchedule) {
    Start(2.0f, 5.0f);
    EXPECT_EQ(LogCount("IsYoutTurn: True"), 1);
    EXPECT_TRUE(PlayerTurnAI::IsYourTurn);
    EXPECT_TRUE(input->enabled());
    EXPECT_EQ(TextOf("TurnText"), "Your turn");

    struct Move {
        int column, row;
        int thinkFrames;  // from the player's pop to the computer's selecting tap
    };
    int my = 0;
    int other = 0;
    // _turns is -1, then counts every change: the first think is 2 s, the second 2 + 5 * 0.1 * 2 = 3 s.
    for (const Move m : {Move{0, 0, 120}, Move{2, 5, 180}}) {
        SCOPED_TRACE(m.thinkFrames);
        ASSERT_TRUE(RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600));
        const int n = PlayerPops(m.column, m.row);
        ASSERT_GE(n, 2);
        // Each popped bubble is worth 10 points whatever the group's size: a group of three adds
        // 30.
        my += 10 * n;
        // The turn passes within the popping tap itself, before any frame has run; the label is
        // checked one frame later.
        EXPECT_FALSE(PlayerTurnAI::IsYourTurn);
        EXPECT_FALSE(input->enabled()) << "the player's touches are not read during the computer's turn";
        EXPECT_EQ(ScoreAI::Instance->MyScore, my);
        EXPECT_EQ(ScoreAI::Instance->ShownText(), std::to_string(my));
        World::Get().RunFrame();
        EXPECT_EQ(TextOf("TurnText"), "Opponent's turn");

        const int movesBefore = ComputerMoves();
        const int think = FramesUntil([&] { return ComputerMoves() > movesBefore; }, 600);
        // One frame has already passed for the label, so a think of 120 frames is counted as about
        // 119. The tolerance of 2 takes that in.
        EXPECT_NEAR(think, m.thinkFrames, 2);
        ASSERT_FALSE(Selected().empty()) << "the first tap selects";
        // Read before the second tap, as in PlayerPops, because the expected score depends on the
        // size of the selected group.
        const int m2 = static_cast<int>(Selected().size());
        const int pause = FramesUntil([] { return PlayerTurnAI::IsYourTurn; }, 120);
        // The computer is expected to wait 0.5 to 1 s between its selecting and its popping tap:
        // 30 to 60 frames, with one frame of slack on either side.
        EXPECT_GE(pause, 30 - 1);
        EXPECT_LE(pause, 60 + 1);
        other += 10 * m2;
        EXPECT_EQ(ScoreAI::Instance->OtherScore, other);
        EXPECT_EQ(ScoreAI::Instance->MyScore, my) << "the computer's points are its own";
        EXPECT_EQ(ScoreAI::Instance->ShownText(), std::to_string(my));
        EXPECT_TRUE(input->enabled());
        World::Get().RunFrame();
        EXPECT_EQ(TextOf("TurnText"), "Your turn");
    }
    // Two rounds make four turn changes, the first player's pop taking -1 to 0, so the count ends
    // at -1 + 4 = 3.
    EXPECT_EQ(agent->_turns, 3);
}

TEST_F(AiGameTest, ThePopLabelsOfEachSideTakeTheirOwnColours) {
    Start(0.5f, 0.0f);
    const auto colourOfLabel = [] {
        // The label is found by name, so the reading is clear only while a single one is on
        // screen. The 90 frames below, 1.5 s, keep the two sides' labels apart.
        GameObject* label = World::Get().Find("ScorePopup");
        return label ? label->GetComponent<UIText>()->color : Color{};
    };
    PlayerPops(0, 0);
    ASSERT_NE(World::Get().Find("ScorePopup"), nullptr);
    const Color mine = colourOfLabel();
    World::Get().RunFrames(90);  // the player's label is gone
    ASSERT_TRUE(RunUntil([] { return World::Get().Find("ScorePopup") != nullptr; }, 600));
    EXPECT_GT(ScoreAI::Instance->OtherScore, 0) << "the computer's pop";
    const Color theirs = colourOfLabel();
    // Alpha is left out of the comparison, so a difference in transparency alone would not pass.
    EXPECT_FALSE(mine.r == theirs.r && mine.g == theirs.g && mine.b == theirs.b)
        << "the computer's points are not drawn like the player's";
}

TEST_F(AiGameTest, ThePlayersTapsCountOnlyOnTheirTurnAndOnASettledBoard) {
    Start(0.5f, 0.0f);
    PlayerPops(0, 0);
    // The computer's turn: a click on a group reaches nobody.
    const bubbles::BubbleRef clicked = bubbles::MatrixStatic::GetBubbleInMatrixPosition({4, 2});
    ASSERT_TRUE(bubbles::TapCellThroughInput(4, 2));
    // The press and the release of an injected click are seen in two successive frames.
    World::Get().RunFrames(2);
    // Looking for this one bubble, not for an empty selection, keeps the check independent of what
    // else the selection still holds.
    EXPECT_EQ(std::count(Selected().begin(), Selected().end(), clicked), 0);

    // Back on the player's turn while the computer's pop is still falling: the tap is ignored.
    ASSERT_TRUE(RunUntil([] { return PlayerTurnAI::IsYourTurn; }, 300));
    // The turn comes back with the computer's pop, before the matrix has begun to move. Tapping
    // without this wait could miss the falling phase that the test is about.
    ASSERT_TRUE(RunUntil([] { return !bubbles::MatrixStatic::Settled(); }, 300));
    const Vec2 screen = Camera::main()->WorldToScreenPoint(bubbles::CellWorldPosition(4, 5));
    const auto before = Selected();
    input->Tap(screen);
    EXPECT_EQ(Selected(), before);

    // Settled, the same tap selects.
    ASSERT_TRUE(RunUntil([] { return bubbles::MatrixStatic::Settled(); }, 600));
    input->Tap(screen);
    // This half gives the refusal above its meaning: the same screen point does reach a group, so
    // it was the moving board that held the tap back.
    EXPECT_FALSE(Selected().empty());
}

// Runs one match per outcome in a fresh world and ends each twice, to show that the window, the
// opponent and the recorded score survive a repeated end.
TEST_F(AiGameTest, TheResultWindowShowsBothSidesAndTheOutcome) {
    struct Case {
        const char* outcome;
        int my, other;
        const char* shown;
    };
    const bubbles::AiGameConfig config = bubbles::LoadAiGameConfig();
    for (const Case& c :
         {Case{"draw", 0, 0, "Draw"}, Case{"win", 120, 90, "Win"}, Case{"lose", 40, 300, "Lose"}}) {
        SCOPED_TRACE(c.outcome);
        // Written afresh in each round, because a finished match adds to the stored total: the
        // winning round takes it from 1000 to 1120.
        Prefs::SetInt("GuestIcon", 3);
        Prefs::SetInt("GuestRank", 2);
        Prefs::SetInt("GuestScoreMultiplayer", 1000);
        Start();
        EXPECT_FALSE(Shown("ResultWindow"));
        // Setting the scores directly gives each outcome without playing it out.
        ScoreAI::Instance->MyScore = c.my;
        ScoreAI::Instance->OtherScore = c.other;
        const auto& message = bubbles::EndGameMessageAI::Instance;
        // The computer's name is on the match screen from the start, and the result names the same.
        const std::string opponent = message->OpponentName();
        EXPECT_FALSE(opponent.empty());
        EXPECT_TRUE(Shown("OpponentName"));
        EXPECT_EQ(TextOf("OpponentName"), opponent);
        // The clock and then the no-more-moves detector: the match ends twice.
        bubbles::BubbleGlobalGameState::Instance->SetEndGame();
        // Taken between the two ends, so the later comparison can tell whether the second one
        // changed the picture.
        const SpriteRef opponentFace = message->_avatarOther->sprite;
        bubbles::BubbleGlobalGameState::Instance->SetEndGame();

        EXPECT_TRUE(Shown("ResultWindow"));
        EXPECT_EQ(message->Outcome(), c.outcome);
        // Exactly one title may be visible. Shown also gives false for a missing object, so the
        // matching title has to exist as well.
        for (const char* title : {"Win", "Draw", "Lose"})
            EXPECT_EQ(Shown(title), std::string(title) == c.shown);
        char my[16], other[16];
        // The window pads scores to eight digits: 120 reads 00000120.
        std::snprintf(my, sizeof my, "%08d", c.my);
        std::snprintf(other, sizeof other, "%08d", c.other);
        EXPECT_EQ(TextOf("MyScore"), my);
        EXPECT_EQ(TextOf("OtherScore"), other);
        EXPECT_EQ(TextOf("MyName"), "Guest");
        EXPECT_EQ(TextOf("OtherName"), opponent);
        EXPECT_NE(std::find(config.nickNames.begin(), config.nickNames.end(), opponent),
                  config.nickNames.end());
        EXPECT_EQ(message->_avatarOther->sprite, opponentFace) << "a second end keeps the opponent";
        // The line is logged at both ends, hence 2, while the stored total checked further down
        // may grow only once.
        EXPECT_EQ(LogCount("my = " + std::to_string(c.my) + ", other = " + std::to_string(c.other)), 2);

        const auto* icons = FindObjectOfType<bubbles::ProfileIcons>(true);
        const auto* ranks = FindObjectOfType<bubbles::ProfileRanks>(true);
        ASSERT_NE(icons, nullptr);
        ASSERT_NE(ranks, nullptr);
        // Asserted before the indexing below: Avatars[3] needs at least four entries and Icons[2]
        // at least three.
        ASSERT_EQ(icons->Avatars.size(), 5u);
        ASSERT_EQ(ranks->Icons.size(), 4u);
        // The stored GuestIcon of 3 is a zero-based index, so it names the fourth picture;
        // GuestRank works the same way.
        EXPECT_EQ(message->_avatarMy->sprite, icons->Avatars[3]);
        // Which picture the opponent gets is not fixed; it only has to come from the catalogue.
        EXPECT_NE(std::find(icons->Avatars.begin(), icons->Avatars.end(), opponentFace),
                  icons->Avatars.end());
        EXPECT_EQ(message->_rankMy->sprite, ranks->Icons[2]);
        EXPECT_EQ(message->_rankOther->sprite, ranks->Icons[2]) << "the opponent wears the player's rank";
        EXPECT_EQ(TextOf("ScoreText"), ScoreAI::Instance->ShownText()) << "the top bar keeps the score";
        EXPECT_FALSE(Shown("TurnText")) << "nobody's turn after the end";
        EXPECT_EQ(Prefs::GetInt("GuestScoreMultiplayer"), 1000 + c.my) << "recorded once";
        World::Reset();
        // Start waits for exactly one "Init" line and the score line above is counted per match,
        // so the old lines must go before the next round.
        logs.clear();
    }
}

TEST_F(AiGameTest, AMatchEndedOnTheComputersTurnLeavesItsTurnUntilTheNextMatch) {
    Start(1.0f, 0.0f);
    PlayerPops(0, 0);
    bubbles::BubbleGlobalGameState::Instance->SetEndGame();
    // Five seconds are well beyond the 1 s of thinking and the pause before the popping tap, so a
    // move that still counted would have shown in the score.
    World::Get().RunFrames(5 * 60);
    EXPECT_FALSE(PlayerTurnAI::IsYourTurn);
    EXPECT_EQ(ScoreAI::Instance->OtherScore, 0) << "nothing counts after the end";
    EXPECT_GE(ComputerMoves(), 3) << "the computer keeps looking on the emptied board";

    World::Reset();
    Start();
    // IsYourTurn is static and not tied to one match's objects. It was false when the last match
    // ended, so the new match has to hand the turn back to the player.
    EXPECT_TRUE(PlayerTurnAI::IsYourTurn);
    EXPECT_TRUE(input->enabled());
}

TEST_F(AiGameTest, PlayAgainStartsAFreshMatchAndTheCataloguesStay) {
    Start();
    // Taken before the new match loads. Equal pointers afterwards show that the same objects were
    // kept, and the count of one at the end rules out a second copy beside them.
    const auto* icons = FindObjectOfType<bubbles::ProfileIcons>(true);
    const auto* ranks = FindObjectOfType<bubbles::ProfileRanks>(true);
    PlayerPops(0, 0);
    bubbles::BubbleGlobalGameState::Instance->SetEndGame();
    ASSERT_TRUE(RunUntil([] { return Shown("ResultWindow"); }, 10));
    World::Get().RunFrames(2);
    ASSERT_TRUE(Click("Play again"));
    // The log still holds the first match's line, so the new match is recognised by a count of
    // two.
    ASSERT_TRUE(RunUntil([this] { return LogCount("IsYoutTurn: True") == 2; }, 30)) << "a new match";
    EXPECT_FALSE(Shown("ResultWindow"));
    ASSERT_TRUE(RunUntil([] { return bubbles::IsTapBoardSettled(); }, 600));
    EXPECT_TRUE(PlayerTurnAI::IsYourTurn);
    EXPECT_EQ(ScoreAI::Instance->MyScore, 0);
    EXPECT_EQ(FindObjectOfType<bubbles::ProfileIcons>(true), icons) << "the catalogues live across scenes";
    EXPECT_EQ(FindObjectOfType<bubbles::ProfileRanks>(true), ranks);
    EXPECT_EQ(FindObjectsOfType<bubbles::ProfileIcons>(true).size(), 1u);
}

TEST_F(AiGameTest, TheResultWindowLeadsBackToTheMenu) {
    Start();
    bubbles::BubbleGlobalGameState::Instance->SetEndGame();
    ASSERT_TRUE(RunUntil([] { return Shown("ResultWindow"); }, 10));
    World::Get().RunFrames(2);
    ASSERT_TRUE(Click("Menu"));
    // The scene changes some frames after the click, so the active scene's name is polled.
    ASSERT_TRUE(RunUntil([] { return SceneManager::GetActiveScene().name == "Menu"; }, 30));
}

TEST_F(AiGameTest, ABrokenSettingsFileIsRefusedWithItsReason) {
    // Each text breaks one rule, and reason is only a fragment of the expected message, which
    // leaves the rest of its wording free.
    struct Case {
        const char* name;
        const char* text;
        const char* reason;
    };
    for (const Case& c : {
             // The numbers lie just outside the ranges their reasons name: 11 against 0 to 10, -1
             // against 0 to 2.
             Case{"think time out of range", R"({"agent": {"timeForTurn": 11}})", "0..10"},
             Case{"spread out of range", R"({"agent": {"timeOffSetForTurn": -1}})", "0..2"},
             Case{"no names", R"({"nickNames": []})", "at least one name"},
             Case{"an empty name", R"({"nickNames": ["Ann", ""]})", "empty"},
             Case{"a name that is not text", R"({"nickNames": [3]})", "ai_game.json"},
         }) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        // The braces around the write below end the stream's life, so the text is in the file
        // before the reader opens it.
        const std::string path = dir / "ai_game.json";
        { std::ofstream(path) << c.text; }
        bubbles::AiGameConfig config;
        std::string error;
        EXPECT_FALSE(bubbles::ReadAiGameConfig(path, config, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A default config holds one name, so a list taken over from the file with no names or
        // with two would show as 0 or 2.
        EXPECT_EQ(config.nickNames.size(), 1u) << "left unchanged";
    }
    bubbles::AiGameConfig shipped;
    std::string error;
    // The counterpart to the refusals: the settings file in the asset folder has to pass the same
    // checks.
    ASSERT_TRUE(
        bubbles::ReadAiGameConfig(platform::Application::AssetDir() + "/ai_game.json", shipped, error))
        << error;
}

TEST_F(AiGameTest, WhileTheSettingsAreOpenNeitherSideMoves) {
    Start(0.5f, 0.0f);
    auto* settings = FindObjectOfType<app::SettingsWindow>();
    ASSERT_NE(settings, nullptr);
    PlayerPops(0, 0);
    settings->Open();
    // The window opens while the computer is thinking. With a think time of 0.5 s, the 300 frames
    // that follow would have room for several moves if it did not hold them back.
    const int moves = ComputerMoves();
    World::Get().RunFrames(5 * 60);
    EXPECT_EQ(ComputerMoves(), moves);
    EXPECT_FALSE(PlayerTurnAI::IsYourTurn);
    EXPECT_FALSE(input->enabled());
    settings->Close();
    EXPECT_FALSE(input->enabled()) << "closing does not hand the computer's turn to the player";
    // Two seconds cover what is left of the 0.5 s think and the pause of up to 1 s between the
    // computer's taps.
    ASSERT_TRUE(RunUntil([] { return PlayerTurnAI::IsYourTurn; }, 120)) << "the computer carries on";
    EXPECT_TRUE(input->enabled());
}

TEST_F(AiGameTest, AResultWindowWithoutCataloguesOrNamesStillShowsTheScores) {
    app::CommandLine o;
    o.board = kBoard;
    o.refill = "off";
    Register(o);
    // Straight into the scene, without the start scene that makes the catalogues.
    SceneManager::LoadSceneNow("AiGame");
    // No names before the computer picks one as the scene starts.
    FindObjectOfType<bubbles::RandomNickNames>()->Names.clear();
    // Lets the scene's components start with the name list already empty, which is what leaves the
    // opponent without a name.
    World::Get().RunFrames(2);
    // Confirms the condition under test: with a catalogue present the missing pictures would not
    // be exercised.
    ASSERT_EQ(FindObjectOfType<bubbles::ProfileIcons>(true), nullptr);
    ScoreAI::Instance->MyScore = 70;
    bubbles::BubbleGlobalGameState::Instance->SetEndGame();
    EXPECT_TRUE(Shown("ResultWindow"));
    EXPECT_EQ(TextOf("MyScore"), "00000070");
    // An empty text, not the missing marker: the label has to exist and show nothing.
    EXPECT_EQ(TextOf("OtherName"), "");
    EXPECT_EQ(bubbles::EndGameMessageAI::Instance->_avatarMy->sprite, nullptr);
}
