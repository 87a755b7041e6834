// Which nicknames the server accepts. The word list is the file the client reads too, so both
// refuse the same names; the server also compares names in their NFKC form with ASCII letter
// case folded (full-width "ＡＤＭＩＮ" is "admin"), which the client does not, and refuses
// invisible characters (controls, zero-width and bidi controls, fillers) and blank names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace server {

/// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or truncated sequences).
bool IsUtf8(std::string_view text);

class NicknamePolicy {
public:
    static constexpr size_t kMaxCharacters = 20;  // Unicode characters, not bytes

    enum class Verdict { Ok, Empty, TooLong, ControlCharacter, InvalidUtf8, Forbidden };

    explicit NicknamePolicy(std::vector<std::string> words = {});
    /// Reads a word list: one word per line, "#" starts a comment line, the first empty line
    /// ends the list (as the client reads it). Throws std::runtime_error when unreadable.
    static NicknamePolicy FromFile(const std::string& path);
    static NicknamePolicy FromText(std::string_view text);

    Verdict Check(std::string_view name) const;
    /// The form two names are compared in, for uniqueness and for the word list: NFKC with
    /// ASCII letters folded ("Admin", "aDMIN" and "ＡＤＭＩＮ" are one name).
    static std::string Key(std::string_view name);
    size_t WordCount() const { return words_.size(); }

private:
    std::vector<std::string> words_;  // already folded by Key()
};

}  // namespace server
