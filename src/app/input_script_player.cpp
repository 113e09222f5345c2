#include "app/input_script_player.h"

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/time.h"

namespace app {

void InputScriptPlayer::PollInput() {
    using platform::Input;
    while (next_ < script_.events.size() &&
           script_.events[next_].timeSec <= platform::Time::unscaledTime() + 1e-6f) {
        const PointerEvent& e = script_.events[next_++];
        platform::Vec2 screen = e.point;
        if (e.world) {
            const platform::Camera* cam = platform::Camera::main();
            screen = cam ? cam->WorldToScreenPoint(e.point)
                         : platform::CameraView::Default().WorldToScreen(e.point);
        }
        switch (e.action) {
            case PointerAction::Down:
                Input::InjectMouseDown(screen);
                break;
            case PointerAction::Move:
                Input::InjectMouseMove(screen);
                break;
            case PointerAction::Up:
                Input::InjectMouseUp(screen);
                break;
        }
    }
}

}  // namespace app
