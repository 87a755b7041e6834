/*
 * Covers everything that turns a language into words: texts from the Language table, names held in
 * a row, fixed phrases, fonts, and the grade, difficulty and time strings of StringUtil. Table
 * texts need a SpecDataTables, which the tests pass by address and keep in a local variable for as
 * long as it is used. The other lookups work without one. Much of the testing is of fallbacks, for
 * unknown languages, missing rows and numbers out of range.
 */
#include <gtest/gtest.h>

#include "base/Json.h"
#include "design/SpecDataTables.h"
#include "design/StringUtil.h"

namespace {

// The second row lacks three languages and the third repeats an id, so that "second row" appearing
// anywhere would mean the first match no longer wins. EXPECT is used because ASSERT cannot stand
// in a function that returns a value.
SpecDataTables TextTables() {
    SpecDataTables tables;
    EXPECT_TRUE(tables.SetServerSpecDataFromJson(R"({"Language": [
        {"id": 100001, "en": "OK", "kr": "확인", "jp": "はい", "tc": "確定", "sc": "确定"},
        {"id": 100102, "en": "General", "kr": "무관"},
        {"id": 100001, "en": "second row"}
    ]})"));
    return tables;
}

}  // namespace

TEST(Language, GetTextPicksTheColumnOfTheLanguage) {
    SpecDataTables tables = TextTables();
    struct Case {
        Language lan;
        const char* expected;
    } cases[] = {{Language::EN, "OK"}, {Language::KR, "확인"}, {Language::JP, "はい"},
                 {Language::TC, "確定"}, {Language::SC, "确定"}, {Language::NONE, ""},
                 {static_cast<Language>(9), ""}};
    for (const auto& c : cases) {
        LanguageTexts texts(c.lan, &tables);
        EXPECT_EQ(texts.GetText(LanguageID::COMMON_CONFIRM), c.expected) << base::EnumName(c.lan);
        // The plain number 100001 and the enumerator COMMON_CONFIRM lead to the same row.
        EXPECT_EQ(texts.GetUIText(100001), c.expected);
    }
    LanguageTexts kr(Language::KR, &tables);
    // Three different gaps, a missing row, a missing column and no tables, all end in an empty
    // text instead of a failure.
    EXPECT_EQ(kr.GetText(100002), "");  // no row
    EXPECT_EQ(LanguageTexts(Language::JP, &tables).GetText(100102), "");  // row without that column
    EXPECT_EQ(LanguageTexts(Language::KR, nullptr).GetText(100001), "");  // no document
}

TEST(Language, HeroTypesAndRecordNames) {
    SpecDataTables tables = TextTables();
    LanguageTexts en(Language::EN, &tables);
    EXPECT_EQ(en.GetHeroTypeText(HeroType::MUGWAN), "General");
    // A valid type whose text row is not in the small table gives the same empty result as the
    // value 7 below, which has no text either.
    EXPECT_EQ(en.GetHeroTypeText(HeroType::GUNJU), "");  // missing row
    EXPECT_EQ(en.GetHeroTypeText(static_cast<HeroType>(7)), "");

    LocalizedMetaData hero;
    hero.name_en = "Ash";
    hero.name_kr = "재";
    hero.name_jp = "灰";
    hero.name_tc = "灰燼";
    hero.name_sc = "灰烬";
    EXPECT_EQ(en.GetLocalizedMetaDataName(hero), "Ash");
    // No tables are passed, as the name comes from the fields of the row itself.
    EXPECT_EQ(LanguageTexts(Language::TC).GetLocalizedMetaDataName(hero), "灰燼");
    EXPECT_EQ(LanguageTexts(Language::SC).GetLocalizedMetaDataName(hero), "灰烬");
    EXPECT_EQ(LanguageTexts(Language::NONE).GetLocalizedMetaDataName(hero), "");
}

// TC shares the font of JP while SC has its own, so a font does not tell which language is in use.
// NONE and unknown values fall back to the Korean font.
TEST(Language, FontFollowsTheScript) {
    struct Case {
        Language lan;
        FontID font;
    } cases[] = {{Language::EN, FontID::EN}, {Language::KR, FontID::KR}, {Language::JP, FontID::JP},
                 {Language::TC, FontID::JP}, {Language::SC, FontID::CN_SC}, {Language::NONE, FontID::KR},
                 {static_cast<Language>(42), FontID::KR}};
    for (const auto& c : cases) EXPECT_EQ(LanguageTexts(c.lan).GetFont(), c.font) << base::EnumName(c.lan);
}

// Letter case does not matter, but the code has to be a language's name: the number "2" is
// refused, and so is NONE, although it is an enumerator.
TEST(Language, CodesOfTheFiveLanguages) {
    EXPECT_EQ(LanguageTexts::FromCode("EN"), Language::EN);
    EXPECT_EQ(LanguageTexts::FromCode("tc"), Language::TC);
    EXPECT_EQ(LanguageTexts::FromCode("SC"), Language::SC);
    EXPECT_EQ(LanguageTexts::FromCode("NONE"), std::nullopt);
    EXPECT_EQ(LanguageTexts::FromCode("2"), std::nullopt);
    EXPECT_EQ(LanguageTexts::FromCode(""), std::nullopt);
    EXPECT_EQ(LanguageTexts::FromCode("DE"), std::nullopt);
}

// These phrases are held in code, not in the Language table, so they are available before design
// data is loaded.
TEST(Language, FixedTexts) {
    LanguageTexts en(Language::EN), kr(Language::KR), tc(Language::TC), none(Language::NONE);
    EXPECT_EQ(LanguageTexts::GetLanguageNameText(Language::TC), "繁體中文");
    EXPECT_EQ(LanguageTexts::GetLanguageNameText(Language::NONE), "");
    EXPECT_EQ(en.GetConfirmText(), "OKAY");
    EXPECT_EQ(tc.GetConfirmText(), "檢查一下");
    EXPECT_EQ(kr.GetMinuteText(), "분");
    EXPECT_EQ(tc.GetMinuteText(), "分鐘");
    EXPECT_EQ(kr.GetNeedUpdateText(), "새로운 버전이 출시되었습니다. 업데이트 해주세요.");
    EXPECT_EQ(LanguageTexts(Language::SC).GetServerCheckText(), "不好意思 当前正在检查服务器。");
    EXPECT_EQ(none.GetSecText(), "");
    EXPECT_EQ(kr.GetGradeString(3), "희귀");
    EXPECT_EQ(tc.GetGradeString(4), "圖例");
    EXPECT_EQ(en.GetGradeString(0), "NONE");
    // A grade without a name gives the untranslated word NONE, in Korean too.
    EXPECT_EQ(kr.GetGradeString(5), "NONE");
}

TEST(StringUtil, GradeAndDifficultyNames) {
    // Without a language manager the current language is Korean, the stored preference's default.
    EXPECT_EQ(StringUtil::CurrentLanguage(), Language::KR);
    // Without a language argument the current language is used, here Korean.
    EXPECT_EQ(StringUtil::GetDiffString(6), "무한");
    EXPECT_EQ(StringUtil::GetGradeString(Language::KR, 1), "일반영웅");
    EXPECT_EQ(StringUtil::GetGradeString(Language::JP, 4), "伝説の英雄");
    EXPECT_EQ(StringUtil::GetGradeString(Language::EN, 5), "NONE");
    // Difficulties outside 1 to 5 read as unlimited, whether above (6, 9) or below (0, -3). NONE
    // gives an empty text even for a valid difficulty.
    struct Case {
        Language lan;
        int diff;
        const char* expected;
    } cases[] = {{Language::EN, 1, "EASY"},   {Language::EN, 5, "HELL"},  {Language::EN, 9, "UNLIMIT"},
                 {Language::KR, 4, "매우어려움"}, {Language::KR, 6, "무한"}, {Language::KR, 0, "무한"},
                 {Language::KR, -3, "무한"},  {Language::JP, 2, "ふつう"}, {Language::TC, 6, "無限"},
                 {Language::SC, 5, "地狱"},   {Language::NONE, 1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtil::GetDiffString(c.lan, c.diff), c.expected) << base::EnumName(c.lan) << " " << c.diff;
    }
}

// 3725 seconds are 1 h, 2 min and 5 s, and the 5 s are dropped; 90061 are 1 d, 1 h, 1 min and 1 s,
// of which the day and hour remain. Under a minute only seconds are shown, and a negative time
// counts as 0. Numbers are padded to two digits but not cut, as 123d shows, and a second unit of
// zero is still written. For NONE even the postfix is left out.
TEST(StringUtil, LeftTimeTakesTheTwoLargestUnits) {
    struct Case {
        Language lan;
        int64_t sec;
        bool postfix;
        const char* expected;
    } cases[] = {
        {Language::KR, 3725, false, "01시간 02분"},
        {Language::EN, 59, true, "59s LEFT"},
        {Language::EN, 90061, false, "01d 01h"},
        {Language::EN, 0, false, "00s"},
        {Language::EN, 61, false, "01m 01s"},
        {Language::EN, 86400 * 123, false, "123d 00h"},
        {Language::EN, -5, false, "00s"},
        {Language::JP, 3600, true, "01時間 00分 残り"},
        {Language::TC, 7322, false, "02小時 02分"},
        {Language::SC, 90000, true, "01天 01小时 向左"},
        {Language::NONE, 100, true, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtil::GetLeftTimeString(c.lan, c.sec, c.postfix), c.expected) << c.sec;
    }
}
