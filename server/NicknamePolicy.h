// Which nicknames the server accepts. The word list is the file the client reads too, so both
// refuse the same names; the server also folds ASCII letter case, which the client does not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace server {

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
    /// The form two names are compared in for uniqueness ("Admin" and "aDMIN" are one name).
    static std::string Key(std::string_view name);
    size_t WordCount() const { return words_.size(); }

private:
    std::vector<std::string> words_;  // already folded by Key()
};

}  // namespace server
