/*
 * Writes the translated name into the control on its own object, once when the name is set and
 * again on each language change between Awake and OnDestroy.
 */
#include "i18n/localized_accessible_name.h"

#include "i18n/localization_service.h"
#include "platform/ui/selectable.h"

namespace shell {

LocalizedAccessibleName& LocalizedAccessibleName::Set(platform::GameObject& element,
                                                      const std::string& translationName) {
    auto* name = element.GetComponent<LocalizedAccessibleName>();
    if (!name) name = &element.AddComponent<LocalizedAccessibleName>();
    name->_translationName = translationName;
    name->Refresh();
    return *name;
}

void LocalizedAccessibleName::Refresh() {
    if (auto* control = GetComponent<platform::Selectable>())
        control->accessibleName = LocalizationService::Translate(_translationName);
}

void LocalizedAccessibleName::Awake() {
    LocalizationService::OnLanguageChanged().Add(this, &LocalizedAccessibleName::Refresh);
}

void LocalizedAccessibleName::OnDestroy() {
    // The event was given a pointer to this component, which must not be called once the component
    // is gone.
    LocalizationService::OnLanguageChanged().Remove(this, &LocalizedAccessibleName::Refresh);
}

}  // namespace shell
