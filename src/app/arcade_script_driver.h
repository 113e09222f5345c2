#pragma once
// Drives an arcade match for tools: shoots at listed world points, each as soon as a bubble waits and
// nothing moves, and prints a state line when the field is built, per shot, per descent and at the end.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace arcade {
class Bubble;
class GameController;
struct Point;
}  // namespace arcade

namespace app {

class ArcadeScriptDriver : public platform::Component {
  public:
    // Must be created after it: the driver's step runs after the controller's, so it sees each descent.
    platform::Ref<arcade::GameController> controller;
    // Ends the run at the end of the match, or once the given aims are used up on a field that only
    // shots change.
    bool quitWhenDone = true;

    void SetAims(std::vector<platform::Vec2> aims) { aims_ = std::move(aims); }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void OnStopMove(arcade::Bubble* sender, arcade::Point position);
    void OnEnd();

  private:
    bool AtRest() const;
    std::string Field() const;

    std::vector<platform::Vec2> aims_;
    std::size_t nextAim_ = 0;
    std::string lastField_;
    bool subscribed_ = false;
    bool ended_ = false;
};

}  // namespace app
