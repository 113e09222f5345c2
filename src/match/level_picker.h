#pragma once
// A three-level menu picker stored in one setting; the colours and match-length pickers are two
// settings of it. The label shows the level's translation name.
#include <string>
#include <vector>

#include "i18n/localized_text.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {

class LevelPicker : public platform::Component {
  public:
    static constexpr int kLevels = 3;

    // Translation names, one per level (scene data).
    std::vector<std::string> _enLevels;
    int _currentLevel = 0;
    // The level the games play while nothing is stored.
    int _defaultLevel = 0;

    void Start() override;
    void SetLevel(int value);
    void UpdateText();
    void LevelUp();
    void LevelDown();
    void UpdateLevel();
    // Shows the stored level (or the default) without storing anything.
    void ShowLevel();
    void ResetDifficult();

  protected:
    virtual platform::Ref<shell::LocalizedText>& Label() = 0;
    // The level the stored setting holds, or _defaultLevel without it.
    virtual int StoredLevel() const = 0;
    virtual void Store(int level) const = 0;
    virtual void OnLevelUp() {}
    virtual void OnLevelDown() {}
};

}  // namespace bubbles
