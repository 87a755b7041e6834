/*
 * Keeps the player's records in memory, creates them for a new player and writes chosen kinds to
 * the preference store and, on request, to the server. The coin and jewel balances live apart from
 * the user record: they are copied out when the data is created and copied back just before the
 * user record is written. The methods that change balances, soldiers or purchases do not save, so
 * a SaveData call must follow for a change to last.
 */
#include "player/DataManager.h"

#include <algorithm>

#include "base/Debug.h"
#include "base/Json.h"
#include "core/NumberUtil.h"
#include "core/Preference.h"
#include "core/SceneManager.h"
#include "design/LanguageManager.h"
#include "engine/platform/Device.h"
#include "engine/templates/ComponentRegistry.h"
#include "player/DataKinds.h"
#include "player/PlayerClock.h"
#include "player/PlayerHooks.h"
#include "player/SpecLink.h"

ENGINE_REGISTER_COMPONENT(DataManager);

namespace {

constexpr int DUPLICATED_DEVICE = 70000;  // another device has taken over the account

// Without a language manager the text is empty, so a message can still be put together.
std::string Text(LanguageID id) {
    const LanguageManager* language = LanguageManager::Instance();
    return language != nullptr ? language->GetText(id) : std::string();
}

// Returns the first match, or null. The pointer leads into the list itself, so it must not be kept
// across anything that grows or replaces that list, such as CreateAllData.
template <class List>
auto FindById(List& list, int id) -> decltype(&list.front()) {
    for (auto& entry : list) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

/// One entry per design row, in document order.
template <class Record, class Meta>
std::vector<Record> FromRows(const std::vector<Meta>& rows) {
    std::vector<Record> out;
    out.reserve(rows.size());
    for (const Meta& row : rows) out.emplace_back(row);
    return out;
}

}  // namespace

// ---- records ---------------------------------------------------------------------------------

HeroData* DataManager::GetHero(int id) { return FindById(heroes, id); }
UpgradeData* DataManager::GetUpgrade(int id) { return FindById(upgrades, id); }
// The enum's number is used as the record id, so RecordType values must agree with the ids of the
// design rows.
RecordData* DataManager::GetRecord(RecordType type) { return FindById(records, static_cast<int>(type)); }

// Replaces every kind, whatever was there before. The leading :: picks the record types, because
// DataManager has members of the same names. The balances are taken last, since they come from the
// new user record.
void DataManager::CreateAllData(int32_t uid) {
    const SpecDataTables& tables = player::Tables();
    user = ::UserData::CreateNew(uid, PlayerClock::ToDateTime(PlayerClock::NowSeconds()));
    time = ::TimeData{};
    heroes = FromRows<HeroData>(tables.Heros());
    upgrades = FromRows<UpgradeData>(tables.Upgrades());
    records = FromRows<RecordData>(tables.Records());
    levelRewards = FromRows<LevelRewardData>(tables.PointRewards());
    timeRewards = CreateTimeRewardDatas();
    dailyMissions = CreateDailyMissonDatas();
    dailyShops = CreateDailyShopDatas();
    purchaseRecords.clear();
    soldierInfo = SoldierInfoData{};
    TakeBalancesFromUser();
}

void DataManager::TakeBalancesFromUser() {
    coin = user.coin;
    jewel = user.jewel;
}

// ---- saving ------------------------------------------------------------------------------------

const std::vector<DataType>& DataManager::SaveOrder() {
    // Derived from the table once, at the first call, so the order cannot drift from the one
    // SaveData uses.
    static const std::vector<DataType> order = [] {
        std::vector<DataType> flags;
        for (const DataKind& kind : DataKinds()) flags.push_back(kind.flag);
        return flags;
    }();
    return order;
}

// The user key is only a fallback after the error is logged; the result has meaning for a single
// flag alone.
Pref DataManager::KindKey(DataType kind) {
    if (const DataKind* row = FindDataKind(kind)) return row->key;
    Debug::LogErrorFormat("DataManager::KindKey: {0} is not a single data kind", base::EnumName(kind));
    return Pref::DATA_USER;
}

// The empty string returned for a combination of flags is not valid JSON, so it must not be stored
// or sent as a record.
std::string DataManager::KindToJson(DataType kind) const {
    if (const DataKind* row = FindDataKind(kind)) return row->write(*this);
    Debug::LogErrorFormat("DataManager::KindToJson: {0} is not a single data kind", base::EnumName(kind));
    return std::string();
}

// Play changes coin and jewel outside the user record, so without this step a save would store old
// balances. The bp total is worked out anew at the same moment.
void DataManager::PrepareUserForSave() {
    user.ver = NumberUtil::GetVersionAsNumber();
    user.coin = coin;
    user.jewel = jewel;
    user.bp = GetTotalBp();
}

// When a server save is asked for with no network, nothing is written, not even locally, and the
// player is told to restart. A local-only save skips that check.
void DataManager::SaveData(DataType type, bool saveToServer) {
    if (saveToServer && engine::Device::internetReachability() == engine::NetworkReachability::NotReachable) {
        ShowRestartMessage(LanguageID::MSG_CHECK_NETWORK);
        return;
    }
    const PlayerHooks& hooks = PlayerHooks::Get();
    // If the server client is not ready, the kinds are still stored locally and only the sending
    // is dropped.
    const bool send = saveToServer && hooks.ServerReady();
    std::vector<SavedKind> sent;
    for (const DataKind& kind : DataKinds()) {
        // The table decides the order, not the caller: Hero combined with User still writes User
        // first.
        if (type != DataType::All && !HasFlag(type, kind.flag)) continue;
        // Both adjustments must come before kind.write, which reads the records as they stand.
        if (kind.flag == DataType::User) PrepareUserForSave();
        if (kind.flag == DataType::Hero) {
            // The floor is applied to the heroes in memory, so memory, store and server all hold
            // the same levels.
            for (HeroData& hero : heroes) hero.ApplyLevelFloor();
        }
        std::string json = kind.write(*this);
        Preference::SavePreference(kind.key, json);
        // The JSON is moved away here, so this has to follow the local save.
        if (send) sent.push_back({kind.flag, kind.wireName, std::move(json)});
    }
    // The server client wraps each kind's JSON, as stored, into its save record.
    if (send) hooks.saveDataAll(std::move(sent), [](int state, int code) {
        (void)state;  // any other answer, success or failure, is left to the next save of the kinds
        // The lambda captures nothing, so an answer that arrives after this object is gone cannot
        // reach into it.
        if (code == DUPLICATED_DEVICE) ShowRestartMessage(LanguageID::MSG_DUPLICATED_DEVICE);
    });
}

void DataManager::ShowRestartMessage(LanguageID text) {
    PlayerMessage message;
    message.text = Text(text);
    message.leftText = Text(LanguageID::COMMON_CONFIRM);  // a one-button message uses the first button
    // Confirming starts the game again from its first scene.
    message.onLeft = [] { Varnhold::SceneManager::ReloadFirstScene(); };
    PlayerHooks::Get().ShowMessage(message);
}

// ---- currency and soldiers ---------------------------------------------------------------------

void DataManager::AddCoin(int64_t amount, CurrencyLocation loc) {
    // The balance is updated first, so an observer that reads it sees the new value; what it is
    // passed is the change, not the total.
    coin += amount;
    if (coinObserver) coinObserver(amount, loc);
}
void DataManager::UseCoin(int64_t amount, CurrencyLocation loc) {
    // Subtracts without a check: 30 less 50 leaves -20, so whether the player can afford it must
    // be settled before the call. The observer receives -50.
    coin -= amount;
    if (coinObserver) coinObserver(-amount, loc);
}
// Jewel changes notify no observer, and the location is ignored.
void DataManager::AddJewel(int64_t amount, CurrencyLocation) { jewel += amount; }
void DataManager::UseJewel(int64_t amount, CurrencyLocation) { jewel -= amount; }

// Each call appends an entry; the same id added twice stays as two entries in the queue.
void DataManager::AddSoilder(int id, int count) { soldierInfo.queue.push_back({id, count}); }

// ---- cash purchases ------------------------------------------------------------------------------

void DataManager::AddPurchaseRecord(PurchaseProductID id) {
    // The product is stored by its enumerator's name, so renaming an enumerator would cut it off
    // from records already saved.
    purchaseRecords.push_back({base::EnumName(id), PlayerClock::ToShortDate(PlayerClock::NowDays())});
}

bool DataManager::HasPurchaseRecord(PurchaseProductID id) const { return GetPurchaseCount(id) > 0; }

int DataManager::GetPurchaseCount(PurchaseProductID id) const {
    const std::string name = base::EnumName(id);
    return static_cast<int>(std::count_if(purchaseRecords.begin(), purchaseRecords.end(),
                                          [&](const PurchaseRecord& r) { return r.id == name; }));
}

namespace {
/// The date of the product's last record; nullopt when there is none or it does not read back.
std::optional<PlayerClock::Date> LastPurchaseDate(const std::vector<PurchaseRecord>& list, PurchaseProductID id) {
    const std::string name = base::EnumName(id);
    // New records are appended, so walking from the back meets the latest first: for A, B, A the
    // third entry decides.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->id != name) continue;
        std::optional<int64_t> days = PlayerClock::ParseShortDate(it->time);
        if (!days) {
            Debug::LogWarningFormat("PurchaseRecord {0}: date \"{1}\" does not read back", name, it->time);
            // An unreadable date ends the search instead of falling back to an older record, so
            // the month and day checks then answer false.
            return std::nullopt;
        }
        return PlayerClock::ToDate(*days);
    }
    return std::nullopt;
}
}  // namespace

bool DataManager::HasPurchaseRecordThisMonth(PurchaseProductID id) const {
    const auto last = LastPurchaseDate(purchaseRecords, id);
    if (!last) return false;
    const PlayerClock::Date today = PlayerClock::ToDate(PlayerClock::NowDays());
    // The year is compared too, or a purchase in March of last year would count for this March.
    return last->year == today.year && last->month == today.month;
}

bool DataManager::HasPurchaseRecordToday(PurchaseProductID id) const {
    const auto last = LastPurchaseDate(purchaseRecords, id);
    if (!last) return false;
    const PlayerClock::Date today = PlayerClock::ToDate(PlayerClock::NowDays());
    // The day number runs through the whole year, so with the year it fixes one date: 1 February
    // is day 32.
    return last->year == today.year && last->dayOfYear == today.dayOfYear;
}

Language DataManager::GetLanguage() {
    // Zero stands for not loaded yet. After that the value is served from memory, unless the
    // stored value is itself 0, which is read again at each call.
    if (language == 0) language = Preference::LoadPreference(Pref::LANGUAGE, static_cast<int>(Language::KR));
    return static_cast<Language>(language);
}
