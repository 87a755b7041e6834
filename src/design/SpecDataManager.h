// The scene-wide holder of the design data for the whole run (see SpecDataTables for the lookups).
#pragma once

#include "design/SpecDataTables.h"

/// Registers itself as the one instance while it lives; a second one logs and stays unregistered.
class SpecDataManager : public SpecDataTables {
public:
    SpecDataManager();
    ~SpecDataManager() override;
    SpecDataManager(const SpecDataManager&) = delete;
    SpecDataManager& operator=(const SpecDataManager&) = delete;

    /// The registered instance, or null.
    static SpecDataManager* Instance();
};
