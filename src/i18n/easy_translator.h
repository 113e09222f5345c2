#pragma once
// A text element that carries its own English and German text and shows the one of the stored language
// choice. It follows later changes when a language switch was registered when it started.
#include <string>

#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {
class UIText;
}

namespace shell {

class LanguageChanger;

class EasyTranslator : public platform::Component {
  public:
    std::string EN;
    std::string GER;
    // Shows the text in upper case.
    bool _Upper = false;

    // Takes the text of its object, shows the current language and subscribes to the registered switch.
    void Start() override;
    void OnDestroy() override;

    // English when "LangEN" is stored (then "LangGER" is deleted), else German when "LangGER" is stored
    // (then "LangEN" is deleted), else the text stays as it is.
    void SelectLanguage();
    // Stores a choice, 0 English and any other value German, without changing this text.
    void SelectLanguage(int index);
    // Takes the element's present text as EN.
    void UpdateENText();

  private:
    platform::UIText* TargetText();

    platform::Ref<platform::UIText> _targetText;
    platform::Ref<LanguageChanger> subscribedTo_;
};

}  // namespace shell
