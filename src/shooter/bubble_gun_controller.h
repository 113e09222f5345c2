#pragma once
// The gun game's reaction to a thrown bubble meeting the board: snap, group check, floating search and
// the pop, once per throw.
#include <functional>
#include <optional>

#include "board/bubble_behaviour.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "shooter/gun_landing.h"

namespace bubbles {

class MatrixController;

class BubbleGunController : public platform::Component {
  public:
    static inline platform::Ref<BubbleGunController> instance;

    // Smallest group that is selected; the settings' NeedSelectBubble replaces it at start.
    int minCountInGroup = 2;
    platform::Ref<MatrixController> _matrixController;

    void Awake() override;
    void Start() override;

    void OnBubbleCollide(const BubbleRef& bubbleThis, const BubbleRef& bubbleCollide);
    platform::Routine CollideLogic(BubbleRef bubbleThis, BubbleRef bubbleCollide);

    // Throws whose contact is being handled (snap to pop); 0 when none.
    int Pending() const { return pending_; }
    // Landings so far (snapped or pinned), the last one's report.
    int Landings() const { return landings_; }
    const std::optional<GunLanding>& LastLanding() const { return lastLanding_; }
    // A top-border pin reports here too.
    void ReportLanding(GunLanding landing);
    // Hears every landing as it is reported (a replay's recorder).
    static inline std::function<void(const GunLanding&)> landingObserver;
    void AddPending(int delta) { pending_ += delta; }

  private:
    int pending_ = 0;
    int landings_ = 0;
    std::optional<GunLanding> lastLanding_;
};

}  // namespace bubbles
