#pragma once
// The single-player score: +10 per bubble on every popping tap (and +10 more from the destroyer's pop).
#include <cstdint>
#include <string>

#include "board/match_link.h"
#include "match/score_readout.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/ui_text.h"

namespace bubbles {

class BubbleGlobalScore : public platform::Component, public IMatchScore {
  public:
    static inline platform::Ref<BubbleGlobalScore> instance;

    // Where the score is printed; may be absent (headless runs read ShownText).
    platform::Ref<platform::UIText> OutText;
    std::int32_t _score = 0;

    int Score() const override { return _score; }
    // Stores value only when it is at least 1; shows the stored score either way.
    void SetScore(int value) override;

    void Awake() override;
    void Start() override;

    void Init();
    void AddScore();
    // End of match: the text goes blank; the value stays for the end window and the recorder.
    void HideScore();
    // What OutText shows.
    const std::string& ShownText() const { return readout_.Text(); }

  private:
    ScoreReadout readout_;
};

}  // namespace bubbles
