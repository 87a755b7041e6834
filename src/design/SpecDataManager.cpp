#include "design/SpecDataManager.h"

#include "base/Debug.h"

namespace {
SpecDataManager* instance = nullptr;
}

SpecDataManager::SpecDataManager() {
    if (instance != nullptr) {
        Debug::LogError("SpecDataManager is already attached");
        return;
    }
    instance = this;
}

SpecDataManager::~SpecDataManager() {
    if (instance == this) instance = nullptr;
}

SpecDataManager* SpecDataManager::Instance() { return instance; }
