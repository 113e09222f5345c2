#pragma once
// Gives the search up after a random time: disconnects, stops the clock and says that nobody was found.
#include "net/room_service.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

class LauncherTimer;

class LauncherNotFoundLogic : public platform::Component {
  public:
    platform::Ref<platform::GameObject> messageNotFound;
    platform::Ref<platform::GameObject> textForHide;
    int _min = 30;
    int _max = 40;
    platform::Ref<LauncherTimer> timer;
    float randomWait = 0.0f;
    platform::RoomService* service = nullptr;

    void Start() override;
    platform::Routine WaitTimer();
    void StopTimerAndShowMessage();
};

}  // namespace bubbles
