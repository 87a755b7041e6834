/*
 * Turns the current language, lan, into display text by two routes. Design-data text goes from
 * GetText through the virtual Tables to a Language row and then to the member for lan, so a
 * derived class can change the source without touching the lookup. Fixed texts sit in constant
 * rows read through Column and Pick, which need no tables and so work before design data is
 * loaded. Both routes answer an unknown language with an empty string, while GetFont falls back to
 * a font.
 */
#include "design/LanguageTexts.h"

#include <array>

#include "design/SpecDataTables.h"

namespace {

// One fixed text per language, in the enumeration's order EN, KR, JP, TC, SC.
using Row = std::array<const char*, 5>;

int Column(Language lan) {
    int n = static_cast<int>(lan);
    // Shifts the enumeration's 1 … 5 to a 0-based index: KR (2) gives 1. NONE (0) or a stray cast
    // value gives -1, which Pick turns into an empty string.
    return n >= 1 && n <= 5 ? n - 1 : -1;
}

std::string Pick(const Row& row, Language lan) {
    int c = Column(lan);
    return c < 0 ? std::string() : std::string(row[static_cast<size_t>(c)]);
}

// A row needs all five entries: a shorter initializer still compiles but leaves null pointers at
// its end, and building a std::string from null is undefined.
constexpr Row kLanguageName = {"ENGLISH", "한국어", "日本語", "繁體中文", "简体中文"};
constexpr Row kSec = {"sec", "초", "秒", "秒", "秒"};
constexpr Row kLevel = {"LEVEL", "레벨", "レベル", "等級", "等级"};
constexpr Row kBonus = {"BONUS", "보너스", "ボーナス", "紅利", "红利"};
constexpr Row kAccDay = {"DAY", "일차", "日目", "天", "天"};
constexpr Row kMinute = {"min", "분", "分", "分鐘", "分钟"};
constexpr Row kConfirm = {"OKAY", "확인", "確認", "檢查一下", "检查一下"};
constexpr Row kNeedUpdate = {"A new version has been released. Please update.",
                             "새로운 버전이 출시되었습니다. 업데이트 해주세요.",
                             "新しいバージョンがリリースされました。アップデートしてください。",
                             "新版本已經發布。請更新。", "新版本已经发布。请更新。"};
constexpr Row kServerCheck = {"Sorry. The server is currently being checked.",
                              "죄송합니다. 현재 서버 점검 중입니다.",
                              "申し訳ありません。現在のサーバーメンテナンス中です。",
                              "不好意思 當前正在檢查服務器。", "不好意思 当前正在检查服务器。"};
constexpr Row kStorageFailed = {"Progress cannot be stored on this device. Free some space to keep it.",
                                "이 기기에 진행 상황을 저장할 수 없습니다. 저장 공간을 확보해 주세요.",
                                "この端末に進行状況を保存できません。空き容量を確保してください。",
                                "無法在此裝置上儲存進度。請釋放儲存空間。",
                                "无法在此设备上保存进度。请释放存储空间。"};
// Grades 1 … 4, one row per grade.
constexpr std::array<Row, 4> kGrades = {{
    {"NORMAL", "일반", "一般", "一般", "一般"},
    {"RARE", "고급", "高級", "進階", "进阶"},
    {"EPIC", "희귀", "珍しい", "稀有", "稀有"},
    {"LEGENDARY", "전설", "伝説", "圖例", "图例"},
}};

}  // namespace

std::string LanguageTexts::GetText(int id) const {
    const SpecDataTables* tables = Tables();
    // Null tables and a null row leave by the same empty result below, so callers need not check
    // that data is present.
    const LanguageMetaData* row = tables ? tables->GetLanguageData(id) : nullptr;
    if (row == nullptr) return {};
    switch (lan) {
        case Language::EN: return row->en;
        case Language::KR: return row->kr;
        case Language::JP: return row->jp;
        case Language::TC: return row->tc;
        case Language::SC: return row->sc;
        default: return {};
    }
}

std::string LanguageTexts::GetHeroTypeText(HeroType type) const {
    switch (type) {
        case HeroType::GUNJU: return GetText(LanguageID::COMMON_HERO_TYPE_GUNJU);
        case HeroType::MUGWAN: return GetText(LanguageID::COMMON_HERO_TYPE_MUGWAN);
        case HeroType::MUNGWAN: return GetText(LanguageID::COMMON_HERO_TYPE_MUNGWAN);
        case HeroType::ETC: return GetText(LanguageID::COMMON_HERO_TYPE_ETC);
    }
    // Reached only by a value outside the enumerators above.
    return {};
}

std::string LanguageTexts::GetLocalizedMetaDataName(const LocalizedMetaData& data) const {
    switch (lan) {
        case Language::EN: return data.name_en;
        case Language::KR: return data.name_kr;
        case Language::JP: return data.name_jp;
        case Language::TC: return data.name_tc;
        case Language::SC: return data.name_sc;
        default: return {};
    }
}

FontID LanguageTexts::GetFont() const {
    switch (lan) {
        case Language::EN: return fontEN;
        // JP shares the TC result, so replacing fontJP changes both languages.
        case Language::JP:
        case Language::TC: return fontJP;
        case Language::SC: return fontCN_SC;
        // KR and NONE both land here, so a font is returned even where the texts are empty.
        default: return fontKR;
    }
}

std::optional<Language> LanguageTexts::FromCode(std::string_view code) {
    std::optional<Language> lan = base::EnumFromName<Language>(code);
    // NONE is an enumerator too, so its name would otherwise pass as a language code.
    if (!lan || *lan == Language::NONE) return std::nullopt;
    return lan;
}

// Reads its argument, not lan, so a language can be named in its own script whatever is current.
std::string LanguageTexts::GetLanguageNameText(Language language) { return Pick(kLanguageName, language); }
std::string LanguageTexts::GetSecText() const { return Pick(kSec, lan); }
std::string LanguageTexts::GetLevelText() const { return Pick(kLevel, lan); }
std::string LanguageTexts::GetBonusText() const { return Pick(kBonus, lan); }
std::string LanguageTexts::GetAccDayText() const { return Pick(kAccDay, lan); }
std::string LanguageTexts::GetMinuteText() const { return Pick(kMinute, lan); }
std::string LanguageTexts::GetConfirmText() const { return Pick(kConfirm, lan); }
std::string LanguageTexts::GetNeedUpdateText() const { return Pick(kNeedUpdate, lan); }
std::string LanguageTexts::GetServerCheckText() const { return Pick(kServerCheck, lan); }
std::string LanguageTexts::GetStorageFailedText() const { return Pick(kStorageFailed, lan); }

std::string LanguageTexts::GetGradeString(int grade) const {
    // Keeps grade - 1 inside kGrades: grade 4 reads index 3, LEGENDARY. "NONE" is the same in all
    // languages, while a valid grade with lan at NONE gives an empty string.
    if (grade < 1 || grade > 4) return "NONE";
    return Pick(kGrades[static_cast<size_t>(grade - 1)], lan);
}
