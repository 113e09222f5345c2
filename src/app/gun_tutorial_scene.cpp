/*
 * Builds the gun game's tutorial: a fixed two-row board under the normal field frame, with a guide
 * component that walks the player through aiming, watching the preview, throwing and matching.
 * BuildGunTutorialScene makes the board first and hands its thrower, launcher, preview and config
 * to the guide, which polls them every frame and never changes the game itself. Each step change
 * goes through Show, which keeps caption, hand and Play button in line with the step. Skip and
 * Play both end in BubbleTutorial::TutorialGunReady.
 */
#include "app/gun_tutorial_scene.h"

#include <cmath>
#include <string>

#include "app/art/art_catalogue.h"
#include "app/gungame_scenes.h"
#include "app/match_hud.h"
#include "app/menu_ui.h"
#include "app/tutorial_ui.h"
#include "app/ui_factory.h"
#include "board/bubble_behaviour.h"
#include "i18n/localized_text.h"
#include "match/bubble_global_score.h"
#include "platform/camera.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "platform/world.h"
#include "shell/bubble_tutorial.h"
#include "shooter/bubble_visualise_trojectory.h"
#include "shooter/gungame_scene.h"
#include "shooter/throw_ball_system.h"
#include "shooter/throw_bubble_creator.h"

namespace app {

using namespace platform;

namespace {

// Two rows; the lower one holds a pair of every colour, so whatever the launcher offers has a pair to
// complete. The hand points at the pair of the waiting bubble's colour.
constexpr const char* kGunTutorialBoard =
    "0:0=3;0:1=2;0:2=1;0:3=0;0:4=3;0:5=2;0:6=1;0:7=0;0:8=3;"
    "1:0=0;1:1=0;1:2=1;1:3=1;1:4=2;1:5=2;1:6=3;1:7=3;1:8=0;"
    // An empty last row gives the board its full height.
    "11:0=-1;";
// Must be the row of kGunTutorialBoard that holds the pairs, since PlaceHand computes the hand's
// height from it.
constexpr int kPairRow = 1;
constexpr int kMaxTries = 3;

// The order matters: Show uses the value as an index into its caption table, so a new step needs a
// caption at the same position.
enum class GunStep { Aim, Preview, Throw, Match, Done };

class GunTutorialGuide : public Component {
  public:
    Ref<shell::LocalizedText> caption;
    Ref<GameObject> hand;
    Ref<GameObject> playButton;
    Ref<bubbles::ThrowBallSystem> thrower;
    Ref<bubbles::ThrowBubbleCreator> launcher;
    Ref<bubbles::BubbleVisualiseTrojectory> preview;
    bubbles::GunGameConfig config;

    void Start() override { Show(GunStep::Aim); }

    void Update() override {
        const bool aiming = preview.alive() && preview->Visible;
        const int throws = thrower.alive() ? thrower->Throws() : 0;
        const int score =
            bubbles::BubbleGlobalScore::instance.alive() ? bubbles::BubbleGlobalScore::instance->Score() : 0;
        switch (_step) {
            case GunStep::Aim:
                if (aiming) Show(GunStep::Preview);
                break;
            // The step lasts 0.6 seconds of game time, but falling through lets a throw made
            // sooner count at once. Without that, a quick player would still be shown the preview
            // caption after the bubble had left.
            case GunStep::Preview:
                _for += Time::deltaTime();
                if (_for >= 0.6f) Show(GunStep::Throw);
                [[fallthrough]];
            case GunStep::Throw:
                // The thrower's count only grows in steps this guide has not seen, so remembering
                // the last value makes one throw advance the tutorial once, also on a second or
                // third try.
                if (throws > _throwsSeen) {
                    _throwsSeen = throws;
                    Show(GunStep::Match);
                }
                break;
            case GunStep::Match:
                // The score is tested before the board is at rest, so a match ends the tutorial as
                // soon as points arrive. Without points, throws one and two lead back to Aim and
                // the third goes to Done, so a player who keeps missing is not held here.
                if (score > 0) {
                    Show(GunStep::Done);
                    break;
                }
                // The throw landed without a match: try again, but never more than a few times.
                if (bubbles::GunBoardAtRest()) Show(throws >= kMaxTries ? GunStep::Done : GunStep::Aim);
                break;
            case GunStep::Done:
                break;
        }
        PlaceHand();
    }

  private:
    // Sets the step and restarts its timer, so the 0.6 seconds of Preview count from its own
    // start. Play is visible only in Done, the hand only while there is still something to aim or
    // throw.
    void Show(GunStep s) {
        _step = s;
        _for = 0.0f;
        static const char* const captions[] = {"Tutorial: aim", "Tutorial: preview", "Tutorial: throw",
                                               "Tutorial: match", "Tutorial: done gun"};
        if (caption.alive()) caption->SetTranslationName(captions[static_cast<int>(s)]);
        if (playButton.alive()) playButton->SetActive(s == GunStep::Done);
        if (hand.alive()) hand->SetActive(s == GunStep::Aim || s == GunStep::Preview || s == GunStep::Throw);
    }
    // Over the pair of the waiting bubble's colour.
    void PlaceHand() {
        const Camera* cam = Camera::main();
        if (!cam || !hand.alive() || !launcher.alive() || !launcher->lastSpawnBubble.alive()) return;
        const int colour = launcher->lastSpawnBubble->BubbleGroup;
        // Colour 2 gives column 4, and the added 0.5 below puts the hand midway between columns 4
        // and 5. This holds for colours 0 to 3, as the board text lays them out.
        const int column = 2 * colour;  // the pairs sit at 0-1, 2-3, 4-5, 6-7
        const Vec2 cell{config.start.x + config.offsetX * (static_cast<float>(column) + 0.5f),
                        config.start.y - config.offsetY * static_cast<float>(kPairRow)};
        const Vec2 at = cam->WorldToScreenPoint(cell);
        // The hand bobs between 22 and 38 units from the projected point. Unscaled time keeps it
        // moving even when game time stands still.
        if (auto* r = hand->GetComponent<UIRect>())
            r->anchoredPosition = {at.x, at.y + 30.0f + 8.0f * std::sin(Time::unscaledTime() * 5.0f)};
    }

    GunStep _step = GunStep::Aim;
    float _for = 0.0f;
    int _throwsSeen = 0;
};

}  // namespace

void BuildGunTutorialScene(const SceneContext& /*context*/) {
    GameObject& shellRoot = BuildSceneBackdrop();
    auto& tutorial = shellRoot.AddComponent<shell::BubbleTutorial>();
    tutorial._nextScene = "GunGame";

    bubbles::GunGameSceneOptions options;
    options.board = std::string(kGunTutorialBoard);
    // The board must stay where it is: PlaceHand works from the start position in the config and
    // would not follow a descent.
    options.descent = false;
    options.sprites = [](const std::string& name) { return art::ArtCatalogue::Get().Find(name); };
    options.createCamera = false;
    const bubbles::GunGameScene scene = bubbles::BuildGunGameBoard(options);
    // With a board error there is nothing to guide, so the scene is left with its backdrop and no
    // field or tutorial UI.
    if (!scene.error.empty()) return;
    BuildGunField(scene);

    GameObject& canvas = MakeCanvas("TutorialUi", 5);
    auto& guide = canvas.AddComponent<GunTutorialGuide>();
    guide.thrower = scene.thrower;
    guide.launcher = scene.launcher;
    guide.preview = scene.preview;
    guide.config = scene.config;

    BuildTutorialTopBar(canvas).onClick.Add(&tutorial, &shell::BubbleTutorial::TutorialGunReady);

    // Between the board and the launcher, where the eye goes while aiming.
    MakePanel(canvas, "CaptionPanel", UIAnchor::Center, {0, 150}, {500, 170});
    UIText& text = MakeCaption(canvas, "Caption", "Tutorial: aim", UIAnchor::Center, {0, 115}, {450, 80}, 24);
    text.bestFit = true;
    guide.caption = text.GetComponent<shell::LocalizedText>();
    Button& play = MakeTextButton(canvas, "Play", "Play", {0, 190}, {260, 64});
    play.onClick.Add(&tutorial, &shell::BubbleTutorial::TutorialGunReady);
    // The button is still active at this point; the guide's Start hides it through Show(Aim).
    guide.playButton = &play.gameObject();

    guide.hand = &BuildTutorialHand(canvas);
    HookButtonSounds(shellRoot);
}

}  // namespace app
