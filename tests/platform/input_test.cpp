/*
 * Injects mouse, touch, key and text events and checks what a game would read from Input after
 * each frame. Injected events wait in a queue until a world frame takes them in. A button or
 * finger goes through at most one transition per frame; a further one stays queued, with what was
 * injected behind it, so quick taps are not lost. Input is static state shared by all tests, so
 * the fixture clears it on both sides of each test.
 */
#include "platform/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world_fixture.h"

using namespace platform;

namespace {

class InputTest : public WorldTest {
  protected:
    // The world is set up first; then leftovers of an earlier test are dropped before Input is
    // installed.
    void SetUp() override {
        WorldTest::SetUp();
        Input::Clear();
        Input::Install();
    }
    // The world is torn down while Input is still installed, and the final clear leaves nothing
    // for the next test.
    void TearDown() override {
        WorldTest::TearDown();
        Input::Uninstall();
        Input::Clear();
    }
};

// What mouse button 0 looked like in one frame.
struct ButtonFrame {
    bool down;
    bool held;
    bool up;
    Vec2 position;
    // Compares the position along with the three flags, so one EXPECT_EQ checks a whole frame.
    bool operator==(const ButtonFrame&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ButtonFrame& f) {
    return os << "{down " << f.down << ", held " << f.held << ", up " << f.up << ", at " << f.position.x
              << "," << f.position.y << "}";
}

// Samples after each frame has run, so entry 0 is what the first frame made of the events queued
// before the call.
std::vector<ButtonFrame> RecordFrames(World& w, int frames) {
    std::vector<ButtonFrame> out;
    for (int i = 0; i < frames; ++i) {
        w.RunFrame();
        out.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                       Input::mousePosition()});
    }
    return out;
}

}  // namespace

TEST_F(InputTest, DownAndUpInjectedTogetherAreSeenInConsecutiveFrames) {
    Input::InjectMouseDown({10, 20});
    Input::InjectMouseUp({30, 40});
    const auto frames = RecordFrames(world(), 3);
    // The press takes the first frame with its own position, and the release waits for the second.
    // By the third both edges are gone but the position stays.
    EXPECT_EQ(frames[0], (ButtonFrame{true, true, false, {10, 20}}));
    EXPECT_EQ(frames[1], (ButtonFrame{false, false, true, {30, 40}}));
    EXPECT_EQ(frames[2], (ButtonFrame{false, false, false, {30, 40}}));
}

TEST_F(InputTest, QueuedEventsKeepTheirOrderAcrossDeferredFrames) {
    // Two clicks and moves in one go: each transition gets its own frame, and a move queued after a
    // deferred release waits for it instead of jumping ahead.
    Input::InjectMouseDown({1, 1});
    // This move follows a press that is not deferred, so it joins the same frame and the press is
    // seen at {2, 2}.
    Input::InjectMouseMove({2, 2});
    Input::InjectMouseUp({3, 3});
    Input::InjectMouseMove({4, 4});
    Input::InjectMouseDown({5, 5});
    // Without a position the release happens where the mouse already is, at {5, 5}.
    Input::InjectMouseUp();
    // Four transitions of the same button need four frames; the fifth shows that nothing is left
    // over.
    const auto frames = RecordFrames(world(), 5);
    EXPECT_EQ(frames[0], (ButtonFrame{true, true, false, {2, 2}}));
    EXPECT_EQ(frames[1], (ButtonFrame{false, false, true, {4, 4}}));
    EXPECT_EQ(frames[2], (ButtonFrame{true, true, false, {5, 5}}));
    EXPECT_EQ(frames[3], (ButtonFrame{false, false, true, {5, 5}}));
    EXPECT_EQ(frames[4], (ButtonFrame{false, false, false, {5, 5}}));
    EXPECT_EQ(Input::pendingEventCount(), 0u);
}

TEST_F(InputTest, ButtonsChangeIndependentlyInTheSameFrame) {
    // The limit of one transition per frame holds for each button on its own, so these two presses
    // do not wait for each other.
    Input::InjectMouseDown({7, 7}, 0);
    Input::InjectMouseDown({7, 7}, 1);
    world().RunFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(2));
}

TEST_F(InputTest, TouchGoesThroughItsPhasesOneFrameEach) {
    Input::InjectTouch(TouchPhase::Began, {100, 200});
    world().RunFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    // Touches drive mouse button 0, as on a phone.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    // With no new event the finger stays listed, but its phase changes from Began to Stationary.
    world().RunFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // Two moves in one frame are merged: the last position counts, and the delta runs from {100,
    // 200} to {120, 180}, which is {20, -20}.
    Input::InjectTouch(TouchPhase::Moved, {110, 190});
    Input::InjectTouch(TouchPhase::Moved, {120, 180});
    world().RunFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{120, 180}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{20, -20}));
    EXPECT_EQ(Input::mousePosition(), (Vec2{120, 180}));

    // A tap that begins and ends at once still shows both phases.
    Input::InjectTouch(TouchPhase::Ended, {120, 180});
    // This tap is queued behind the end of the first touch, so the three events take three frames.
    // An ended touch is still listed in the frame that reports its end and is gone in the next.
    Input::InjectTouch(TouchPhase::Began, {300, 300});
    Input::InjectTouch(TouchPhase::Ended, {300, 300});
    world().RunFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    world().RunFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vec2{300, 300}));
    world().RunFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    world().RunFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FingersGetTheLowestFreeIdAndOnlyTheFirstDrivesTheMouse) {
    // The injected ids 5 and 9 are only labels from outside; the game sees 0 and 1, given out in
    // order of arrival.
    Input::InjectTouch(TouchPhase::Began, {10, 10}, 5);
    Input::InjectTouch(TouchPhase::Began, {20, 20}, 9);
    world().RunFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::mousePosition(), (Vec2{10, 10}));

    Input::InjectTouch(TouchPhase::Ended, {10, 10}, 5);
    Input::InjectTouch(TouchPhase::Moved, {25, 25}, 9);
    world().RunFrame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), (Vec2{10, 10}));  // the second finger does not move the mouse
    // The ended finger leaves the list in this frame, which frees id 0 for the next touch.
    world().RunFrame();
    Input::InjectTouch(TouchPhase::Began, {30, 30}, 5);
    world().RunFrame();
    ASSERT_EQ(Input::touchCount(), 2);
    // The list keeps the order of arrival, so the older finger comes first although its id is now
    // the higher one.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);  // freed id reused
}

TEST_F(InputTest, KeysAndTypedTextInOrder) {
    Input::InjectText("ab");
    // The key also adds a backspace character to the typed text, between the letters injected
    // before and after it.
    Input::InjectKeyDown(KeyCode::Backspace);
    Input::InjectText("ü");
    world().RunFrame();
    EXPECT_EQ(Input::inputString(), "ab\bü");
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_TRUE(Input::GetKey(KeyCode::Backspace));

    // Held, a repeat types again but is not a new press.
    Input::InjectKeyDown(KeyCode::Backspace);
    world().RunFrame();
    EXPECT_EQ(Input::inputString(), "\b");
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
    EXPECT_TRUE(Input::GetKey(KeyCode::Backspace));

    // Different keys can change in the same frame. Escape adds no character, so the typed text is
    // empty.
    Input::InjectKeyUp(KeyCode::Backspace);
    Input::InjectKeyDown(KeyCode::Escape);
    world().RunFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Backspace));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::inputString().empty());
}

TEST_F(InputTest, WorldResetDropsQueuedEventsAndState) {
    Input::InjectMouseDown({5, 5});
    Input::InjectMouseUp({5, 5});
    // This frame takes only the press and leaves the release queued, so the reset has both held
    // state and a waiting event to drop.
    world().RunFrame();
    ASSERT_TRUE(Input::GetMouseButton(0));
    World::Reset();
    world().RunFrame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    // The dropped button must not look released either, or the new world would see the end of a
    // click it never saw begin.
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::pendingEventCount(), 0u);
}
