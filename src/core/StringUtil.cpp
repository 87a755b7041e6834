#include "core/StringUtil.h"

#include "base/Format.h"

std::string StringUtil::GetCoinStr(int64_t coin) {
    if (coin < 10000) return base::FormatN0(coin);
    // The quotient is a 32-bit float on purpose: the shown digits are those of the float.
    if (coin < 10000000) return base::FormatHash(static_cast<double>(static_cast<float>(coin) / 1000.0f)) + "K";
    return base::FormatHash(static_cast<double>(static_cast<float>(coin) / 1000000.0f)) + "M";
}
