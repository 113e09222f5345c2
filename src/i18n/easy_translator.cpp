#include "i18n/easy_translator.h"

#include "i18n/language_changer.h"
#include "i18n/language_choice.h"
#include "i18n/text_case.h"
#include "platform/prefs.h"
#include "platform/ui/ui_text.h"

namespace shell {

namespace {
// The overload the switch's event calls.
constexpr void (EasyTranslator::*kShowCurrent)() = &EasyTranslator::SelectLanguage;
}  // namespace

void EasyTranslator::Start() {
    _targetText = platform::Ref<platform::UIText>(GetComponent<platform::UIText>());
    SelectLanguage();
    // Only the switch of this moment: a translator of a scene without one keeps its language.
    if (!LanguageChanger::Instance) return;
    subscribedTo_ = LanguageChanger::Instance;
    subscribedTo_->OnChanged.Add(this, kShowCurrent);
}

void EasyTranslator::OnDestroy() {
    if (subscribedTo_) subscribedTo_->OnChanged.Remove(this, kShowCurrent);
}

void EasyTranslator::SelectLanguage() {
    const bool english = platform::Prefs::HasKey(LanguageChoice::kEnglishKey);
    if (!english && !platform::Prefs::HasKey(LanguageChoice::kGermanKey)) return;
    platform::Prefs::DeleteKey(english ? LanguageChoice::kGermanKey : LanguageChoice::kEnglishKey);
    auto* text = TargetText();
    if (!text) return;
    const std::string& shown = english ? EN : GER;
    text->text = _Upper ? ToUpperUtf8(shown) : shown;
}

void EasyTranslator::SelectLanguage(int index) { LanguageChoice::Store(LanguageChoice::FromIndex(index)); }

void EasyTranslator::UpdateENText() {
    if (auto* text = TargetText()) EN = text->text;
}

platform::UIText* EasyTranslator::TargetText() {
    // The authoring aids call in before the translator has started.
    if (!_targetText) _targetText = platform::Ref<platform::UIText>(GetComponent<platform::UIText>());
    return _targetText.get();
}

}  // namespace shell
