#include "design/LanguageManager.h"

#include "base/Debug.h"
#include "design/SpecDataManager.h"

namespace {
LanguageManager* instance = nullptr;
}

LanguageManager::LanguageManager(int storedLanguage) : LanguageTexts(static_cast<Language>(storedLanguage)) {
    if (instance != nullptr) {
        Debug::LogError("LanguageManager is already attached");
        return;
    }
    instance = this;
}

LanguageManager::~LanguageManager() {
    if (instance == this) instance = nullptr;
}

LanguageManager* LanguageManager::Instance() { return instance; }

const SpecDataTables* LanguageManager::Tables() const { return SpecDataManager::Instance(); }
