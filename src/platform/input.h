#pragma once
// Pointer and keyboard state for the current frame, in logical screen pixels (origin top-left, y down).
//
// Each frame the input system first takes the window's events (windowed) and then applies queued events
// in order, injected ones included. A button, key or finger changes state at most once per frame: an
// event that would change it a second time waits, with everything after it, for the next frame, so a
// press and a release that arrive together are both seen, in consecutive frames.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;      // small and stable while the finger is down; the lowest free number
    Vec2 position{};       // screen pixels
    Vec2 deltaPosition{};  // movement this frame, screen pixels
    TouchPhase phase = TouchPhase::Began;
};

// clang-format off
enum class KeyCode {
    None,
    Escape,  // also the phone's back button
    Return, Backspace, Tab, Space, Delete,
    Left, Right, Up, Down, Home, End,
    Shift,  // either shift key
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Count
};
// clang-format on

// One event as it enters the input queue: what a recording keeps and a playback queues again.
struct InputEvent {
    enum class Kind {
        MouseDown,
        MouseUp,
        MouseMove,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCanceled,
        KeyDown,
        KeyUp,
        Text
    };
    Kind kind = Kind::MouseMove;
    Vec2 pos{};
    int button = 0;
    std::int64_t device = 0;  // touches: the touch device (-1 for injected ones) and its finger
    std::int64_t finger = 0;
    KeyCode key = KeyCode::None;
    bool repeat = false;
    std::string text;
};

class Input {
  public:
    // Registers the input system with the world (once; later calls do nothing).
    static void Install();
    static void Uninstall();

    static int touchCount();
    // The index-th touch of this frame, in the order the fingers went down; a default touch when out of
    // range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    // button: 0 left (and the first finger, as the platform simulates), 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonUp(int button);    // released this frame
    static Vec2 mousePosition();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Text typed this frame, UTF-8, in order; '\b' is a backspace and '\n' a return (key repeats included).
    static const std::string& inputString();

    // Injection for tests and scripts; applied at the next frame's input pass, in call order.
    static void InjectMouseDown(Vec2 screen, int button = 0);
    static void InjectMouseMove(Vec2 screen);
    static void InjectMouseUp(Vec2 screen, int button = 0);
    // Releases where the last injected mouse event was.
    static void InjectMouseUp();
    // A press and a release at one point: seen in two consecutive frames.
    static void InjectClick(Vec2 screen);
    // A finger event; the first finger down also drives mouse button 0, as on a phone.
    static void InjectTouch(TouchPhase phase, Vec2 screen, int fingerId = 0);
    static void InjectKeyDown(KeyCode key);
    static void InjectKeyUp(KeyCode key);
    // Typed text; may hold '\b' and '\n' as in inputString.
    static void InjectText(const std::string& text);

    // Queues an event exactly as it was once queued (a recording played back).
    static void Queue(const InputEvent& event);
    // Hears every event entering the queue; afterPoll tells whether this frame's input pass had already
    // run (an event a component queued) or not (the window's events, and those queued before the pass).
    using QueueObserver = std::function<void(const InputEvent& event, bool afterPoll)>;
    static void SetQueueObserver(QueueObserver observer);
    // Keeps the window's pointer and key events out of the game (a recording drives it); closing the
    // window still quits.
    static void SetWindowInputIgnored(bool ignored);
    // A frame that follows another within microseconds (a window catching up on fixed frames) takes the
    // events SDL already holds without asking the display server again, which had nothing new a moment ago.
    static void SetDisplayPollSkipped(bool skipped);

    // Events still waiting for a later frame.
    static std::size_t pendingEventCount();
    // Drops queued events and all state (the world does this on reset).
    static void Clear();

    // Asks the platform for text entry (shows a phone's keyboard); windowed only.
    static void SetTextInputActive(bool active);

  private:
    friend class InputSystem;
    static void Poll();
};

}  // namespace platform
