/*
 * Builds a fixed practice board and leads the player through selecting a group, popping it and
 * watching the bubbles fall. BuildTapTutorialScene creates the backdrop, the board and the canvas,
 * then hands the guide its caption, hand, button and controller. From then on the guide polls the
 * selection and the board's rest each frame, while the controller's event reports the pop. Show is
 * the single place where the step changes, so caption, hand and "Play" stay in agreement.
 */
#include "app/tutorial_scenes.h"

#include <cmath>
#include <string>

#include "app/art/art_catalogue.h"
#include "app/match_hud.h"
#include "app/menu_ui.h"
#include "app/tutorial_ui.h"
#include "app/ui_factory.h"
#include "board/bubble_global_container.h"
#include "i18n/localized_text.h"
#include "platform/camera.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "platform/world.h"
#include "shell/bubble_tutorial.h"
#include "tapgame/bubble_tap_game_controller.h"
#include "tapgame/tapgame_scene.h"

namespace app {

using namespace platform;

namespace {

// One vertical group of three (kind 0) in the middle column, nothing else to pop: the first tap can
// only go one way. Popping it lets the two bubbles above fall and meet a neighbour of their colour.
constexpr const char* kTapTutorialBoard =
    "0:0=1;0:1=2;0:2=3;0:3=4;0:4=1;"
    "1:0=2;1:1=3;1:2=4;1:3=1;1:4=2;"
    "2:0=3;2:1=4;2:2=0;2:3=2;2:4=3;"
    "3:0=4;3:1=1;3:2=0;3:3=3;3:4=4;"
    "4:0=1;4:1=2;4:2=0;4:3=4;4:4=1;";
// Board entries read row:column=kind with row 0 on top, so this is the lowest cell of the kind 0
// group. After the pop, kinds 3 and 4 from rows 0 and 1 land in rows 3 and 4, beside the 3 at 3:3
// and the 4 at 4:3. A change to the board string must keep this cell inside the group.
constexpr int kTargetColumn = 2;
constexpr int kTargetRow = 4;

// The order matters: Show uses the value as an index into its captions.
enum class TapStep { Select, Pop, Fall, Done };

// Follows the player through the steps: moves the hand, swaps the caption, shows "Play" at the end.
class TapTutorialGuide : public Component {
  public:
    Ref<shell::LocalizedText> caption;
    Ref<GameObject> hand;
    Ref<GameObject> playButton;
    Ref<bubbles::BubbleTapGameController> controller;

    void Start() override {
        if (controller.alive()) controller->OnDestroy.Add(this, &TapTutorialGuide::Popped);
        Show(TapStep::Select);
    }
    // Unhooks the guide so that a controller that outlives it cannot call a dead object; the alive
    // check covers the opposite order.
    void OnDestroy() override {
        if (controller.alive()) controller->OnDestroy.Remove(this, &TapTutorialGuide::Popped);
    }
    void Update() override {
        const auto& container = bubbles::BubbleGlobalContainer::Instance;
        const bool selected = container.alive() && !container->SelectedBubbles.empty();
        if (_step == TapStep::Select && selected) Show(TapStep::Pop);
        // Losing the selection without a pop goes back a step, so the hand and caption ask for a
        // selection again.
        if (_step == TapStep::Pop && !selected) Show(TapStep::Select);
        // The falling bubbles get time to be seen: "Play" waits until settled frames add up to
        // 0.6.
        if (_step == TapStep::Fall && bubbles::IsTapBoardSettled()) {
            _settledFor += Time::deltaTime();
            if (_settledFor >= 0.6f) Show(TapStep::Done);
        }
        Bob();
    }
    TapStep step() const { return _step; }

  private:
    void Popped() {
        // Select counts too, because Update may already have seen the emptied selection and
        // stepped back before the pop is reported. Later pops, in Fall or Done, change nothing.
        if (_step == TapStep::Pop || _step == TapStep::Select) Show(TapStep::Fall);
    }
    void Show(TapStep s) {
        _step = s;
        _settledFor = 0.0f;
        // The last step also tells the two tap modes apart.
        static const char* const captions[] = {"Tutorial: select", "Tutorial: pop", "Tutorial: fall",
                                               "Tutorial: done modes"};
        if (caption.alive()) caption->SetTranslationName(captions[static_cast<int>(s)]);
        const bool pointing = s == TapStep::Select || s == TapStep::Pop;
        if (hand.alive()) hand->SetActive(pointing);
        if (playButton.alive()) playButton->SetActive(s == TapStep::Done);
        if (pointing) PlaceHand();
    }
    // The fingertip just under the target cell, in the canvas's reference pixels.
    void PlaceHand() {
        // Without a camera the previous base point stays. The point is taken only when a pointing
        // step begins, not each frame.
        const Camera* cam = Camera::main();
        if (!cam || !hand.alive()) return;
        _handBase = cam->WorldToScreenPoint(bubbles::CellWorldPosition(kTargetColumn, kTargetRow));
    }
    void Bob() {
        if (!hand.alive() || !hand->activeSelf()) return;
        // The offset swings between 18 and 34 around the stored base, about once every 1.26
        // seconds. It is worked out afresh from the base, so no drift builds up.
        if (auto* r = hand->GetComponent<UIRect>())
            r->anchoredPosition = {_handBase.x,
                                   _handBase.y + 26.0f + 8.0f * std::sin(Time::unscaledTime() * 5.0f)};
    }

    TapStep _step = TapStep::Select;
    float _settledFor = 0.0f;
    Vec2 _handBase{};
};

}  // namespace

void BuildTapTutorialScene(const SceneContext& /*context*/) {
    GameObject& shellRoot = BuildSceneBackdrop();
    auto& tutorial = shellRoot.AddComponent<shell::BubbleTutorial>();
    tutorial._nextScene = "TapGame";

    bubbles::TapGameSceneOptions options;
    options.board = std::string(kTapTutorialBoard);
    // With no refill the board holds only the bubbles listed above, and without a time limit a
    // slow reader is not cut off.
    options.refill = false;
    options.unlimitedTime = true;
    options.needSelectBubble = 2;
    options.sprites = [](const std::string& name) { return art::ArtCatalogue::Get().Find(name); };
    options.createCamera = false;
    const bubbles::TapGameScene scene = bubbles::BuildTapGameBoard(options);

    GameObject& canvas = MakeCanvas("TutorialUi", 5);
    // The guide reads these references in Start, so they must all be filled in by then; a missing
    // controller would leave the pop unnoticed.
    auto& guide = canvas.AddComponent<TapTutorialGuide>();
    guide.controller = scene.tapController.get();

    BuildTutorialTopBar(canvas).onClick.Add(&tutorial, &shell::BubbleTutorial::TutorialTapReady);

    MakePanel(canvas, "CaptionPanel", UIAnchor::Bottom, {0, -20}, {516, 190});
    UIText& text =
        MakeCaption(canvas, "Caption", "Tutorial: select", UIAnchor::Bottom, {0, -105}, {470, 90}, 24);
    text.bestFit = true;
    // The guide changes the translation name on this component, not the text itself, so captions
    // stay translatable.
    guide.caption = text.GetComponent<shell::LocalizedText>();
    Button& play = MakeTextButton(canvas, "Play", "Play", {0, -40}, {260, 70}, UIAnchor::Bottom);
    play.onClick.Add(&tutorial, &shell::BubbleTutorial::TutorialTapReady);
    guide.playButton = &play.gameObject();

    guide.hand = &BuildTutorialHand(canvas);
    HookButtonSounds(shellRoot);
}

}  // namespace app
