/*
 * Formats 16 random bytes as dashed hex text, and checks such text by length, dash positions and
 * hex digits without looking at version or variant.
 */
#include "base/Uuid.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <random>

namespace base {

std::string NewUuid() {
    static thread_local std::random_device device;
    std::array<uint8_t, 16> b{};
    for (size_t i = 0; i < b.size(); i += 4) {
        uint32_t r = device();
        for (size_t k = 0; k < 4; ++k) b[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    // The high four bits become 4 and the low ones stay random: 0xAB turns into 0x4B.
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < b.size(); ++i) {
        // Two digits per byte put these dashes at text positions 8, 13, 18 and 23, where
        // IsUuidText expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 15];
    }
    return out;
}

bool IsUuidText(const std::string& text) {
    if (text.size() != 36) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

}  // namespace base
