// The renderer shows a frame only when its picture changes, ambient motion alone a few times a second.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/camera.h"
#include "platform/deferred_image.h"
#include "platform/line_renderer.h"
#include "platform/renderer.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "render_fixture.h"

using namespace platform;

namespace {

// A small scene with one of each kind of drawing: world sprite, line, UI image, UI text.
struct Scene {
    Camera* camera = nullptr;
    GameObject* spriteObject = nullptr;
    SpriteRenderer* sprite = nullptr;
    LineRenderer* line = nullptr;
    UIImage* image = nullptr;
    UIText* text = nullptr;
};

// The scene holds borrowed pointers to objects made in the world, so it can be used only while
// that world and those objects live. Each test runs a frame after building it, because a new scene
// has to be shown once before skipping can be measured.
Scene BuildScene(World& w) {
    Scene s;
    s.camera = &w.CreateObject("camera").AddComponent<Camera>();
    s.spriteObject = &w.CreateObject("sprite");
    s.sprite = &s.spriteObject->AddComponent<SpriteRenderer>(SolidSprite(50, 50, {255, 255, 255, 255}));
    s.line = &w.CreateObject("line").AddComponent<LineRenderer>();
    s.line->SetPositions({{-1.0f, -2.0f}, {1.0f, -2.0f}});
    auto& canvas = w.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    auto& panel = w.CreateObject("panel", &canvas);
    panel.AddComponent<UIRect>(UIAnchor::TopLeft, Vec2{10, 10}, Vec2{100, 40});
    s.image = &panel.AddComponent<UIImage>(Color::Rgb(20, 200, 40));
    auto& label = w.CreateObject("label", &canvas);
    label.AddComponent<UIRect>(UIAnchor::Bottom, Vec2{0, -10}, Vec2{300, 40});
    s.text = &label.AddComponent<UIText>("0:59", 24);
    return s;
}

struct Change {
    const char* name;
    std::function<void(Scene&, World&)> apply;
};
// GoogleTest finds this by argument-dependent lookup, so a failing case prints its name and not
// the raw bytes of the struct.
[[maybe_unused]] void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

class EveryVisibleChange : public RenderTest, public ::testing::WithParamInterface<Change> {};

// A renderable that cannot say what it draws from.
class Opaque : public Renderable {
  public:
    // Overrides drawing alone, so whatever Renderable answers by default about its picture stands,
    // and that is what makes each frame count as changed.
    void Draw(const WorldDrawContext&) override {}
};

}  // namespace

TEST_P(EveryVisibleChange, IsShownOnceAndARestingScreenShowsNothing) {
    Scene scene = BuildScene(world());
    world().RunFrame();
    // The baseline is read after the first frame, so showing the scene for the first time is not
    // counted as a change.
    const std::uint64_t shown = Renderer::presentedFrameCount();
    world().RunFrames(30);
    EXPECT_EQ(Renderer::presentedFrameCount(), shown) << "a screen at rest was shown again";

    GetParam().apply(scene, world());
    // The change is made between frames and must raise the count by exactly one, in the very next
    // frame. The 30 frames after that catch a change that keeps being taken for new.
    world().RunFrame();
    EXPECT_EQ(Renderer::presentedFrameCount(), shown + 1) << "the change was not shown";
    world().RunFrames(30);
    EXPECT_EQ(Renderer::presentedFrameCount(), shown + 1);
}

// Each case is applied to a scene of its own at rest, so one that fails points to the one property
// the renderer does not compare.
INSTANTIATE_TEST_SUITE_P(
    Cases, EveryVisibleChange,
    ::testing::Values(
        Change{"SpriteMoves",
               [](Scene& s, World&) {
                   // At 96 pixels per unit this is a step of 48 pixels, far above the half pixel
                   // below which motion is not shown.
                   s.spriteObject->SetPosition({0.5f, 0.0f});
               }},
        Change{"SpriteTurns", [](Scene& s, World&) { s.spriteObject->SetLocalRotationDeg(10.0f); }},
        Change{"SpriteScales",
               [](Scene& s, World&) {
                   s.spriteObject->SetLocalScale({1.2f, 1.2f});
               }},
        Change{"SpriteTint", [](Scene& s, World&) { s.sprite->color = Color::Rgb(10, 10, 200); }},
        Change{"SpritePicture",
               [](Scene& s, World&) {
                   // The new sprite has the same size and colour as the one in BuildScene, but it
                   // is another object. A replaced picture counts as a change even when its pixels
                   // are equal.
                   s.sprite->sprite = SolidSprite(50, 50, {255, 255, 255, 255});
               }},
        Change{"SpriteFlipped", [](Scene& s, World&) { s.sprite->flipX = true; }},
        Change{"SpriteDrawnLater", [](Scene& s, World&) { s.sprite->sortingOrder = 5; }},
        Change{"ObjectHidden", [](Scene& s, World&) { s.spriteObject->SetActive(false); }},
        Change{"SpriteAdded",
               [](Scene&, World& w) {
                   w.CreateObject("more").AddComponent<SpriteRenderer>(SolidSprite(8, 8, {1, 2, 3, 255}));
               }},
        Change{"LineBends",
               [](Scene& s, World&) {
                   // The points are changed directly, without SetPositions, so the renderer has to
                   // notice by comparing what is drawn and cannot count on a setter being called.
                   s.line->points.push_back({2.0f, 0.0f});
               }},
        Change{"LineThicker", [](Scene& s, World&) { s.line->width = 0.3f; }},
        Change{"CameraMoves",
               [](Scene& s, World&) {
                   // Nothing in the scene moves but the view of it, so the camera must be part of
                   // what is compared.
                   s.camera->gameObject().SetPosition({1.0f, 0.0f});
               }},
        Change{"CameraZooms", [](Scene& s, World&) { s.camera->orthographicSize = 4.0f; }},
        Change{"CameraBackground", [](Scene& s, World&) { s.camera->backgroundColor = Color::Rgb(1, 2, 3); }},
        Change{"ClockTicks", [](Scene& s, World&) { s.text->text = "0:58"; }},
        Change{"TextColour", [](Scene& s, World&) { s.text->color = Color::Rgb(250, 0, 0); }},
        Change{"TextUpperCase",
               [](Scene& s, World&) {
                   // Both fields change before the next frame, so together they cost one shown
                   // frame, not two.
                   s.text->text = "go";
                   s.text->upperCase = true;
               }},
        Change{"ImageFill",
               [](Scene& s, World&) {
                   // The fill amount is set along with the type, and the two must again be shown
                   // as a single change.
                   s.image->type = ImageType::Filled;
                   s.image->fillAmount = 0.5f;
               }},
        Change{"ImageMoves",
               [](Scene& s, World&) {
                   s.image->GetComponent<UIRect>()->anchoredPosition = {30, 10};
               }},
        Change{"ImagePressedTint",
               [](Scene& s, World&) { s.image->SetStateTint({0.5f, 0.5f, 0.5f, 1.0f}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, ASkippedFrameLeavesTheCurrentPictureOnScreen) {
    Scene scene = BuildScene(world());
    world().RunFrame();
    scene.sprite->color = Color::Rgb(10, 10, 200);
    // The first of the five frames shows the new colour and the other four are skipped. Reading
    // back afterwards proves that a skipped frame neither clears the picture nor brings back an
    // older one.
    world().RunFrames(5);
    // The sprite covers the screen centre; the frame read back is the one last shown.
    EXPECT_TRUE(Near(Frame().At(270, 480), {10, 10, 200, 255}));
}

TEST_F(RenderTest, AmbientMotionAloneIsShownAFewTimesASecondAndOtherChangesAtOnce) {
    Scene scene = BuildScene(world());
    // Marked before the first frame, so all motion of this sprite from here on falls under the
    // ambient limit.
    scene.sprite->ambient = true;
    world().RunFrame();
    const std::uint64_t start = Renderer::presentedFrameCount();
    // One second of a pulse that changes every frame.
    for (int i = 1; i <= 60; ++i) {
        // The scale grows from 1.02 to 2.2 over the loop, a new value each frame, so only the
        // ambient limit can keep the count below 60.
        scene.spriteObject->SetLocalScale({1.0f + 0.02f * i, 1.0f});
        world().RunFrame();
    }
    // The loop stands for one second at 60 frames, so the difference is already a rate. The
    // tolerance of one allows for where the first shown frame falls within the interval.
    const double perSecond = static_cast<double>(Renderer::presentedFrameCount() - start);
    EXPECT_NEAR(perSecond, Renderer::kAmbientFramesPerSec, 1.0);

    // A change that is not ambient is shown in its own frame, even right after an ambient one.
    scene.spriteObject->SetLocalScale({2.0f, 1.0f});
    // This ambient change may be shown now or held back, depending on the time since the last
    // shown one. The count is therefore read after it, and only the text change can add the next
    // frame.
    world().RunFrame();
    const std::uint64_t afterAmbient = Renderer::presentedFrameCount();
    scene.text->text = "0:57";
    world().RunFrame();
    EXPECT_EQ(Renderer::presentedFrameCount(), afterAmbient + 1);

    // The last ambient state is shown in the end, even when the motion stops between two shown frames.
    scene.spriteObject->SetLocalScale({3.0f, 3.0f});
    // Only the first of these frames brings new motion. If it falls too soon after the last shown
    // frame, a later one of the ten must still show the final scale.
    world().RunFrames(10);
    EXPECT_GT(Renderer::presentedFrameCount(), afterAmbient + 1);
    const std::uint64_t settled = Renderer::presentedFrameCount();
    // Once the final state is on screen, nothing may be left pending that would show it again.
    world().RunFrames(30);
    EXPECT_EQ(Renderer::presentedFrameCount(), settled);
}

TEST_F(RenderTest, MotionTooSmallToSeeIsNotShownUntilItAddsUpToHalfAPixel) {
    Scene scene = BuildScene(world());
    world().RunFrame();
    const std::uint64_t start = Renderer::presentedFrameCount();
    // A drift of a twentieth of a pixel a frame (96 pixels per unit), as an idle bob moves.
    const float perFrame = 0.05f / 96.0f;
    for (int i = 1; i <= 60; ++i) {
        // The position is worked out from the start each time, so rounding does not pile up. Each
        // step is 0.05 pixel, so the renderer must compare with the last shown frame: after 10
        // steps the difference is 0.5 pixel. Compared with the frame before, the drift would never
        // be shown.
        scene.spriteObject->SetPosition({0.0f, perFrame * i});
        world().RunFrame();
    }
    // Three pixels in all: about six half-pixel steps, not sixty frames.
    const std::uint64_t shown = Renderer::presentedFrameCount() - start;
    // One step either side of six is allowed, since rounding can push a threshold crossing into
    // the next frame.
    EXPECT_GE(shown, 5u);
    EXPECT_LE(shown, 7u);
}

TEST_F(RenderTest, InvalidatedOrUndescribedFramesAreAlwaysShown) {
    BuildScene(world());
    world().RunFrame();
    std::uint64_t shown = Renderer::presentedFrameCount();
    // An uncovered or resized window needs its picture again.
    Renderer::Invalidate();
    world().RunFrame();
    EXPECT_EQ(Renderer::presentedFrameCount(), ++shown);
    // An invalidation is used up by one shown frame; the scene itself has not changed, so this one
    // is skipped.
    world().RunFrame();
    EXPECT_EQ(Renderer::presentedFrameCount(), shown);

    // A renderable that cannot describe its picture may change it any time.
    world().CreateObject("opaque").AddComponent<Opaque>();
    // With this object in the scene all three frames are shown, though nothing changes between
    // them.
    world().RunFrames(3);
    EXPECT_EQ(Renderer::presentedFrameCount(), shown + 3);
}

TEST_F(RenderTest, ADeferredPictureIsMadeWhenFirstDrawnAndShown) {
    world().CreateObject("camera").AddComponent<Camera>().backgroundColor = Color::Rgb(10, 10, 10);
    int made = 0;
    auto sprite = std::make_shared<Sprite>();
    sprite->pixelsPerUnit = 10.0f;
    // The counter tells when the picture is made and how often, so it must still be 0 while the
    // object is hidden and stay at 1 later.
    sprite->deferred = std::make_shared<DeferredImage>([&made] {
        ++made;
        Image image(40, 40);
        for (auto& p : image.pixels) p = {30, 220, 30, 255};
        return image;
    });
    auto& holder = world().CreateObject("sprite");
    auto& renderer = holder.AddComponent<SpriteRenderer>(sprite);
    // Hidden before any frame runs, so the renderer has had no chance to draw the sprite.
    holder.SetActive(false);
    world().RunFrames(2);
    EXPECT_EQ(made, 0) << "a picture nobody draws is never made on the frame loop";
    holder.SetActive(true);
    world().RunFrame();
    EXPECT_EQ(made, 1);
    // The size follows from the picture just made: 40 pixels at 10 pixels per unit give 4 units.
    EXPECT_NEAR(renderer.worldSize().x, 4.0f, 1e-4f);
    EXPECT_TRUE(Near(Frame().At(270, 480), {30, 220, 30, 255}));
    world().RunFrames(3);
    EXPECT_EQ(made, 1);
}
