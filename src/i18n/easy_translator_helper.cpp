/*
 * Grows one list of text elements, then walks it to attach and fill translators. The list comes
 * first, since both later passes visit only what it holds, and English is taken last, because
 * elements without a translator are skipped there.
 */
#include "i18n/easy_translator_helper.h"

#include <algorithm>

#include "i18n/easy_translator.h"
#include "platform/ui/ui_text.h"
#include "platform/world.h"

namespace shell {

void EasyTranslatorHelper::FindAllTexts() {
    for (auto* text : platform::FindObjectsOfType<platform::UIText>(true)) {
        const bool listed =
            std::any_of(Texts.begin(), Texts.end(), [text](const auto& t) { return t == text; });
        if (!listed) Texts.emplace_back(text);
    }
}

void EasyTranslatorHelper::AddEasyTranslatorComponent() {
    for (const auto& text : Texts) {
        if (!text || text->GetComponent<EasyTranslator>()) continue;
        text->gameObject().AddComponent<EasyTranslator>();
    }
}

void EasyTranslatorHelper::AddENLang() {
    for (const auto& text : Texts) {
        if (!text) continue;
        if (auto* translator = text->GetComponent<EasyTranslator>()) translator->UpdateENText();
    }
}

}  // namespace shell
