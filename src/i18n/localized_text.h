#pragma once
// A text element that shows a translation name's text in the current language, and shows it again each
// time the language changes (also while its object is hidden) and each time it is shown.
#include <string>

#include "platform/game_object.h"

namespace platform {
class UIText;
}

namespace shell {

class LocalizedText : public platform::Component {
  public:
    // Sets element's translation name, giving its object a LocalizedText when it has none.
    static LocalizedText& Set(platform::UIText& element, const std::string& translationName);

    // Shows the name's text on the UIText of this object now and after every language change.
    void SetTranslationName(const std::string& translationName);
    const std::string& translationName() const { return translationName_; }
    // Writes the current text again; nothing happens before a name is set or without a UIText.
    void Refresh();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    void Subscribe();
    std::string translationName_;
    bool hasName_ = false;
    bool subscribed_ = false;
};

}  // namespace shell
