#pragma once
// The match-length picker: 60, 120 or 300 seconds, stored as the level in "bubbleTime".
#include "match/level_picker.h"

namespace bubbles {

class TimeController : public LevelPicker {
  public:
    platform::Ref<shell::LocalizedText> _textTime;

  protected:
    platform::Ref<shell::LocalizedText>& Label() override { return _textTime; }
    int StoredLevel() const override;
    void Store(int level) const override;
    void OnLevelUp() override;
    void OnLevelDown() override;
};

}  // namespace bubbles
