// The scene-wide holder of the design data for the whole run; the lookups are SpecDataTables'.
//
//   if (const HeroMetaData* hero = SpecDataManager::Instance()->GetHeroMeta(10001)) ...
#pragma once

#include "core/SceneSingleton.h"
#include "design/SpecDataTables.h"

class SpecDataManager : public SceneSingleton<SpecDataManager>, public SpecDataTables {
public:
    static constexpr std::string_view TypeName = "SpecDataManager";
};
