#pragma once
// The launcher: puts a new random bubble on the spawn point whenever it is empty, from one second after
// the scene starts until the match ends. The kind after the waiting one is drawn in advance, so the scene
// can show it.
#include "board/bubble_behaviour.h"
#include "generation/bubble_preset.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

class ThrowBubbleCreator : public platform::Component {
  public:
    platform::Ref<platform::GameObject> spawnPoint;
    BubblePresetRef presetBubble;
    BubbleRef lastSpawnBubble;
    bool isReady = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void CreateNewBubble();
    // OnEndGame: no more bubbles.
    void EndGame();
    platform::Routine WaitingPrepare();

    // Template index of the bubble that comes next; -1 before the first draw.
    int NextIndex() const { return nextIndex_; }
    platform::Vec2 SpawnPosition() const;

  private:
    int Draw() const;
    int nextIndex_ = -1;
    platform::Subscription endGame_;
};

}  // namespace bubbles
