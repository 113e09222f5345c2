#pragma once
// The colours picker: 4, 5 or 6 bubble colours, stored as "bubbleCount".
#include "match/level_picker.h"

namespace bubbles {

class DifficultController : public LevelPicker {
  public:
    platform::Ref<shell::LocalizedText> _textDifficult;

  protected:
    platform::Ref<shell::LocalizedText>& Label() override { return _textDifficult; }
    int StoredLevel() const override;
    void Store(int level) const override;
};

}  // namespace bubbles
