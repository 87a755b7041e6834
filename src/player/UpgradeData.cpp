/*
 * Links an upgrade to its design row, directly at construction and by id afterwards.
 */
#include "player/UpgradeData.h"

#include "player/SpecLink.h"

UpgradeData::UpgradeData(const UpgradeMetaData& meta) : id(meta.id), spec_(player::KeepRow(&meta)) {}

void UpgradeData::UpdateSpecData() {
    spec_ = player::Relink<UpgradeMetaData>("UpgradeData", id,
                                            [this](const SpecDataTables& t) { return t.GetUpgradeMeta(id); });
}
