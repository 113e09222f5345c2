// The colours and match-length pickers: limits, what they store, their labels and the time picker's lines.
#include <gtest/gtest.h>

#include <string>

#include "../i18n/shell_fixture.h"
#include "i18n/localized_text.h"
#include "match/difficult_controller.h"
#include "match/time_controller.h"
#include "platform/prefs.h"
#include "platform/ui/ui_text.h"

using namespace platform;

class PickersTest : public ShellTest {
  protected:
    // The picker takes up its stored level during this call, so a test has to write Prefs
    // beforehand. The key given here only names the object and is not passed to the picker.
    template <class Picker>
    Picker& Make(const char* key) {
        GameObject& o = world().CreateObject(key);
        auto& text = o.AddComponent<UIText>("");
        auto& picker = o.AddComponent<Picker>();
        picker._enLevels = {"low", "mid", "high"};
        shell::LocalizationService::AddTranslation(shell::Language::English, "low", "Low");
        shell::LocalizationService::AddTranslation(shell::Language::English, "mid", "Middle");
        shell::LocalizationService::AddTranslation(shell::Language::English, "high", "High");
        label = &text;
        shell::LocalizedText::Set(text, "low");
        // The two pickers keep their label in differently named members. The choice must be made
        // at compile time, since with a plain if both branches would have to compile for each
        // Picker.
        if constexpr (std::is_same_v<Picker, bubbles::DifficultController>)
            picker._textDifficult = text.GetComponent<shell::LocalizedText>();
        else
            picker._textTime = text.GetComponent<shell::LocalizedText>();
        world().RunFrame();
        return picker;
    }
    // The label of the latest Make call, null before the first.
    UIText* label = nullptr;
};

TEST_F(PickersTest, ColoursPickerStoresLevelPlusFourAndStopsAtItsEnds) {
    auto& p = Make<bubbles::DifficultController>("bubbleCount");
    EXPECT_EQ(p._currentLevel, 0);
    EXPECT_FALSE(Prefs::HasKey("bubbleCount"));
    // At the lower end the step is dropped before anything is stored, so the key stays absent.
    p.LevelDown();
    EXPECT_EQ(p._currentLevel, 0);
    EXPECT_FALSE(Prefs::HasKey("bubbleCount"));
    p.LevelUp();
    p.LevelUp();
    // Two steps up from level 0 reach level 2, stored as 2 + 4 = 6; the third step below changes
    // neither.
    EXPECT_EQ(Prefs::GetInt("bubbleCount"), 6);
    EXPECT_EQ(label->text, "High");
    p.LevelUp();
    EXPECT_EQ(p._currentLevel, 2);
    EXPECT_EQ(Prefs::GetInt("bubbleCount"), 6);
}

TEST_F(PickersTest, TimePickerStoresTheLevelAndLogsEvenAtItsLimits) {
    Prefs::SetInt("bubbleTime", 2);
    auto& p = Make<bubbles::TimeController>("bubbleTime");
    EXPECT_EQ(p._currentLevel, 2);
    EXPECT_EQ(label->text, "Low");  // the label waits for UpdateLevel
    // Already at the top, so the level stays 2, yet the call is logged. The three steps down then
    // go 2, 1, 0, 0 and log three lines.
    p.LevelUp();
    p.LevelDown();
    p.LevelDown();
    p.LevelDown();
    EXPECT_EQ(Prefs::GetInt("bubbleTime"), 0);
    EXPECT_EQ(label->text, "Low");
    EXPECT_EQ(CountLines(LogLevel::Info, "LevelUp"), 1);
    EXPECT_EQ(CountLines(LogLevel::Info, "LevelDown"), 3);
    // The time picker stores the bare level, without the offset of 4 that the colours picker adds.
    p.UpdateLevel();
    EXPECT_EQ(Prefs::GetInt("bubbleTime"), 0);
}

TEST_F(PickersTest, AStoredValueOutsideTheLevelsIsBroughtIntoRange) {
    struct Case {
        int stored;
        int level;
        const char* label;
    };
    // The level is the stored value less 4, held within 0 to 2: 9 gives 5 and so 2, 1 gives -3 and
    // so 0, 5 gives 1.
    for (const Case c : {Case{9, 2, "High"}, Case{1, 0, "Low"}, Case{5, 1, "Middle"}}) {
        SCOPED_TRACE(c.stored);
        Prefs::SetInt("bubbleCount", c.stored);
        auto& p = Make<bubbles::DifficultController>("bubbleCount");
        EXPECT_EQ(p._currentLevel, c.level);
        // Also writes the corrected value back, so a stored 9 becomes 6.
        p.UpdateLevel();
        EXPECT_EQ(Prefs::GetInt("bubbleCount"), c.level + 4);
        EXPECT_EQ(label->text, c.label);
    }
}
