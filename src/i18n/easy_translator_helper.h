#pragma once
// Authoring aids run from the tools, not during play: collect the scenes' texts, give each a translator and
// take their present texts as English.
#include <vector>

#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {
class UIText;
}

namespace shell {

class EasyTranslatorHelper : public platform::Component {
  public:
    std::vector<platform::Ref<platform::UIText>> Texts;

    // Adds every text element of the loaded scenes, inactive ones included, that Texts lacks.
    void FindAllTexts();
    // Gives every listed text element without an EasyTranslator one.
    void AddEasyTranslatorComponent();
    // Makes every listed text's translator take its present text as EN.
    void AddENLang();
};

}  // namespace shell
