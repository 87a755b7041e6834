// Short texts of amounts.
#pragma once

#include <cstdint>
#include <string>

class StringUtil {
public:
    /// The short amount of buttons and the status bar: "9,999", "25K", "1234.57K", "10M".
    static std::string GetCoinStr(int64_t coin);
};
