/*
 * Creates and wires the objects of the arcade match: camera, sound, walls, field, bubble
 * generator, aiming preview, controller, HUD and end window. The controller is the hub: the other
 * parts are handed to it or watch it through references. Order matters in several places: the
 * camera gets its shake before the HUD asks for it, the lander is created ahead of the controller,
 * and the buttons are collected after the windows exist. The field option is checked separately by
 * ValidateArcadeOptions, with the same grid size.
 */
#include "app/arcade_scene.h"

#include <string>
#include <vector>

#include "app/arcade_cell_lander.h"
#include "app/arcade_hud.h"
#include "app/arcade_result_provider.h"
#include "app/arcade_script_driver.h"
#include "app/art/arcade_art.h"
#include "app/art/art_catalogue.h"
#include "app/cell_slide.h"
#include "app/leaderboard_window.h"
#include "app/match_hud.h"
#include "app/point_list.h"
#include "app/score_popups.h"
#include "app/settings_window.h"
#include "app/shooter_key_aim.h"
#include "app/ui_factory.h"
#include "arcade/arcade_config.h"
#include "arcade/bubble.h"
#include "arcade/bubble_generator.h"
#include "arcade/field_text.h"
#include "arcade/game_controller.h"
#include "arcade/game_field.h"
#include "arcade/moved_bubble_controller.h"
#include "arcade/score_on_scene.h"
#include "arcade/visualize_trajectory_controller.h"
#include "board/bubble_sprite_animation.h"
#include "board/bubble_visual_container_gun.h"
#include "i18n/easy_translator.h"
#include "i18n/localized_text.h"
#include "match/add_score_to_profile_arcade.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/line_renderer.h"
#include "platform/rigidbody2d.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/ui_group.h"
#include "platform/world.h"
#include "shell/show_ad.h"
#include "sound/sound_button.h"
#include "sound/sounds_play.h"

namespace app {

using namespace platform;

namespace {

// With cells of 0.4 the field is 2.4 by 4.0 units, from -1.2 to 1.2 across and from 2.05 down to
// -1.95. The walls, the lander's geometry and the parsing of field text all use these counts.
constexpr int kColumns = 6;
constexpr int kRows = 10;
constexpr int kPopFrames = 6;
// The view: one 0.4-unit cell is 72 of the 540 x 960 reference pixels.
constexpr float kPixelsPerUnit = art::kArcadePixelsPerUnit;
// Has to agree with the pixels per unit: 72 pixels for 0.4 units make 180 per unit, and so a view
// reaching 480 / 180, about 2.67 units, up and down.
constexpr float kCell = 0.4f;
constexpr float kViewHalfHeight = 480.0f / kPixelsPerUnit;
// The field's top-left corner and the launcher's centre, world units.
constexpr Vec2 kFieldTopLeft{-1.2f, 2.05f};
// Lies 0.37 below the field's lower edge at -1.95.
constexpr Vec2 kLauncherCentre{0.0f, -2.32f};
// A little under half a cell (0.2), which leaves a shot 0.02 of room on each side in a gap one
// cell wide.
constexpr float kColliderRadius = 0.18f;
// Above the preview line and landing ring at 4 and the launcher's ring at 5, but below a blast at
// 30.
constexpr int kBubbleOrder = 10;

SpriteRef Art(const std::string& name) { return art::ArtCatalogue::Get().Find(name); }

// Each kind's picture and the art colour it is drawn in.
struct KindArt {
    // The kind is listed for the reader of the table; the templates below use only the picture and
    // the pop colour.
    arcade::BubbleType type;
    std::string picture;
    // The number in the names of the pop frames. It equals the picture's own number except for the
    // star, which has none and uses colour 4.
    int popColour;
};
const std::vector<KindArt>& Kinds() {
    static const std::vector<KindArt> kinds = {
        {arcade::BubbleType::Blue, "bubble_3", 3},    {arcade::BubbleType::Green, "bubble_2", 2},
        {arcade::BubbleType::Pink, "bubble_5", 5},    {arcade::BubbleType::Red, "bubble_0", 0},
        {arcade::BubbleType::Star, "star_bubble", 4}, {arcade::BubbleType::Yellow, "bubble_1", 1},
    };
    return kinds;
}

// A pop sequence keyed by the picture it starts from: the picture itself, then the burst.
bubbles::Sequence PopOf(const std::string& picture, const std::string& framePrefix) {
    // One picture and six burst frames make seven. The picture has to come first, since it is what
    // a sequence is found by.
    bubbles::Sequence s;
    s.Seq.push_back(Art(picture));
    for (int i = 0; i < kPopFrames; ++i) s.Seq.push_back(Art(framePrefix + std::to_string(i)));
    return s;
}

// Circle collider on the picture's centre, which sits half a cell right of and below the origin (the
// cell's top-left corner, as the field places bubbles). Walls bounce it without loss.
CircleCollider2D& AddBallCollider(GameObject& o, float cell) {
    auto& collider = o.AddComponent<CircleCollider2D>(kColliderRadius, Vec2{cell * 0.5f, -cell * 0.5f});
    collider.bounciness = 1.0f;
    collider.friction = 0.0f;
    return collider;
}

// With no gravity and no drag a ball keeps its speed between bounces, which the lander's fixed
// step per frame relies on. Rotation is frozen because the collider sits off the origin and a turn
// would swing it around.
Rigidbody2D& AddBallBody(GameObject& o, float mass) {
    auto& body = o.AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    body.gravityScale = 0.0f;
    body.mass = mass;
    body.freezeRotation = true;
    body.linearDrag = 0.0f;
    return body;
}

Template BubbleTemplate(const arcade::ArcadeConfig& config) {
    // The config is copied into the lambda, since bubbles are still made after the function that
    // loaded it has returned.
    return [config](GameObject& o) {
        const float cell = kCell;
        o.SetName("ArcadeBubble");
        o.SetTag("Bubble");
        auto& bubble = o.AddComponent<arcade::Bubble>();
        bubble.dropSec = config.dropSec;
        bubble._rigidbody2D = &AddBallBody(o, config.shotMass);
        bubble._collider2D = &AddBallCollider(o, cell);

        World& world = o.world();
        GameObject& visual = world.CreateObject("Visual", &o);
        // The object's origin is the cell's corner, so the picture moves half a cell right and
        // down to sit on the collider's centre.
        visual.SetLocalPosition({cell * 0.5f, -cell * 0.5f});
        visual.SetLocalScale({cell * config.pictureScale, cell * config.pictureScale});
        // Must equal the local position set above, or the picture would have its resting place
        // away from the collider.
        visual.AddComponent<CellSlide>().restLocal = {cell * 0.5f, -cell * 0.5f};
        auto& container = visual.AddComponent<bubbles::BubbleVisualContainerGun>();

        GameObject& body = world.CreateObject("Body", &visual);
        auto& picture = body.AddComponent<SpriteRenderer>(Art("bubble_3"), kBubbleOrder);
        auto& pop = body.AddComponent<bubbles::BubbleSpriteAnimation>();
        // The seven pictures of a pop last about 0.29 s at this rate.
        pop.FPS = 24.0f;
        // The pop shows the picture first, then bursts; the kind's own frames replace these at the pop.
        pop.seqBoom = PopOf("bubble_3", "bubble_3_pop_").Seq;

        // Both slots get the same animation, as an arcade bubble has a single picture layer.
        container.SequenceBubble = &pop;
        container.SequenceCreature = &pop;
        container.SpriteForSelect = &picture;
        for (const KindArt& k : Kinds())
            container.SeqCreature.push_back(
                PopOf(k.picture, "bubble_" + std::to_string(k.popColour) + "_pop_"));
        // The bomb is not among the kinds, so its sequence is added by hand; without it a bomb
        // would have no burst of its own to be matched with.
        container.SeqCreature.push_back(PopOf("bomb", "bomb_pop_"));
        // The same renderer that the container selects with and the pop sits beside, so a change
        // of picture made through the bubble is seen by all of them.
        bubble._spriteRender = &picture;
    };
}

Template PreviewTemplate(const arcade::ArcadeConfig& config) {
    return [config](GameObject& o) {
        o.SetName("PreviewBubble");
        AddBallBody(o, config.previewMass);
        AddBallCollider(o, kCell);
    };
}

// The position is the middle of the box and the size its full extent. Full bounce without friction
// matches the balls, so a shot leaves a wall as fast as it came.
BoxCollider2D& MakeWall(const std::string& name, Vec2 centre, Vec2 size) {
    GameObject& o = World::Get().CreateObject(name);
    o.SetPosition(centre);
    auto& box = o.AddComponent<BoxCollider2D>(size);
    box.bounciness = 1.0f;
    box.friction = 0.0f;
    return box;
}

void BuildFieldScenery(float cell) {
    World& w = World::Get();
    const float width = cell * kColumns;
    const float height = cell * kRows;
    GameObject& well = w.CreateObject("Well");
    // The well is placed by its middle: half of 2.4 right and half of 4.0 down from the corner,
    // which is (0, 0.05).
    well.SetPosition(kFieldTopLeft + Vec2{width * 0.5f, -height * 0.5f});
    well.AddComponent<SpriteRenderer>(Art("arcade_well"), -50);
    // Walls outside the columns keep the shot inside them; the top border (a trigger) stops it.
    MakeWall("WallLeft", {kFieldTopLeft.x - 0.5f, 0.0f}, {1.0f, 12.0f});
    // The boxes are one unit thick, so a centre half a unit outside the columns puts the inner
    // faces exactly at -1.2 and 1.2.
    MakeWall("WallRight", {kFieldTopLeft.x + width + 0.5f, 0.0f}, {1.0f, 12.0f});
    BoxCollider2D& top =
        MakeWall("TopBorder", {kFieldTopLeft.x + width * 0.5f, kFieldTopLeft.y + 0.5f}, {width, 1.0f});
    // As a trigger it reports the touch without bouncing the shot back. Its lower edge is the
    // field's top, 2.05, the same height that the lander is given.
    top.SetTrigger(true);
    top.gameObject().SetTag("TopOrder");
    GameObject& ring = w.CreateObject("LauncherRing");
    ring.SetPosition(kLauncherCentre);
    ring.AddComponent<SpriteRenderer>(Art("arcade_launcher"), 5);
}

// The camera must already carry its CameraShake, because the descent bar looks it up here.
void BuildHud(GameObject& canvas, arcade::GameController& controller, SettingsWindow& settings,
              GameObject& camera) {
    auto& bar = MakePanel(canvas, "TopBar", UIAnchor::Top, {0, 10}, {516, 92});
    bar.raycastTarget = false;  // a press on the bar is still an aim

    // Like the other plain pictures of the bar, it lets presses through to the aiming.
    MakeImage(canvas, "ScoreIcon", "icon_star", UIAnchor::TopLeft, {28, 22}, {64, 64}).raycastTarget = false;
    MakeCaption(canvas, "ScoreCaption", "Score", UIAnchor::TopLeft, {100, 18}, {150, 28}, kMinCaptionPx,
                TextAlign::MiddleLeft);
    auto& scoreText =
        MakeLabel(canvas, "ScoreText", "0", UIAnchor::TopLeft, {100, 46}, {150, 44}, 36, palette::kTextDark);
    scoreText.alignment = TextAlign::MiddleLeft;
    scoreText.shadow = false;
    scoreText.GetComponent<UIRect>()->pivot = {0.0f, 0.5f};  // swells away from the icon
    // The pivot is now at half height, so the offset grows by half of the 44 pixel height, 46 + 22
    // = 68, and the label stays where it was.
    scoreText.GetComponent<UIRect>()->anchoredPosition = {100, 68};
    scoreText.gameObject().AddComponent<TextPulse>();
    canvas.AddComponent<arcade::ScoreOnScene>()._score = &scoreText;

    BuildSettingsButton(canvas, settings);

    // One line, growing to the left over the bar's start: a wrapped second line would rise above the top bar.
    MakeCaption(canvas, "DescentCaption", "Next row", UIAnchor::TopRight, {-28, 18}, {210, 28}, kMinCaptionPx,
                TextAlign::MiddleRight)
        .wrap = false;
    auto& track = MakeImage(canvas, "DescentTrack", "slider_track", UIAnchor::TopRight, {-28, 56}, {150, 22});
    track.raycastTarget = false;
    // Has the track's anchor, offset and size, so that the filled share lines up with the track
    // under it.
    auto& fill = MakeImage(canvas, "DescentFill", "slider_fill", UIAnchor::TopRight, {-28, 56}, {150, 22});
    fill.raycastTarget = false;
    fill.type = ImageType::Filled;
    // Empty until the meter's first update, so no full bar flashes up when the scene opens.
    fill.fillAmount = 0.0f;
    // A slow fill: shown at the rate of a screen at rest, which it leaves at rest.
    fill.ambient = true;
    auto& meter = canvas.AddComponent<DescentMeter>();
    meter.controller = &controller;
    meter.fillImage = &fill;
    meter.shake = camera.GetComponent<CameraShake>();

    auto& hint = MakeLabel(canvas, "Hint", "", UIAnchor::Center, {0, 40}, {440, 80}, 24);
    hint.raycastTarget = false;
    hint.outline = true;
    hint.outlineColor = Color::Rgb(20, 16, 60);
    shell::LocalizedText::Set(hint, "Drag to aim, release to shoot. Match three!");
    // AimHint fades the line through this group, so without it the text would stay solid until it
    // is switched off. The group also lets a drag start on top of the text.
    hint.gameObject().AddComponent<UIGroup>().blocksRaycasts = false;
    hint.gameObject().AddComponent<AimHint>().controller = &controller;
}

}  // namespace

// Parse errors in the options are not reported from here: a field text's error is dropped and only
// its bubbles are used.
void BuildArcadeScene(const SceneContext& context) {
    const CommandLine& o = context.options;
    const arcade::ArcadeConfig config = arcade::LoadArcadeConfig();
    World& w = World::Get();

    GameObject& cameraObject = w.CreateObject("Main Camera");
    cameraObject.AddComponent<Camera>().orthographicSize = kViewHalfHeight;
    // One shake serves both the descent bar and the blasts, so that the two do not move the camera
    // against each other.
    auto& shake = cameraObject.AddComponent<CameraShake>();
    GameObject& background = w.CreateObject("Background");
    background.AddComponent<SpriteRenderer>(Art("background"), -100);
    // The backdrop is drawn for 96 pixels a unit; this view shows more pixels per unit.
    background.SetLocalScale({96.0f / kPixelsPerUnit, 96.0f / kPixelsPerUnit});

    GameObject& shellRoot = w.CreateObject("SceneShell");
    // Has to come before the lookups of SoundsPlay and SoundButton on this object, which are
    // dereferenced without a check.
    BuildSceneSound(shellRoot);
    shellRoot.AddComponent<shell::ShowAd>();
    auto& sounds = *shellRoot.GetComponent<shell::SoundsPlay>();

    BuildFieldScenery(kCell);

    GameObject& fieldRoot = w.CreateObject("GameField");
    // The field's origin is its top-left corner; columns run right and rows run down from it.
    fieldRoot.SetPosition(kFieldTopLeft);
    auto& field = fieldRoot.AddComponent<arcade::GameField>();
    field._gameFieldRoot = &fieldRoot;

    const float cell = kCell;
    GameObject& spawn = w.CreateObject("SpawnPoint");
    // A bubble is placed by its corner, so the spawn point is half a cell left of and above the
    // launcher, at (-0.2, -2.12), which puts the bubble's middle on the ring.
    spawn.SetPosition(kLauncherCentre - Vec2{cell * 0.5f, -cell * 0.5f});

    GameObject& generatorObject = w.CreateObject("BubbleGenerator");
    auto& generator = generatorObject.AddComponent<arcade::BubbleGenerator>();
    generator._rootGameField = &fieldRoot;
    generator._bubblePrefab = BubbleTemplate(config);
    // These must be the pictures that the bubble template's sequences start with, since a pop is
    // found by its first picture. A picture changed here has to change in Kinds as well.
    generator._blue = Art("bubble_3");
    generator._green = Art("bubble_2");
    generator._pink = Art("bubble_5");
    generator._red = Art("bubble_0");
    generator._star = Art("star_bubble");
    generator._yellow = Art("bubble_1");
    generator._simpleBomb = Art("bomb");
    generator._bombPercent = config.bombPercent;
    // Each match of a run draws its own kinds; the run's first match plays the seed as given.
    generator.seed = context.seed + static_cast<std::uint64_t>(context.builtBefore) * 0x9E3779B97F4A7C15ull;

    GameObject& trajectoryObject = w.CreateObject("Trajectory");
    auto& trajectory = trajectoryObject.AddComponent<arcade::VisualizeTrajectoryController>();
    trajectory._bubbleSimulated = PreviewTemplate(config);
    GameObject& lineObject = w.CreateObject("TrajectoryLine");
    // The stand-in's path is its corner's; drawn half a cell over, it runs through the bubble's centre.
    lineObject.SetPosition({cell * 0.5f, -cell * 0.5f});
    auto& line = lineObject.AddComponent<LineRenderer>();
    // Points are taken relative to the line's object; in world space the half-cell shift above
    // would have no effect.
    line.useWorldSpace = false;
    line.width = 0.05f;
    line.color = {1.0f, 1.0f, 1.0f, 0.75f};
    line.sortingOrder = 4;
    trajectory._lineRenderer = &line;

    // Ahead of the controller, so a shot put on its cell attaches where the flight poll would have.
    ArcadeCellLander* lander =
        CellLanding::Active() ? &w.CreateObject("CellLander").AddComponent<ArcadeCellLander>() : nullptr;
    GameObject& controllerObject = w.CreateObject("GameController");
    auto& controller = controllerObject.AddComponent<arcade::GameController>();
    if (lander) {
        // The world's frame count need not be zero when a match is built, so the lander gets the
        // count at which this one starts.
        lander->baseFrame = w.frame();
        lander->controller = &controller;
        // The walls and the top repeat what BuildFieldScenery builds and must change with it. The
        // last value is the step per frame: the shot force acting for 0.02 s, divided by the mass,
        // gives the speed, and a sixtieth of that is the way covered in one frame at 60 a second.
        lander->geometry = {kFieldTopLeft.x, kFieldTopLeft.x + cell * kColumns, kFieldTopLeft.y,
                            kColliderRadius,
                            arcade::MovedBubbleController::kShotForce * 0.02f / config.shotMass / 60.0f};
    }
    controller._soundsPlay = &sounds;
    controller._gameField = &field;
    controller._bubbleGenerator = &generator;
    controller._trajectory = &trajectory;
    controller._spawnPoint = &spawn;
    controller._minSin = config.minSin;
    controller._tickDown = config.tickDownSec;
    controller._variantBubbles = config.variantBubbles;
    // The controller, the field's scenery and the templates must all use the same cell size, or
    // shots would settle beside the cells that are drawn.
    controller._bubbleSize = kCell;
    // Only the exact word "off" turns this off; any other value leaves it on.
    controller.periodic = o.periodic != "off";
    // A finished arcade match adds its score to the profile's arcade total.
    controllerObject.AddComponent<ArcadeResultProvider>();
    // Added after the result provider on the same object, through which it gets the match's end
    // and score.
    controllerObject.AddComponent<bubbles::AddScoreToProfileArcade>();
    // Replaces the starting bubbles only if the option is given; otherwise the preset stays
    // untouched.
    if (o.field) controller.presetField = arcade::ParseFieldText(*o.field, kColumns, kRows).bubbles;

    GameObject& markerObject = w.CreateObject("LandingMarker");
    // A tenth larger than a cell, so that the ring shows around the bubble's place.
    markerObject.SetLocalScale({cell * 1.1f, cell * 1.1f});
    auto& marker = markerObject.AddComponent<LandingMarker>();
    marker.controller = &controller;
    marker.line = &line;
    marker.ring = &markerObject.AddComponent<SpriteRenderer>(Art("bubble_highlight"), 4);
    // The shot's own collider radius, so that the marker finds contact where the real shot would.
    marker.probeRadius = kColliderRadius;

    auto& keys = w.CreateObject("KeyAim").AddComponent<ShooterKeyAim>();
    keys.launcherWorld = kLauncherCentre;
    // The lambda keeps a Ref, so after the controller is gone the keys simply cannot aim, instead
    // of reaching a dead object.
    const Ref<arcade::GameController> aimed(&controller);
    keys.canAim = [aimed] { return aimed.alive() && aimed->enabled() && !aimed->IsEnded(); };

    SettingsWindow& settings = BuildSettingsWindow(sounds, &controller, nullptr);
    settings.pauseGameTime = true;
    Ref<arcade::GameController> controllerRef(&controller);
    // A missing controller counts as a match that has not ended.
    settings.matchEnded = [controllerRef] { return controllerRef.alive() && controllerRef->IsEnded(); };

    GameObject& hud = MakeCanvas("Hud", 0);
    BuildHud(hud, controller, settings, cameraObject);
    auto& blast = w.CreateObject("BlastFx").AddComponent<BlastFx>();
    blast.field = &field;
    blast.shake = &shake;
    // The six bomb frames are shown at 20 a second, so a blast lasts 0.3 s.
    for (int i = 0; i < kPopFrames; ++i) blast.frames.push_back(Art("bomb_pop_" + std::to_string(i)));
    // Its order lies between the HUD's 0 and the end window's 10, so the labels pass over the bar
    // but not over the result.
    GameObject& popupCanvas = MakeCanvas("ScorePopups", 5);
    auto& popups = popupCanvas.AddComponent<ScorePopups>();
    // ShotPopups works out what a shot gained and where it landed, and hands both to the
    // ScorePopups next to it.
    auto& shotPopups = popupCanvas.AddComponent<ShotPopups>();
    shotPopups.controller = &controller;
    shotPopups.popups = &popups;

    GameObject& endCanvas = MakeCanvas("EndGameCanvas", 10);
    GameObject& endWindow = w.CreateObject("EndWindow", &endCanvas);
    const EndWindowParts parts = BuildEndWindowContent(endWindow, "The field is full!");
    AddEndWindowLeaderboards(endWindow, "arcade", {0, 305});
    controller._scoreEndGame = parts.digits;
    controller._messageEndGame = &endWindow;
    // Sits on the canvas and not on the window: the window is inactive until the match ends, and a
    // component on it could not subscribe in time to hear that end.
    auto& praise = endCanvas.AddComponent<ArcadePraise>();
    praise.controller = &controller;
    praise.praise = parts.praise;
    praise.lines = LoadPraiseLines();
    // Hidden only after its content is built and linked; the controller holds it as the end
    // message.
    endWindow.SetActive(false);
    // Called after the HUD and the windows are built, so that their buttons exist when it looks
    // for them.
    shellRoot.GetComponent<shell::SoundButton>()->FindButtons();

    // Any of these options brings in the driver, even without aims to play, but only a headless
    // run quits when it is done.
    if (o.headless || o.aims || o.printState || o.matchEvents) {
        auto& driver = w.CreateObject("ScriptDriver").AddComponent<ArcadeScriptDriver>();
        driver.controller = &controller;
        // Only the points are taken over; without the option the driver keeps an empty list.
        if (o.aims) driver.SetAims(ParsePointList(*o.aims).points);
        driver.quitWhenDone = o.headless;
    }
}

// Returns an empty string when the options are usable. It parses with the same 6 by 10 grid as the
// builder, so a text accepted here is read the same way there.
std::string ValidateArcadeOptions(const CommandLine& o) {
    if (o.field) {
        const arcade::FieldTextResult field = arcade::ParseFieldText(*o.field, kColumns, kRows);
        if (!field.error.empty()) return "--field: " + field.error;
    }
    return {};
}

}  // namespace app
