/*
 * Compares the day this item stands for with the event's current day to choose its mark and label.
 */
#include "screens/popups/EventLoginPopItem.h"

#include "design/LanguageManager.h"
#include "engine/templates/ComponentRegistry.h"
#include "ui/LocalizedText.h"

ENGINE_REGISTER_COMPONENT(EventLoginPopItem);

void EventLoginPopItem::SetData(int eventLogin, bool rewarded) {
    // With eventLogin 3 and no reward taken, days 1 and 2 are done and day 3 is selected; taking
    // it turns day 3 to done.
    if (doneMark) doneMark->SetActive(day < eventLogin || (day == eventLogin && rewarded));
    if (selectedMark) selectedMark->SetActive(day == eventLogin && !rewarded);
    if (dayText) {
        const LanguageManager* texts = LanguageManager::Instance();
        SetLocalizedText(*dayText, std::to_string(day) + (texts != nullptr ? texts->GetAccDayText() : std::string()));
    }
}
