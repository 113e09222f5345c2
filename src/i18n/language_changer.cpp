/*
 * Keeps one switch registered and passes a picked index on to the stored choice.
 */
#include "i18n/language_changer.h"

#include "i18n/language_choice.h"
#include "platform/world.h"

namespace shell {

void LanguageChanger::Awake() {
    if (Instance && Instance.get() != this) {
        platform::Destroy(this);
        return;
    }
    Instance = platform::Ref<LanguageChanger>(this);
}

void LanguageChanger::OnDestroy() {
    // A duplicate destroyed in Awake is not the registered one, so its end must leave the
    // registration alone.
    if (Instance.RawUnchecked() == this) Instance.reset();
}

void LanguageChanger::SelectLanguage(int index) {
    LanguageChoice::Store(LanguageChoice::FromIndex(index));
    if (!OnChanged.Empty()) OnChanged.Invoke();
}

}  // namespace shell
