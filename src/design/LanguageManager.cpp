/*
 * Loads the inherited lan from the stored preference at Awake and has the inherited text lookups
 * ask SpecDataManager for the tables on every call.
 */
#include "design/LanguageManager.h"

#include "core/Preference.h"
#include "design/SpecDataManager.h"
#include "engine/templates/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(LanguageManager);

void LanguageManager::Awake() {
    SceneSingleton::Awake();
    lan = static_cast<Language>(Preference::LoadPreference(Pref::LANGUAGE, static_cast<int>(Language::KR)));
}

const SpecDataTables* LanguageManager::Tables() const { return SpecDataManager::Instance(); }
