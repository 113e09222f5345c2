#include "match/level_picker.h"

#include <algorithm>

namespace bubbles {

void LevelPicker::Start() {
    // A value written by hand or by an older build is brought into range, so every level has a label.
    _currentLevel = std::clamp(StoredLevel(), 0, kLevels - 1);
}

void LevelPicker::SetLevel(int value) {
    _currentLevel = value;
    Store(value);
    UpdateText();
}

void LevelPicker::UpdateText() {
    auto& label = Label();
    if (!label.alive() || _currentLevel < 0 || _currentLevel >= static_cast<int>(_enLevels.size())) return;
    label->SetTranslationName(_enLevels[static_cast<size_t>(_currentLevel)]);
}

void LevelPicker::LevelUp() {
    if (_currentLevel <= 1) SetLevel(_currentLevel + 1);
    OnLevelUp();
}

void LevelPicker::LevelDown() {
    if (_currentLevel > 0) SetLevel(_currentLevel - 1);
    OnLevelDown();
}

void LevelPicker::UpdateLevel() { SetLevel(_currentLevel); }

void LevelPicker::ShowLevel() {
    _currentLevel = std::clamp(StoredLevel(), 0, kLevels - 1);
    UpdateText();
}
void LevelPicker::ResetDifficult() { SetLevel(_currentLevel); }

}  // namespace bubbles
