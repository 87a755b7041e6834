// Language-dependent texts of StringUtil: hero grade names, difficulty names and remaining times.
// The forms without a language use the current one (LanguageManager, Korean without one).
#pragma once

#include <cstdint>
#include <string>

#include "design/LanguageTexts.h"

namespace StringUtil {

/// Hero grade names 1 … 4 ("희귀영웅"); "NONE" outside.
std::string GetGradeString(Language lan, int grade);
std::string GetGradeString(int grade);

/// Difficulty names 1 … 5 ("EASY" … "HELL"); any other value gives the unlimited name.
std::string GetDiffString(Language lan, int diff);
std::string GetDiffString(int diff);

/// Remaining time in its two largest units ("01h 02m"), or seconds alone below a minute; the
/// postfix (" LEFT") when asked. A negative count shows as 0 seconds.
std::string GetLeftTimeString(Language lan, int64_t sec, bool usingPostFix = false);
std::string GetLeftTimeString(int64_t sec, bool usingPostFix = false);

/// The language the forms above use.
Language CurrentLanguage();

}  // namespace StringUtil
