/*
 * Lays out the window once and hands ProfileInformationUI pointers to the widgets that show the
 * profile. The value texts start empty; UpdateInformation is hooked to the window's opening to
 * refresh them. A press on a face goes to ChangeAvatar, and AvatarChoiceMarker reads the icon back
 * from the same screen's profile, so the buttons never touch the rings themselves. Positions are
 * offsets from the centre with y growing downwards: the title sits at -395, the Back button at
 * 412.
 */
#include "app/profile_window.h"

#include <string>
#include <vector>

#include "app/art/art_catalogue.h"
#include "app/art/avatar_art.h"
#include "app/menu_ui.h"
#include "app/ui_factory.h"
#include "i18n/localized_accessible_name.h"
#include "platform/ui/button.h"
#include "profile/personal_bests.h"
#include "profile/player_raiting.h"
#include "shell/in_game_window.h"
#include "shell/profile_screen/profile_information_ui.h"

namespace app {

using namespace platform;

namespace {

// Rings the avatar the profile holds now.
class AvatarChoiceMarker : public Component {
  public:
    Ref<bubbles::ProfileInformationUI> screen;
    std::vector<Ref<GameObject>> rings;
    // Polls on each update, so a ring follows the icon however it was changed. A ring's index is
    // its avatar's number: icon 2 shows rings[2] and hides the others, and a number without a ring
    // shows none.
    void Update() override {
        if (!screen.alive()) return;
        for (size_t i = 0; i < rings.size(); ++i)
            if (rings[i].alive()) rings[i]->SetActive(static_cast<int>(i) == screen->_playerProfile.Icon());
    }
};

UIText& ScoreText(GameObject& window, const std::string& name, float y) {
    UIText& t = MakeLabel(window, name, "", UIAnchor::Center, {0, y}, {400, 36}, 26, palette::kTextDark);
    t.shadow = false;
    return t;
}

}  // namespace

shell::InGame_Window& BuildProfileWindow(GameObject& menu) {
    auto& window = MakeWindow(menu, "Profile", shell::MenuType::simple, {480, 910}, 0);
    window.backWindow = "Main";
    GameObject& o = window.gameObject();
    MakeTitle(o, "Profile", -395);

    auto& screen = o.AddComponent<bubbles::ProfileInformationUI>();
    screen._raitings =
        bubbles::LoadRankLadder([](const std::string& name) { return art::ArtCatalogue::Get().Find(name); });
    UIImage& avatar = MakeImage(o, "Avatar", "avatar_0", UIAnchor::Center, {0, -225}, {140, 140});
    screen._avatar = &avatar;
    UIText& name = MakeLabel(o, "Name", "", UIAnchor::Center, {0, -128}, {420, 44}, 32, palette::kAccent);
    name.outline = true;
    name.outlineColor = Color::Rgb(150, 70, 20);
    name.wrap = false;
    // With wrapping off, a long name shrinks to fit the 420 wide box instead of breaking onto a
    // second line.
    name.bestFit = true;
    screen._name = &name;
    screen._raitingIcon = &MakeImage(o, "RankBadge", "rank_0", UIAnchor::Center, {-150, -62}, {64, 64});
    UIText& rank =
        MakeLabel(o, "RankTitle", "", UIAnchor::Center, {36, -62}, {300, 40}, 26, palette::kTextDark);
    rank.shadow = false;
    rank.alignment = TextAlign::MiddleLeft;
    rank.bestFit = true;
    rank.wrap = false;
    screen._raitingText = &rank;
    screen._classicScore = &ScoreText(o, "ClassicScore", 8);
    screen._arcadeScore = &ScoreText(o, "ArcadeScore", 50);
    screen._multiplayerScore = &ScoreText(o, "MultiplayerScore", 92);

    MakeCaption(o, "BestsCaption", "Personal bests", UIAnchor::Center, {0, 136}, {400, 30}, 22);
    const char* const kBestLabels[] = {"Tap game", "Columns", "Gun game", "Arcade", "Vs computer", "Daily"};
    const auto& modes = bubbles::PersonalBests::Modes();
    // Two columns, filled row by row: i = 3 gives x = 112 and, as i / 2 is a whole-number
    // division, y = 170 + 30 = 200. Labels are matched to modes by position alone, so kBestLabels
    // must keep the order of Modes().
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const float x = i % 2 == 0 ? -112.0f : 112.0f;
        const float y = 170.0f + 30.0f * static_cast<float>(i / 2);
        UIText& line =
            MakeLabel(o, "Best_" + modes[i], "", UIAnchor::Center, {x, y}, {222, 28}, 20, palette::kTextDark);
        line.shadow = false;
        line.wrap = false;
        line.bestFit = true;
        line.minFontSize = kMinCaptionPx;
        // The mode's key travels with its line and label; an index past the six labels takes the
        // first one rather than reading beyond the array.
        screen._bests.push_back({modes[i], kBestLabels[i < 6 ? i : 0], &line});
    }
    MakeCaption(o, "AvatarCaption", "Choose an avatar", UIAnchor::Center, {0, 268}, {400, 32}, 22);
    auto& marker = o.AddComponent<AvatarChoiceMarker>();
    marker.screen = &screen;
    // Faces stand 90 apart from x = -180, so avatar 4 is at 180. Rings must be added in avatar
    // order, since the marker compares their index with the icon.
    for (int i = 0; i < art::kAvatarCount; ++i) {
        const float x = -180.0f + 90.0f * static_cast<float>(i);
        marker.rings.emplace_back(&MakeImage(o, "AvatarRing" + std::to_string(i), "bubble_highlight",
                                             UIAnchor::Center, {x, 330}, {100, 100})
                                       .gameObject());
        UIImage& face = MakeImage(o, "Avatar" + std::to_string(i), "avatar_" + std::to_string(i),
                                  UIAnchor::Center, {x, 330}, {76, 76});
        face.raycastTarget = true;
        Button& pick = face.gameObject().AddComponent<Button>();
        pick.pressedScale = 0.9f;
        shell::LocalizedAccessibleName::Set(face.gameObject(), "Avatar " + std::to_string(i + 1));
        // i is copied because the loop is over by the time of a press; screen refers to the
        // component itself, not to a local of this function.
        pick.onClick.Add(&screen, "avatar " + std::to_string(i), [&screen, i] { screen.ChangeAvatar(i); });
    }
    window.actionsOnOpen.Add(&screen, &bubbles::ProfileInformationUI::UpdateInformation);
    MakeMenuButton(o, "Back", "Back", {0, 412}, {260, 76}, shell::ButtonType::openLast);
    return window;
}

}  // namespace app
