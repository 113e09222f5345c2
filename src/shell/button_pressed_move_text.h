#pragma once
// The pressed look of a button's label: it sinks by OffsetY while the button is held and comes back
// on release.
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_behaviour.h"

namespace shell {

class ButtonPressedMoveText : public platform::UIBehaviour {
  public:
    // Reference pixels.
    float OffsetY = 4.0f;
    platform::Ref<platform::Button> _buttonTarget;
    platform::Ref<platform::GameObject> _textGameObject;
    // Where the label sits while pressed, y up as the scene data gives it.
    platform::Vec2 _pressPos{};

    void Start() override;
    bool WantsPointerDown() const override { return true; }
    void OnPointerDown(const platform::PointerEvent& e) override;
    void OnPointerUp(const platform::PointerEvent& e) override;

    // The label's local position, y up.
    platform::Vec2 LabelPosition() const;

  private:
    void Place(platform::Vec2 upPosition);
};

}  // namespace shell
