/*
 * Adds reported progress to a record, and saves and refreshes the HUD when the report completes
 * the current step.
 */
#include "player/RecordManager.h"

#include "engine/templates/ComponentRegistry.h"
#include "player/DataManager.h"
#include "player/PlayerHooks.h"

ENGINE_REGISTER_COMPONENT(RecordManager);

void RecordManager::ReportRecord(RecordType type, int count) {
    DataManager* dm = DataManager::Instance();
    if (dm == nullptr) return;
    RecordData* record = dm->GetRecord(type);
    if (record == nullptr || record->Spec() == nullptr) return;
    if (record->seq == record->rewardSeq) {  // last step taken: progress only counts on
        record->cur += count;
        return;
    }
    const int old = record->cur;
    record->cur += count;
    const RecordRewardMetaData* step = record->StepSpec();
    // True just for the report that crosses the value: with a step at 10, going from 8 to 11
    // saves, going from 11 to 12 does not.
    if (step != nullptr && old < step->value && record->cur >= step->value) {
        dm->SaveData(DataType::Record, true);
        PlayerHooks::Get().RefreshGameUI();
    }
}
