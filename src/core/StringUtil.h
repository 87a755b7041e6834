// Short texts of amounts.
#pragma once

#include <cstdint>
#include <string>

// A namespace, not a class: the language-dependent texts of the design layer reopen it.
namespace StringUtil {
/// The short amount of buttons and the status bar: "9,999", "25K", "1234.57K", "10M".
std::string GetCoinStr(int64_t coin);
}  // namespace StringUtil
