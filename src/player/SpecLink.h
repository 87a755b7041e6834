// How a player record holds its design row: a shared pointer that aliases the design document,
// so the row stays valid for as long as the record holds it, even after the document is replaced.
//
//   hero.UpdateSpecData();                 // re-finds the row by id in SpecDataManager
//   if (const HeroMetaData* meta = hero.Spec()) ...   // null: the design data lacks this id
//
// A record whose id the design data lacks keeps no row: it is kept (and saved) as loaded, the
// link logs one warning, and the operations that need the row skip the record.
#pragma once

#include <memory>
#include <string_view>

#include "design/SpecDataTables.h"

namespace player {

/// The registered SpecDataManager's tables, or an empty set (every lookup fails) when none exists.
const SpecDataTables& Tables();

/// `row` (a row of the registered manager's document) kept alive with that document; null for null.
template <class T>
std::shared_ptr<const T> KeepRow(const T* row) {
    if (row == nullptr) return nullptr;
    std::shared_ptr<const ServerSpecData> doc = Tables().Document();
    return std::shared_ptr<const T>(std::move(doc), row);
}

/// Logs the one warning of a record whose id has no design row.
void WarnMissingRow(std::string_view record, int id);

/// Re-finds a row by id: `find` looks it up in the tables; a miss warns once and leaves null.
template <class T, class Find>
std::shared_ptr<const T> Relink(std::string_view record, int id, Find&& find) {
    const T* row = find(Tables());
    if (row == nullptr) WarnMissingRow(record, id);
    return KeepRow(row);
}

}  // namespace player
