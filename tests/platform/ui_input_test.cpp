// Pointer routing, controls and text entry, driven by injected input.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "render_fixture.h"

using namespace platform;

namespace {

// A component, so that the world owns it and the events can bind to it as an object and a member
// function.
struct Counter : Component {
    int count = 0;
    void Hit() { ++count; }
};

GameObject& MakeCanvas(World& w, int order = 0) {
    auto& o = w.CreateObject("canvas");
    o.AddComponent<Canvas>(order);
    return o;
}

// An element whose top-left corner is at corner, in reference pixels.
GameObject& MakeElement(World& w, GameObject& parent, Rect r, const std::string& name = "element") {
    // TopLeft anchors and pivots at the corner, so for a child of another element the rect is
    // relative to that element's corner, not to the screen.
    auto& o = w.CreateObject(name, &parent);
    o.AddComponent<UIRect>(UIAnchor::TopLeft, r.position(), r.size());
    return o;
}

Button& MakeButton(World& w, GameObject& parent, Rect r, const std::string& name = "button") {
    auto& o = MakeElement(w, parent, r, name);
    // The image is also what shows the button's state: the press test below reads its stateTint.
    o.AddComponent<UIImage>(Color::Rgb(90, 160, 240));
    return o.AddComponent<Button>();
}

Counter& CountClicks(World& w, Button& b) {
    // The counter sits on an object of its own, outside the canvas, so it can still be read after
    // a case has deactivated or destroyed the button.
    auto& c = w.CreateObject("counter").AddComponent<Counter>();
    b.onClick.Add(&c, &Counter::Hit);
    return c;
}

// The rect spans x 170 to 370 and y 440 to 520. Its centre is (170 + 100, 440 + 40), which is also
// the middle of the 540x960 screen.
constexpr Rect kButtonRect{170, 440, 200, 80};
constexpr Vec2 kButtonCentre{270, 480};

// One way a click can succeed or fail. The mutate function runs either before the press or between
// press and release, as betweenPressAndRelease says, and release is where the pointer comes up.
struct ClickCase {
    const char* name;
    std::function<void(Button&, World&)> mutate;
    bool betweenPressAndRelease;
    Vec2 release;
    int clicks;
};
// Readable test names in the runner's listing.
[[maybe_unused]] void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ButtonClicks : public RenderTest, public ::testing::WithParamInterface<ClickCase> {};

}  // namespace

TEST_F(RenderTest, ButtonClicksOnceOnReleaseAndShowsItsPressedState) {
    auto& canvas = MakeCanvas(world());
    auto& button = MakeButton(world(), canvas, kButtonRect);
    auto& counter = CountClicks(world(), button);
    Input::InjectClick(kButtonCentre);
    // A click is queued as a press and a release, and they are handled in separate frames. This
    // first frame sees only the press, so the pressed state can be checked before the click is
    // counted.
    world().RunFrame();
    EXPECT_EQ(counter.count, 0);
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(button.gameObject().GetComponent<UIImage>()->stateTint(), button.pressedColor);
    world().RunFrame();
    EXPECT_EQ(counter.count, 1);
    EXPECT_FALSE(button.isPressed());
    // Frames without input must not repeat the click.
    world().RunFrames(3);
    EXPECT_EQ(counter.count, 1);
    // A removed listener hears nothing more.
    button.onClick.Remove(&counter, &Counter::Hit);
    Input::InjectClick(kButtonCentre);
    world().RunFrames(2);
    EXPECT_EQ(counter.count, 1);
}

TEST_P(ButtonClicks, ClickNeedsAnActiveInteractableButtonUnderPressAndRelease) {
    const ClickCase& c = GetParam();
    auto& canvas = MakeCanvas(world());
    // A full-screen parent between canvas and button, so that the ParentInactive and GroupLocked
    // cases can change the parent without touching the canvas.
    auto& panel = MakeElement(world(), canvas, {0, 0, 540, 960}, "panel");
    auto& button = MakeButton(world(), panel, kButtonRect);
    auto& counter = CountClicks(world(), button);
    if (!c.betweenPressAndRelease) c.mutate(button, world());
    Input::InjectMouseDown(kButtonCentre);
    // Press and release are both queued before a frame runs. The first frame takes the press and
    // the next one the release, which leaves room for a change in between.
    Input::InjectMouseUp(c.release);
    world().RunFrame();
    if (c.betweenPressAndRelease) c.mutate(button, world());
    world().RunFrames(2);
    EXPECT_EQ(counter.count, c.clicks);
}

// The point (180, 450) is still inside the button, so moving within it keeps the click, while (20,
// 20) is off it. The last two cases take the button away while it is held down: the release must
// then click nothing, and after the destroy it must not reach the dead button.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClicks,
    ::testing::Values(
        ClickCase{"Plain", [](Button&, World&) {}, false, kButtonCentre, 1},
        ClickCase{"ReleasedElsewhereOnIt", [](Button&, World&) {}, false, {180, 450}, 1},
        ClickCase{"ReleasedOutside", [](Button&, World&) {}, false, {20, 20}, 0},
        ClickCase{"ObjectInactive", [](Button& b, World&) { b.gameObject().SetActive(false); }, false,
                  kButtonCentre, 0},
        ClickCase{"ParentInactive", [](Button& b, World&) { b.gameObject().parent()->SetActive(false); },
                  false, kButtonCentre, 0},
        ClickCase{"ComponentDisabled", [](Button& b, World&) { b.SetEnabled(false); }, false, kButtonCentre,
                  0},
        ClickCase{"NotInteractable", [](Button& b, World&) { b.interactable = false; }, false, kButtonCentre,
                  0},
        ClickCase{
            "GroupLocked",
            [](Button& b, World&) { b.gameObject().parent()->AddComponent<UIGroup>().interactable = false; },
            false, kButtonCentre, 0},
        ClickCase{"DeactivatedWhilePressed", [](Button& b, World&) { b.gameObject().SetActive(false); }, true,
                  kButtonCentre, 0},
        ClickCase{"DestroyedWhilePressed", [](Button& b, World& w) { w.Destroy(&b.gameObject()); }, true,
                  kButtonCentre, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The build function also has to set other, a button that must stay unclicked. The test asserts
// that it is not null before attaching a counter to it.
struct StackCase {
    const char* name;
    // Builds the overlapping elements and returns which button should get the click (null: none).
    std::function<Button*(World&, Button*& other)> build;
};
// Readable test names in the runner's listing.
[[maybe_unused]] void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class TopmostWins : public RenderTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(TopmostWins, OnlyTheTopmostCatcherUnderThePointerIsClicked) {
    Button* other = nullptr;
    Button* expected = GetParam().build(world(), other);
    ASSERT_NE(other, nullptr);
    // Where nothing should be clicked there is no expected button to count, and the case rests on
    // the other button's count staying 0.
    Counter* expectedClicks = expected ? &CountClicks(world(), *expected) : nullptr;
    auto& otherClicks = CountClicks(world(), *other);
    Input::InjectClick(kButtonCentre);
    world().RunFrames(3);
    if (expectedClicks) {
        EXPECT_EQ(expectedClicks->count, 1);
    }
    EXPECT_EQ(otherClicks.count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TopmostWins,
    ::testing::Values(
        StackCase{"LaterSibling",
                  [](World& w, Button*& other) -> Button* {
                      // Siblings overlap in creation order, the later one on top. The upper button
                      // covers x 200 to 300 and y 460 to 500, which includes the click at (270,
                      // 480).
                      auto& c = MakeCanvas(w);
                      other = &MakeButton(w, c, kButtonRect, "below");
                      return &MakeButton(w, c, {200, 460, 100, 40}, "above");
                  }},
        StackCase{"ChildOverParent",
                  [](World& w, Button*& other) -> Button* {
                      auto& c = MakeCanvas(w);
                      other = &MakeButton(w, c, kButtonRect, "parent");
                      // The child's rect is relative to its parent, so on screen it covers x 190
                      // to 350 and y 450 to 510. The parent's own listener must stay silent
                      // although the pointer is over both.
                      return &MakeButton(w, other->gameObject(), {20, 10, 160, 60}, "child");
                  }},
        StackCase{"HigherCanvasMadeFirst",
                  [](World& w, Button*& other) -> Button* {
                      // The canvas with order 10 is made first, so creation order alone would pick
                      // the wrong button.
                      auto& top = MakeCanvas(w, 10);
                      auto& bottom = MakeCanvas(w, 0);
                      auto* winner = &MakeButton(w, top, kButtonRect, "top");
                      other = &MakeButton(w, bottom, kButtonRect, "bottom");
                      return winner;
                  }},
        StackCase{
            "PanelThatIgnoresThePointer",
            [](World& w, Button*& other) -> Button* {
                auto& c = MakeCanvas(w);
                auto* below = &MakeButton(w, c, kButtonRect, "below");
                // Switching off raycastTarget lets the pointer pass through an image that covers
                // the whole screen.
                MakeElement(w, c, {0, 0, 540, 960}, "overlay").AddComponent<UIImage>().raycastTarget = false;
                // A label on top never hides the button either.
                MakeElement(w, c, kButtonRect, "label").AddComponent<UIText>("Play");
                // Lies far from the click and is there only because the test needs an other button
                // to watch.
                other = &MakeButton(w, c, {0, 0, 50, 50}, "elsewhere");
                return below;
            }},
        StackCase{
            "BlockingPanel",
            [](World& w, Button*& other) -> Button* {
                auto& c = MakeCanvas(w);
                other = &MakeButton(w, c, kButtonRect, "below");
                // Half transparent, yet it still catches the pointer: an image blocks by its rect
                // and its raycastTarget flag, not by how solid it looks. The click ends here, so
                // no button is expected.
                MakeElement(w, c, {0, 0, 540, 960}, "modal").AddComponent<UIImage>(Color{0, 0, 0, 0.5f});
                return nullptr;
            }},
        StackCase{"GroupThatLetsThrough",
                  [](World& w, Button*& other) -> Button* {
                      auto& c = MakeCanvas(w);
                      auto* below = &MakeButton(w, c, kButtonRect, "below");
                      other = &MakeButton(w, c, kButtonRect, "above");
                      // With blocksRaycasts off the whole group is passed over, and the click
                      // reaches the button below even though this one is active and on top.
                      other->gameObject().AddComponent<UIGroup>().blocksRaycasts = false;
                      return below;
                  }},
        StackCase{"InactiveTopIsSkipped",
                  [](World& w, Button*& other) -> Button* {
                      auto& c = MakeCanvas(w);
                      auto* below = &MakeButton(w, c, kButtonRect, "below");
                      other = &MakeButton(w, c, kButtonRect, "above");
                      other->gameObject().SetActive(false);
                      return below;
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// No frame is run before the queries, so they have to work from the objects as they stand, also
// right after the canvas is switched off near the end.
TEST_F(RenderTest, PointerOverUIFollowsWhatCatchesThePointer) {
    auto& canvas = MakeCanvas(world());
    MakeButton(world(), canvas, kButtonRect);
    MakeElement(world(), canvas, {0, 0, 540, 100}, "title").AddComponent<UIText>("Bubbles");
    auto& hidden = MakeElement(world(), canvas, {0, 800, 540, 160}, "hidden");
    hidden.AddComponent<UIImage>();
    hidden.SetActive(false);
    auto& clip = MakeElement(world(), canvas, {0, 600, 100, 100}, "clip");
    clip.GetComponent<UIRect>()->clipChildren = true;
    // Spans x 0 to 400, but its parent clips at 100. The probe at x 50 hits it, while the one at x
    // 250 falls on the part that is cut off and so must not count.
    MakeElement(world(), clip, {0, 0, 400, 100}, "wide").AddComponent<UIImage>();
    EXPECT_TRUE(UIEventSystem::IsPointerOverUI(kButtonCentre));
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI({270, 50}));   // a label does not catch
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI({270, 900}));  // inactive
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI({10, 300}));   // nothing there
    EXPECT_TRUE(UIEventSystem::IsPointerOverUI({50, 650}));
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI({250, 650}));  // clipped away
    canvas.SetActive(false);
    EXPECT_FALSE(UIEventSystem::IsPointerOverUI(kButtonCentre));
}

TEST_F(RenderTest, PointerHandlerHearsDownUpAndClick) {
    auto& canvas = MakeCanvas(world());
    // The element has no image: the handler by itself is enough to catch the pointer.
    auto& area = MakeElement(world(), canvas, kButtonRect);
    auto& handler = area.AddComponent<PointerHandler>();
    auto& downs = world().CreateObject("d").AddComponent<Counter>();
    auto& ups = world().CreateObject("u").AddComponent<Counter>();
    auto& clicks = world().CreateObject("c").AddComponent<Counter>();
    handler.onPointerDown.Add(&downs, &Counter::Hit);
    handler.onPointerUp.Add(&ups, &Counter::Hit);
    handler.onPointerClick.Add(&clicks, &Counter::Hit);

    Input::InjectMouseDown(kButtonCentre);
    world().RunFrame();
    EXPECT_EQ(downs.count, 1);
    EXPECT_EQ(ups.count, 0);
    // Released off the element: up still comes, the click does not.
    Input::InjectMouseUp({10, 10});
    world().RunFrame();
    EXPECT_EQ(ups.count, 1);
    EXPECT_EQ(clicks.count, 0);
    // The event keeps both ends of the gesture, so a listener can tell how far the pointer
    // travelled since the press.
    EXPECT_EQ(handler.lastEvent().position, (Vec2{10, 10}));
    EXPECT_EQ(handler.lastEvent().pressPosition, kButtonCentre);

    // Touches go the same way as the mouse. Began and Ended are handled in a frame each, and as
    // both land on the element this is the first gesture that counts as a click.
    Input::InjectTouch(TouchPhase::Began, kButtonCentre);
    Input::InjectTouch(TouchPhase::Ended, kButtonCentre);
    world().RunFrames(2);
    EXPECT_EQ(downs.count, 2);
    EXPECT_EQ(ups.count, 2);
    EXPECT_EQ(clicks.count, 1);
}

TEST_F(RenderTest, SliderFollowsPressAndDrag) {
    auto& canvas = MakeCanvas(world());
    auto& o = MakeElement(world(), canvas, {70, 400, 400, 40}, "slider");
    o.AddComponent<UIImage>(Color::Rgb(60, 60, 60));
    auto& slider = o.AddComponent<Slider>();
    auto& fill = MakeElement(world(), o, {0, 0, 0, 0}, "fill");
    fill.GetComponent<UIRect>()->Stretch();
    fill.AddComponent<UIImage>(Color::Rgb(250, 200, 40));
    // The slider sizes this rect to show its value, so the fill's width can be checked along with
    // the value further down.
    slider.fillRect = fill.GetComponent<UIRect>();
    auto& changes = world().CreateObject("changes").AddComponent<Counter>();
    slider.onValueChanged.Add(&changes, &Counter::Hit);

    // The track runs from x 70 to 470, so x 170 is (170 - 70) / 400 = 0.25 and x 370 is 0.75. The
    // value follows the press at once, without waiting for the release.
    Input::InjectMouseDown({170, 420});
    world().RunFrame();
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    Input::InjectMouseMove({370, 425});
    world().RunFrame();
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
    // Dragging past the end clamps; the release keeps the value.
    Input::InjectMouseMove({600, 425});
    Input::InjectMouseUp({600, 425});
    world().RunFrames(2);
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    // One change each for 0.25, 0.75 and 1.0. The release at the same spot as the last move
    // reports nothing new.
    EXPECT_EQ(changes.count, 3);
    EXPECT_FLOAT_EQ(fill.GetComponent<UIRect>()->screenRect().width, 400.0f);

    // The same track now stands for 0 to 10 in whole steps: x 190 is 120 / 400 = 0.3 of the way,
    // so the value is 3 and the fill is 0.3 * 400 = 120 wide.
    slider.minValue = 0;
    slider.maxValue = 10;
    slider.wholeNumbers = true;
    Input::InjectClick({190, 420});  // 30% across
    world().RunFrames(2);
    EXPECT_FLOAT_EQ(slider.value(), 3.0f);
    EXPECT_NEAR(fill.GetComponent<UIRect>()->screenRect().width, 120.0f, 0.01f);

    slider.interactable = false;
    // Near the right end, so a slider that still listened would leave 3 and the check would
    // notice.
    Input::InjectClick({450, 420});
    world().RunFrames(2);
    EXPECT_FLOAT_EQ(slider.value(), 3.0f);
}

TEST_F(RenderTest, ToggleGroupKeepsOneOn) {
    auto& canvas = MakeCanvas(world());
    auto& group = canvas.AddComponent<ToggleGroup>();
    // Each toggle gets its own check mark as graphic, whose enabled flag has to follow the
    // toggle's state. The later checks read that flag as well as isOn.
    auto makeToggle = [&](Rect r) -> Toggle& {
        auto& o = MakeElement(world(), canvas, r, "toggle");
        o.AddComponent<UIImage>();
        auto& t = o.AddComponent<Toggle>();
        auto& check = MakeElement(world(), o, {10, 10, 20, 20}, "check");
        t.graphic = Ref<UIGraphic>(&check.AddComponent<UIImage>(Color::Rgb(0, 200, 0)));
        return t;
    };
    Toggle& english = makeToggle({100, 100, 100, 40});
    Toggle& german = makeToggle({300, 100, 100, 40});
    // Turned on before it joins, so the group starts with one active toggle, and before the
    // listener is added, so this change is not counted.
    english.SetIsOn(true);
    english.SetGroup(&group);
    german.SetGroup(&group);
    auto& englishChanges = world().CreateObject("e").AddComponent<Counter>();
    english.onValueChanged.Add(&englishChanges, &Counter::Hit);

    Input::InjectClick({350, 120});
    world().RunFrames(3);
    EXPECT_TRUE(german.isOn());
    EXPECT_FALSE(english.isOn());
    // The single change is the group turning English off when German was clicked. The click itself
    // never touched the English toggle.
    EXPECT_EQ(englishChanges.count, 1);
    EXPECT_EQ(group.ActiveToggle(), &german);
    EXPECT_FALSE(english.graphic->enabled());
    EXPECT_TRUE(german.graphic->enabled());
    // The one that is on cannot be clicked off.
    Input::InjectClick({350, 120});
    world().RunFrames(3);
    EXPECT_TRUE(german.isOn());
    // Outside a group a toggle simply flips.
    english.SetGroup(nullptr);
    // English has left the group, so turning it on must not turn German off.
    Input::InjectClick({150, 120});
    world().RunFrames(3);
    EXPECT_TRUE(english.isOn());
    EXPECT_TRUE(german.isOn());
}

namespace {

// What is typed, what the field then stores in text, and what it displays in shown; the last two
// differ for passwords. A limit of 0 means no limit.
struct TypingCase {
    const char* name;
    InputContentType type;
    int limit;
    std::string typed;
    std::string text;
    std::string shown;
};
// Readable test names in the runner's listing.
[[maybe_unused]] void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class InputFieldTyping : public RenderTest, public ::testing::WithParamInterface<TypingCase> {
  protected:
    // The field covers x 70 to 470 and y 300 to 360, so the tests click it at (270, 330). The text
    // and the hint lie on top of each other across it, but labels do not catch the pointer, so the
    // click reaches the field.
    InputField& MakeField() {
        auto& canvas = MakeCanvas(world());
        auto& o = MakeElement(world(), canvas, {70, 300, 400, 60}, "field");
        o.AddComponent<UIImage>(Color::Rgb(240, 240, 240));
        auto& field = o.AddComponent<InputField>();
        auto& text =
            MakeElement(world(), o, {10, 0, 380, 60}, "text").AddComponent<UIText>("", 26, Color::Black());
        auto& hint = MakeElement(world(), o, {10, 0, 380, 60}, "hint").AddComponent<UIText>("Password", 26);
        field.textComponent = Ref<UIText>(&text);
        field.placeholder = Ref<UIText>(&hint);
        return field;
    }
};

}  // namespace

TEST_P(InputFieldTyping, TypedTextIsFilteredLimitedAndShown) {
    const TypingCase& c = GetParam();
    InputField& field = MakeField();
    field.contentType = c.type;
    field.characterLimit = c.limit;
    Input::InjectClick({270, 330});
    // Press and release take a frame each. The focus is asserted before typing, because text sent
    // to an unfocused field is dropped and the later checks would then fail for a misleading
    // reason.
    world().RunFrames(2);
    ASSERT_TRUE(field.isFocused());
    Input::InjectText(c.typed);
    world().RunFrame();
    EXPECT_EQ(field.text(), c.text);
    EXPECT_EQ(field.textComponent->text, c.shown);
    // The hint shows exactly while the stored text is empty, which includes text that was typed
    // and then deleted.
    EXPECT_EQ(field.placeholder->enabled(), c.text.empty());
}

// Masks and limits count characters, not bytes: "pässwört" is ten bytes but gives eight stars.
// "-12a3-4" loses the letter and the second minus, since a minus may only lead. With a limit of 3,
// "abc\bde" fills up, drops to "ab", takes the "d" and refuses the "e". The third backspace in
// AllDeleted meets an empty field and does nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldTyping,
    ::testing::Values(
        TypingCase{"Standard", InputContentType::Standard, 0, "Hallo Welt", "Hallo Welt", "Hallo Welt"},
        TypingCase{"PasswordMasks", InputContentType::Password, 0, "pässwört", "pässwört", "********"},
        TypingCase{"PasswordLimit", InputContentType::Password, 4, "abcdef", "abcd", "****"},
        TypingCase{"Email", InputContentType::EmailAddress, 0, "a b@c.de", "ab@c.de", "ab@c.de"},
        TypingCase{"Integer", InputContentType::IntegerNumber, 0, "-12a3-4", "-1234", "-1234"},
        TypingCase{"Backspace", InputContentType::Standard, 0, "abc\b\bdä\b", "ad", "ad"},
        TypingCase{"BackspaceFreesRoom", InputContentType::Standard, 3, "abc\bde", "abd", "abd"},
        TypingCase{"ControlCharacters", InputContentType::Standard, 0, "a\tb\x01", "ab", "ab"},
        TypingCase{"AllDeleted", InputContentType::Password, 0, "ab\b\b\b", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputFieldTyping, FocusComesWithAClickAndGoesWithAPressElsewhereOrReturn) {
    InputField& field = MakeField();
    auto& endEdits = world().CreateObject("end").AddComponent<Counter>();
    auto& submits = world().CreateObject("submit").AddComponent<Counter>();
    field.onEndEdit.Add(&endEdits, &Counter::Hit);
    field.onSubmit.Add(&submits, &Counter::Hit);

    // Nothing has the focus yet, so this text is lost and not kept for the field that is clicked
    // next.
    Input::InjectText("ignored");
    world().RunFrame();
    EXPECT_EQ(field.text(), "");

    Input::InjectClick({270, 330});
    world().RunFrames(2);
    Input::InjectText("mail");
    world().RunFrame();
    EXPECT_EQ(field.text(), "mail");

    // Nothing lies at (270, 800), so pressing empty space is enough to end the edit. That raises
    // onEndEdit but not onSubmit.
    Input::InjectClick({270, 800});
    world().RunFrames(2);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(endEdits.count, 1);
    Input::InjectText("x");
    world().RunFrame();
    EXPECT_EQ(field.text(), "mail");

    Input::InjectClick({270, 330});
    world().RunFrames(2);
    Input::InjectText("!");
    Input::InjectKeyDown(KeyCode::Return);
    Input::InjectText("after");
    // The order of the queue matters: "!" still goes in, Return then submits and drops the focus,
    // and "after" finds no focused field. Return raises both events, so submits reaches 1 and
    // endEdits 2.
    world().RunFrames(2);
    EXPECT_EQ(field.text(), "mail!");
    EXPECT_EQ(submits.count, 1);
    EXPECT_EQ(endEdits.count, 2);
    EXPECT_FALSE(field.isFocused());

    // A field that goes inactive loses the focus.
    Input::InjectClick({270, 330});
    world().RunFrames(2);
    ASSERT_TRUE(field.isFocused());
    // Done while the field still has the focus. The event system must let go of it by itself
    // within the next frame, or it would go on sending text to an inactive field.
    field.gameObject().SetActive(false);
    world().RunFrame();
    EXPECT_EQ(UIEventSystem::focusedField(), nullptr);
}

TEST_F(RenderTest, FactoryControlsComeWiredUp) {
    GameObject& canvas = UIFactory::CreateCanvas("menu");
    const UISkin skin{Color::Rgb(60, 170, 90), {}, {}};
    // Anchored to the top middle, 300 wide and 100 down, it covers x 120 to 420 and y 100 to 180,
    // with its centre at (270, 140).
    Button& play =
        UIFactory::CreateButton(canvas, "Play", {UIAnchor::Top, {0, 100}, {300, 80}}, skin, "Play");
    auto& clicks = CountClicks(world(), play);
    Toggle& sound = UIFactory::CreateToggle(canvas, "Sound", {UIAnchor::TopLeft, {40, 300}, {40, 40}}, skin,
                                            Color::White(), "Sound");
    Slider& volume = UIFactory::CreateSlider(canvas, "Volume", {UIAnchor::TopLeft, {70, 400}, {400, 20}},
                                             skin, Color::Rgb(250, 200, 40), Color::White());
    InputField& password =
        UIFactory::CreateInputField(canvas, "Password", {UIAnchor::TopLeft, {70, 500}, {400, 60}}, skin,
                                    "Password", InputContentType::Password);

    Input::InjectClick({270, 140});  // on the label, which passes it to the button
    Input::InjectClick({60, 320});
    Input::InjectClick({362, 410});  // 3/4 of the way between the knob's two end places (86 ... 454)
    Input::InjectClick({270, 530});
    Input::InjectText("pw");
    // Four clicks take two frames each and the text one more, so nine frames work off the whole
    // queue. Adding an input above means adding frames here.
    world().RunFrames(9);
    EXPECT_EQ(clicks.count, 1);
    EXPECT_TRUE(sound.isOn());
    EXPECT_TRUE(sound.graphic->enabled());
    // The knob is 32 wide, so its centre travels from 70 + 16 = 86 to 470 - 16 = 454, which is 368
    // pixels. The click at 362 gives (362 - 86) / 368 = 0.75, whereas the fill is measured on the
    // full track: 0.75 * 400 = 300.
    EXPECT_FLOAT_EQ(volume.value(), 0.75f);
    EXPECT_NEAR(volume.fillRect->screenRect().width, 300.0f, 0.01f);
    EXPECT_NEAR(volume.handleRect->screenRect().center().x, 362.0f, 0.01f);
    EXPECT_EQ(password.text(), "pw");
    EXPECT_EQ(password.textComponent->text, "**");
    EXPECT_FALSE(password.placeholder->enabled());
    EXPECT_EQ(password.textComponent->alignment, TextAlign::MiddleLeft);

    // Longer than the field, the text shows its end, where the caret is.
    Input::InjectText(std::string(40, 'x'));
    world().RunFrames(2);
    EXPECT_EQ(password.textComponent->alignment, TextAlign::MiddleRight);
    // The field holds "pw" and forty more characters by now. Forty backspaces leave "pw", which
    // fits again, so the alignment has to swing back to the left.
    Input::InjectText(std::string(40, '\b'));
    world().RunFrames(2);
    EXPECT_EQ(password.textComponent->alignment, TextAlign::MiddleLeft);
}

TEST_F(RenderTest, ASliderKnobIsGrabbedWhereTouchedAndStaysOnItsTrack) {
    GameObject& canvas = UIFactory::CreateCanvas("menu");
    const UISkin skin{Color::Rgb(60, 170, 90), {}, {}};
    // A 400 x 20 track from x 70; its knob is 32 x 32, so it reaches 6 pixels above and below the track.
    Slider& volume = UIFactory::CreateSlider(canvas, "Volume", {UIAnchor::TopLeft, {70, 400}, {400, 20}},
                                             skin, Color::Rgb(250, 200, 40), Color::White());
    // Reads the rect anew on each call, since the knob moves between the press, the drag and the
    // final check.
    auto knobCentre = [&] { return volume.handleRect->screenRect().center().x; };
    world().RunFrame();
    struct Case {
        const char* name;
        float value;
        float grabDx, grabY;  // where on the knob the press lands, from its centre; screen y
        float dragBy;
        float after;
    } cases[] = {
        {"left end, on the knob's part beside the track's end", 0.0f, -12.0f, 410.0f, 92.0f, 0.25f},
        {"right end, above the track", 1.0f, 10.0f, 396.0f, -184.0f, 0.5f},
        {"middle, off-centre", 0.5f, 14.0f, 412.0f, 46.0f, 0.625f},
    };
    // The centre travels 400 - 32 = 368 pixels, so a drag of 92 adds 92 / 368 = 0.25, one of -184
    // takes away 0.5, and one of 46 turns 0.5 into 0.625.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        volume.SetValue(c.value);
        // The press point is worked out from the knob's screen rect, which has to catch up with
        // the new value first.
        world().RunFrame();
        // The whole knob stays within the track's ends.
        EXPECT_GE(volume.handleRect->screenRect().x, 70.0f - 0.01f);
        EXPECT_LE(volume.handleRect->screenRect().x + volume.handleRect->screenRect().width, 470.0f + 0.01f);
        const Vec2 press{knobCentre() + c.grabDx, c.grabY};
        Input::InjectMouseDown(press);
        world().RunFrame();
        // The press is off the knob's centre on purpose: a slider that jumped to the pointer would
        // shift by grabDx, for instance 14 / 368 or about 0.04 in the last case.
        EXPECT_FLOAT_EQ(volume.value(), c.value);  // taking hold does not move it
        Input::InjectMouseMove({press.x + c.dragBy, press.y});
        Input::InjectMouseUp({press.x + c.dragBy, press.y});
        world().RunFrames(2);
        EXPECT_NEAR(volume.value(), c.after, 1e-4f);
        // The knob keeps the offset at which it was grabbed. In the first case the press is at 86
        // - 12 = 74, the drag ends at 166, and the centre must be at 166 + 12 = 178.
        EXPECT_NEAR(knobCentre(), press.x + c.dragBy - c.grabDx, 0.01f);
    }
}
