#include "i18n/localized_text.h"

#include "i18n/localization_service.h"
#include "platform/ui/ui_text.h"

namespace shell {

LocalizedText& LocalizedText::Set(platform::UIText& element, const std::string& translationName) {
    auto* localized = element.GetComponent<LocalizedText>();
    if (!localized) localized = &element.gameObject().AddComponent<LocalizedText>();
    localized->SetTranslationName(translationName);
    return *localized;
}

void LocalizedText::SetTranslationName(const std::string& translationName) {
    translationName_ = translationName;
    hasName_ = true;
    // Listening starts with the name, not with Awake: an element built inside a hidden window wakes only
    // when the window is first shown, and must follow the language before that too.
    Subscribe();
    Refresh();
}

void LocalizedText::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    LocalizationService::OnLanguageChanged().Add(this, &LocalizedText::Refresh);
}

void LocalizedText::Refresh() {
    if (!hasName_) return;
    auto* text = GetComponent<platform::UIText>();
    if (!text) return;
    text->text = LocalizationService::Translate(translationName_);
}

void LocalizedText::Awake() { Subscribe(); }

// Shown again: the tables or the language may have changed while the element was hidden.
void LocalizedText::OnEnable() { Refresh(); }

void LocalizedText::OnDestroy() {
    LocalizationService::OnLanguageChanged().Remove(this, &LocalizedText::Refresh);
    subscribed_ = false;
}

}  // namespace shell
