/*
 * Supplies the design tables records link to, and the warning for an id without a row.
 */
#include "player/SpecLink.h"

#include <string>

#include "base/Debug.h"
#include "design/SpecDataManager.h"

namespace player {

const SpecDataTables& Tables() {
    // Static, so the returned reference stays valid after the call.
    static const SpecDataTables empty;
    const SpecDataManager* manager = SpecDataManager::Instance();
    return manager != nullptr ? *manager : empty;
}

void WarnMissingRow(std::string_view record, int id) {
    Debug::LogWarningFormat("{0} {1}: the design data has no row with this id; kept as loaded and skipped",
                            std::string(record), id);
}

}  // namespace player
