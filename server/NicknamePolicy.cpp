/*
 * Decides whether a nickname is acceptable by checking its raw characters first and then a
 * normalized key made from it. The listed words and the tested name go through the same key
 * function, so the word search is a plain byte comparison. The list is parsed once into the
 * object, and checking only reads it.
 */
#include "server/NicknamePolicy.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <simdjson.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {

namespace {

/// Decodes one UTF-8 sequence at `i`; false for malformed, overlong or surrogate input.
bool NextCodePoint(std::string_view s, size_t& i, char32_t& cp) {
    UChar32 c = 0;
    int32_t at = static_cast<int32_t>(i);
    U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), at, static_cast<int32_t>(s.size()), c);
    if (c < 0) return false;
    cp = static_cast<char32_t>(c);
    // Written only on success, so after malformed input the caller's index still points at the bad
    // sequence.
    i = static_cast<size_t>(at);
    return true;
}

/// Characters a name must not hold: controls, format characters (zero-width, bidi controls),
/// line and paragraph separators, and whatever renders as nothing (fillers, ignorables).
bool IsRefused(char32_t cp) {
    const auto c = static_cast<UChar32>(cp);
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
            return true;
        default:
            // These properties cut across the general categories: the Hangul filler U+3164 counts
            // as a letter, yet it is default-ignorable and is refused here.
            return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
                   u_hasBinaryProperty(c, UCHAR_NONCHARACTER_CODE_POINT);
    }
}

/// NFKC: full-width and other compatibility forms become the plain letters they look like.
std::string Nfkc(std::string_view name) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status)) throw std::runtime_error("ICU has no NFKC data");
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    icu::UnicodeString normal = nfkc->normalize(text, status);
    if (U_FAILURE(status)) return std::string(name);
    std::string out;
    normal.toUTF8String(out);
    return out;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    // Every request body passes here: simdjson's check takes many bytes a step.
    return simdjson::validate_utf8(text.data(), text.size());
}

NicknamePolicy::NicknamePolicy(std::vector<std::string> words) {
    for (auto& w : words) {
        // An empty word would be found in every key and make every name Forbidden.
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
        // The file is read in binary mode, so a CRLF list keeps its CR. It must go before the
        // empty test, or a blank CRLF line would not end the list.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) break;
        if (line.front() == '#') continue;
        words.emplace_back(line);
    }
    return NicknamePolicy(std::move(words));
}

std::string NicknamePolicy::Key(std::string_view name) {
    std::string key = Nfkc(name);
    for (char& c : key) {
        // Bytes of multi-byte UTF-8 sequences are all 0x80 or above, so this byte-wise fold cannot
        // alter them.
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
        if (IsRefused(cp)) return Verdict::ControlCharacter;
        ++count;
    }
    // Counts the characters as typed, before NFKC can expand them: the single ligature "ﬁ" counts
    // as one though its key holds two. A bad character anywhere is reported ahead of excess
    // length.
    if (count > kMaxCharacters) return Verdict::TooLong;
    std::string key = Key(name);
    bool blank = true;
    for (size_t i = 0; i < key.size() && blank;) {
        char32_t cp = 0;
        NextCodePoint(key, i, cp);
        // Runs on the key and stops at the first character that is not white space, so a name of
        // spaces alone is Empty.
        blank = u_isUWhiteSpace(static_cast<UChar32>(cp));
    }
    if (blank) return Verdict::Empty;
    for (const auto& w : words_) {
        // Matches anywhere in the key: a listed "admin" also refuses "xADMINx".
        if (key.find(w) != std::string::npos) return Verdict::Forbidden;
    }
    return Verdict::Ok;
}

}  // namespace server
