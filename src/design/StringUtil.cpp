/*
 * Builds display texts in five languages from constant tables. The overloads that take a language
 * turn it into an index with Column, then pick a name or fill a time form; a language without a
 * column gives an empty text. The shorter overloads ask CurrentLanguage on each call, so a
 * language switch shows in the next text built, not in earlier ones.
 */
#include "design/StringUtil.h"

#include <array>

#include "design/LanguageManager.h"

namespace StringUtil {

namespace {

using Row = std::array<const char*, 5>;  // EN, KR, JP, TC, SC

// Values 1 to 5 become indexes 0 to 4, so 3 gives 2, the JP column. Callers must test for -1
// before casting to size_t, where it would become a huge index.
int Column(Language lan) {
    int n = static_cast<int>(lan);
    return n >= 1 && n <= 5 ? n - 1 : -1;
}

constexpr std::array<Row, 4> kHeroGrades = {{
    {"NORMAL", "일반영웅", "一般の英雄", "普通英雄", "普通英雄"},
    {"RARE", "고급영웅", "高級英雄", "進階英雄", "进阶英雄"},
    {"EPIC", "희귀영웅", "珍しい英雄", "稀有英雄", "稀有英雄"},
    {"LEGENDARY", "전설영웅", "伝説の英雄", "傳奇英雄", "传奇英雄"},
}};

// Difficulties 1 … 5, then the name of every other value.
constexpr std::array<Row, 6> kDiffs = {{
    {"EASY", "쉬움", "かんたん", "簡單", "简单"},
    {"NORMAL", "보통", "ふつう", "普通", "普通"},
    {"HARD", "어려움", "むずかしい", "困難", "困难"},
    {"EXTREME", "매우어려움", "激難", "極難", "极难"},
    {"HELL", "지옥", "地獄", "地獄", "地狱"},
    {"UNLIMIT", "무한", "無限", "無限", "无限"},
}};

// Forms per language: days and hours, hours and minutes, minutes and seconds, seconds; postfix.
struct TimeForms {
    const char* dayHour;
    const char* hourMinute;
    const char* minuteSecond;
    const char* second;
    const char* postfix;
};
constexpr std::array<TimeForms, 5> kTimeForms = {{
    {"{0:00}d {1:00}h", "{0:00}h {1:00}m", "{0:00}m {1:00}s", "{0:00}s", " LEFT"},
    {"{0:00}일 {1:00}시간", "{0:00}시간 {1:00}분", "{0:00}분 {1:00}초", "{0:00}초", " 남음"},
    {"{0:00}日 {1:00}時間", "{0:00}時間 {1:00}分", "{0:00}分 {1:00}秒", "{0:00}秒", " 残り"},
    {"{0:00}天 {1:00}小時", "{0:00}小時 {1:00}分", "{0:00}分 {1:00}秒", "{0:00}秒", " 向左"},
    {"{0:00}天 {1:00}小时", "{0:00}小时 {1:00}分", "{0:00}分 {1:00}秒", "{0:00}秒", " 向左"},
}};

// Pads but never cuts: 7 gives "07" and 123 gives "123".
std::string TwoDigits(int64_t n) {
    std::string s = std::to_string(n);
    return s.size() < 2 ? "0" + s : s;
}

// Fills "{0:00}" and "{1:00}", the only placeholders of the time forms.
std::string Fill(std::string_view form, int64_t a, int64_t b) {
    std::string out;
    for (size_t i = 0; i < form.size(); ++i) {
        // Near the end of `form`, compare takes only the characters left, so a short tail simply
        // fails to match. The digit after the brace picks `a` or `b`; i += 5 and the loop's ++i
        // together pass the six characters.
        if (form.compare(i, 6, "{0:00}") == 0 || form.compare(i, 6, "{1:00}") == 0) {
            out += TwoDigits(form[i + 1] == '0' ? a : b);
            i += 5;
        } else {
            out += form[i];
        }
    }
    return out;
}

}  // namespace

Language CurrentLanguage() {
    const LanguageManager* manager = LanguageManager::Instance();
    return manager ? manager->lan : Language::KR;
}

std::string GetGradeString(Language lan, int grade) {
    // Tested before the language, so a bad grade gives "NONE" even where a valid one would give an
    // empty text.
    if (grade < 1 || grade > 4) return "NONE";
    int c = Column(lan);
    return c < 0 ? std::string() : kHeroGrades[static_cast<size_t>(grade - 1)][static_cast<size_t>(c)];
}
std::string GetGradeString(int grade) { return GetGradeString(CurrentLanguage(), grade); }

std::string GetDiffString(Language lan, int diff) {
    int c = Column(lan);
    if (c < 0) return {};
    // Difficulty 2 reads row 1, while 0, 6 or a negative value reads the last row.
    size_t row = diff >= 1 && diff <= 5 ? static_cast<size_t>(diff - 1) : kDiffs.size() - 1;
    return kDiffs[row][static_cast<size_t>(c)];
}
std::string GetDiffString(int diff) { return GetDiffString(CurrentLanguage(), diff); }

std::string GetLeftTimeString(Language lan, int64_t sec, bool usingPostFix) {
    int c = Column(lan);
    if (c < 0) return {};
    const TimeForms& forms = kTimeForms[static_cast<size_t>(c)];
    if (sec < 0) sec = 0;
    // Days are not wrapped, the other units are: 3725 seconds gives 0 days, 1 hour, 62 % 60 = 2
    // minutes and 5 seconds.
    int64_t days = sec / 86400, hours = sec / 3600 % 24, minutes = sec / 60 % 60, seconds = sec % 60;
    // The largest nonzero unit chooses the form, and what lies below its two units is dropped, not
    // rounded: 86399 gives "23h 59m" and 86400 gives "01d 00h".
    std::string out = days > 0      ? Fill(forms.dayHour, days, hours)
                      : hours > 0   ? Fill(forms.hourMinute, hours, minutes)
                      : minutes > 0 ? Fill(forms.minuteSecond, minutes, seconds)
                                    : Fill(forms.second, seconds, 0);
    if (usingPostFix) out += forms.postfix;
    return out;
}
std::string GetLeftTimeString(int64_t sec, bool usingPostFix) {
    return GetLeftTimeString(CurrentLanguage(), sec, usingPostFix);
}

}  // namespace StringUtil
