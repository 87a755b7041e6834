// The current language and every text shown in it: rows of the Language table by id, the names
// of design records, and the few fixed texts the client carries itself. LanguageManager is the
// scene-wide holder of one of these; the class itself needs no engine.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Enum.h"
#include "design/DesignEnums.h"
#include "design/MetaData.h"

class SpecDataTables;

BASE_ENUM(Language, int32_t, NONE = 0, EN = 1, KR = 2, JP = 3, TC = 4, SC = 5)

/// Ids of the Language rows that the client names.
BASE_ENUM(LanguageID, int32_t,
          COMMON_CONFIRM = 100001, COMMON_CANCEL = 100002, COMMON_CLAIM = 100003, COMMON_DONE = 100004,
          COMMON_COIN = 100005, COMMON_JEWEL = 100006, COMMON_YES = 100007, COMMON_NO = 100008,
          COMMON_HERO_TYPE_GUNJU = 100101, COMMON_HERO_TYPE_MUGWAN = 100102, COMMON_HERO_TYPE_MUNGWAN = 100103,
          COMMON_HERO_TYPE_ETC = 100104,
          MSG_CHECK_NETWORK = 101001, MSG_DUPLICATED_DEVICE = 101002, MSG_NEED_UPDATE = 101003,
          MSG_SERVER_BEING_CHECKED = 101004, MSG_NT_RESTART_NOTI = 101005,
          MSG_NEW_HERO = 101011, MSG_REPLACE_5_CARD = 101012, MSG_GET_REWARD = 101013,
          MSG_NOT_ENOUGH_COIN = 101021, MSG_NOT_ENOUGH_JEWEL = 101022, MSG_ASK_USE_JEWEL = 101023)

/// Font ids of the four scripts; the renderer maps each to a face (Noto Sans CJK: KR and EN the
/// Korean face, JP the Japanese, CN_SC the simplified Chinese).
BASE_ENUM(FontID, int32_t, KR = 0, EN = 1, JP = 2, CN_SC = 3)

class LanguageTexts {
public:
    explicit LanguageTexts(Language lan = Language::KR, const SpecDataTables* tables = nullptr)
        : lan(lan), tables_(tables) {}
    virtual ~LanguageTexts() = default;

    // ---- state
    Language lan = Language::KR;         // fixed for the run once the manager has started
    FontID fontKR = FontID::KR;          // fonts of the scripts, set with the manager
    FontID fontEN = FontID::EN;
    FontID fontJP = FontID::JP;
    FontID fontCN_SC = FontID::CN_SC;

    // ---- design-data texts (empty when the row, the language or the text is missing)
    /// The Language row `id` in the current language.
    std::string GetText(int id) const;
    std::string GetText(LanguageID id) const { return GetText(static_cast<int>(id)); }
    std::string GetUIText(int id) const { return GetText(id); }
    std::string GetUIText(LanguageID id) const { return GetText(id); }
    /// The display text of a hero type (rows 100101 … 100104).
    std::string GetHeroTypeText(HeroType type) const;
    /// The record's name in the current language.
    std::string GetLocalizedMetaDataName(const LocalizedMetaData& data) const;

    /// The font of the current language: EN → fontEN; JP and TC → fontJP; SC → fontCN_SC; else fontKR.
    FontID GetFont() const;

    /// The language of a code "EN", "KR", "JP", "TC" or "SC" (any letter case); none for anything else.
    static std::optional<Language> FromCode(std::string_view code);

    // ---- fixed texts (empty for a language other than the five)
    static std::string GetLanguageNameText(Language lan);
    std::string GetSecText() const;
    std::string GetLevelText() const;
    std::string GetBonusText() const;
    std::string GetAccDayText() const;
    std::string GetMinuteText() const;
    std::string GetConfirmText() const;
    std::string GetNeedUpdateText() const;
    std::string GetServerCheckText() const;
    /// The device refuses to store the player's progress (full or read-only storage).
    std::string GetStorageFailedText() const;
    /// Item grade names 1 … 4; "NONE" outside.
    std::string GetGradeString(int grade) const;

protected:
    /// Where the Language table comes from; the scene-wide manager asks SpecDataManager.
    virtual const SpecDataTables* Tables() const { return tables_; }

private:
    const SpecDataTables* tables_;  // not owned; null = no texts
};
