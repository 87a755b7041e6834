#include "server/NicknamePolicy.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {

namespace {

/// Decodes one UTF-8 sequence at `i`; false for malformed, overlong or surrogate input.
bool NextCodePoint(std::string_view s, size_t& i, char32_t& cp) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) >> 6) != 0x2) return false;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
    return true;
}

}  // namespace

NicknamePolicy::NicknamePolicy(std::vector<std::string> words) {
    for (auto& w : words) {
        if (!w.empty()) words_.push_back(Key(w));
    }
}

NicknamePolicy NicknamePolicy::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the forbidden-word list " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return FromText(text.str());
}

NicknamePolicy NicknamePolicy::FromText(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> words;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;
        if (line.front() == '#') continue;
        words.emplace_back(line);
    }
    return NicknamePolicy(std::move(words));
}

std::string NicknamePolicy::Key(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

NicknamePolicy::Verdict NicknamePolicy::Check(std::string_view name) const {
    if (name.empty()) return Verdict::Empty;
    size_t count = 0;
    for (size_t i = 0; i < name.size();) {
        char32_t cp = 0;
        if (!NextCodePoint(name, i, cp)) return Verdict::InvalidUtf8;
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return Verdict::ControlCharacter;
        ++count;
    }
    if (count > kMaxCharacters) return Verdict::TooLong;
    std::string key = Key(name);
    for (const auto& w : words_) {
        if (key.find(w) != std::string::npos) return Verdict::Forbidden;
    }
    return Verdict::Ok;
}

}  // namespace server
