// Progress reports of the records (achievements). A report that makes the current step
// claimable saves the records to the server at once; other progress travels with the next save.
#pragma once

#include <string_view>

#include "core/SceneSingleton.h"
#include "player/PlayerEnums.h"

class RecordManager : public SceneSingleton<RecordManager> {
public:
    static constexpr std::string_view TypeName = "RecordManager";

    /// Adds `count` to the record of `type`; nothing when the player has no such record (or it
    /// has no design row).
    static void ReportRecord(RecordType type, int count);
};
