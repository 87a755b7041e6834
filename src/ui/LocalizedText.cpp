/*
 * Reads the current font on each call and sets it before the string; without a manager, KR stays.
 */
#include "ui/LocalizedText.h"

#include "design/LanguageManager.h"
#include "engine/ui/Text.h"

void SetLocalizedText(engine::Text& text, std::string value) {
    FontID font = FontID::KR;
    if (const LanguageManager* language = LanguageManager::Instance()) font = language->GetFont();
    text.SetFont(static_cast<int>(font));
    text.SetText(std::move(value));
}
