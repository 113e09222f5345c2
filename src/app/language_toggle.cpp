/*
 * Switches between two languages from one button. A click only asks the language changer for the
 * other language; the caption is written at start and again whenever the localization service
 * reports a change.
 */
#include "app/language_toggle.h"

#include "i18n/language_changer.h"
#include "i18n/localization_service.h"

namespace app {

namespace {
bool IsEnglish() { return shell::LocalizationService::CurrentLanguage() == shell::Language::English; }
}  // namespace

void LanguageToggle::Start() {
    Refresh();
    shell::LocalizationService::OnLanguageChanged().Add(this, &LanguageToggle::Refresh);
}

void LanguageToggle::OnDestroy() {
    // Pairs with the Add in Start, so that the event does not call a toggle that is gone.
    shell::LocalizationService::OnLanguageChanged().Remove(this, &LanguageToggle::Refresh);
}

void LanguageToggle::Toggle() {
    auto& changer = shell::LanguageChanger::Instance;
    if (!changer.alive()) return;
    // English asks for index 1, any other language for 0.
    changer->SelectLanguage(IsEnglish() ? 1 : 0);
}

void LanguageToggle::Refresh() {
    if (label.alive()) label->text = IsEnglish() ? "Deutsch" : "English";
}

LanguageToggle& AttachLanguageToggle(platform::Button& button) {
    auto& toggle = button.gameObject().AddComponent<LanguageToggle>();
    if (auto* child = button.gameObject().FindChild("Label"))
        toggle.label = child->GetComponent<platform::UIText>();
    button.onClick.Add(&toggle, &LanguageToggle::Toggle);
    return toggle;
}

}  // namespace app
