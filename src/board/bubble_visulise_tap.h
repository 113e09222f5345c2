#pragma once
// The tap game's selection highlight: follows the selection (checked every CheckBubblesSec) and fades
// the highlight sprites of the new group in and of the previous one out.
#include <vector>

#include "board/bubble_behaviour.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace bubbles {

class BubbleVisuliseTap : public platform::Component {
  public:
    float CheckBubblesSec = 0.1f;
    platform::Color StartColor = platform::Color::Clear();
    platform::Color EndColor = platform::Color::White();
    // Share of the colour difference closed per frame.
    float TimeLerp = 0.1f;
    std::vector<BubbleRef> _lastBubbleSelected;
    std::vector<BubbleRef> _bubbleSelected;

    void Start() override;
    void Update() override;

    platform::Routine CheckSelectedBubbles();
    void UpdateValueList(const std::vector<BubbleRef>& newValue);

  private:
    void FadeTowards(std::vector<BubbleRef>& list, platform::Color target) const;
};

}  // namespace bubbles
