#include "server/GameApiSaveBody.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include <rapidjson/internal/dtoa.h>

#include "server/DataKinds.h"

namespace server {

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// Characters that end a run of plain string text: the quote, the backslash and the controls.
constexpr auto kStringStop = [] {
    std::array<bool, 256> stop{};
    for (int c = 0; c < 0x20; ++c) stop[static_cast<size_t>(c)] = true;
    stop['"'] = stop['\\'] = true;
    return stop;
}();

/// JSON text read strictly (as RFC 8259 has it, no extensions); every function returns false for
/// what the one pass does not take, which leaves the body to the record's reader.
class Scanner {
public:
    Scanner(std::string_view text, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    /// Only whitespace is left.
    bool AtEnd() {
        SkipSpace();
        return p_ == end_;
    }

    /// An object whose members `names` a record reads: each at most once and under its exact name;
    /// `read(i)` takes the value of names[i], any other member's value is checked and passed over.
    /// `seen` gets a bit per name given.
    template <size_t N, class Read>
    bool Record(const std::string_view (&names)[N], Read&& read, unsigned& seen) {
        static_assert(N <= 32);
        seen = 0;
        if (!Open('{')) return false;
        if (!Take('}')) {
            do {
                std::string_view key;
                if (!String(key) || !Take(':')) return false;
                size_t i = 0;
                for (; i < N && names[i] != key; ++i) {
                    if (EqualsIgnoreCase(names[i], key)) return false;
                }
                if (i == N) {
                    if (!Value()) return false;
                    continue;
                }
                if ((seen & (1u << i)) != 0 || !read(i)) return false;
                seen |= 1u << i;
            } while (Take(','));
            if (!Take('}')) return false;
        }
        --depth_;
        return true;
    }

    /// An array whose items `read()` takes one by one.
    template <class Read>
    bool List(Read&& read) {
        if (!Open('[')) return false;
        if (!Take(']')) {
            do {
                if (!read()) return false;
            } while (Take(','));
            if (!Take(']')) return false;
        }
        --depth_;
        return true;
    }

    /// The members every request carries: v (32 bits), p and d (texts), uid (64 bits).
    static constexpr size_t kCommonMembers = 4;
    bool Common(size_t i) {
        std::string_view text;
        switch (i) {
            case 0:
                return Integer(9);
            case 3:
                return Integer(18);
            default:
                return String(text);
        }
    }

    /// A string, `text` its characters between the quotes as written. Only the escapes the
    /// writer writes itself are taken.
    bool String(std::string_view& text) {
        bool escaped = false;
        return String(text, escaped);
    }
    bool String(std::string_view& text, bool& escaped) {
        if (!Take('"')) return false;
        const char* start = p_;
        escaped = false;
        for (;;) {
            p_ = Plain(p_);
            if (p_ == end_ || *p_ != '\\') break;
            if (++p_ == end_) return false;
            switch (*p_) {
                case '"':
                case '\\':
                case 'b':
                case 'f':
                case 'n':
                case 'r':
                case 't':
                    break;
                default:
                    return false;
            }
            escaped = true;
            ++p_;
        }
        if (p_ == end_ || *p_ != '"') return false;  // the end, or an unescaped control character
        text = std::string_view(start, static_cast<size_t>(p_ - start));
        ++p_;
        return true;
    }

    /// Any value, its text from the first character to the last; `written` tells whether the
    /// writer writes that value as the very same text. `arrayOfObjects`: the value is an array
    /// and every item is an object.
    bool Value(std::string_view& text, bool& written, bool& arrayOfObjects) {
        SkipSpace();
        written_ = true;
        const char* start = p_;
        arrayOfObjects = p_ != end_ && *p_ == '[';
        if (arrayOfObjects) {
            if (!List([&] {
                    SkipSpace();
                    if (p_ == end_ || *p_ != '{') arrayOfObjects = false;
                    return Value();
                })) {
                return false;
            }
        } else if (!Value()) {
            return false;
        }
        text = std::string_view(start, static_cast<size_t>(p_ - start));
        written = written_;
        return true;
    }

private:
    // The loops below step a local pointer: the bytes read are chars, which may alias p_, and
    // stepping p_ itself would store it on every byte.

    /// The end of the run of plain string text at `p`.
    const char* Plain(const char* p) const {
        while (p != end_ && !kStringStop[static_cast<unsigned char>(*p)]) ++p;
        return p;
    }

    const char* Digits(const char* p) const {
        while (p != end_ && IsDigit(*p)) ++p;
        return p;
    }

    /// Skips whitespace; a value holding any is not as the writer writes it.
    void SkipSpace() {
        const char* p = p_;
        while (p != end_ && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        if (p != p_) {
            written_ = false;
            p_ = p;
        }
    }

    bool Take(char c) {
        SkipSpace();
        if (p_ == end_ || *p_ != c) return false;
        ++p_;
        return true;
    }

    bool Open(char c) { return Take(c) && ++depth_ <= maxDepth_; }

    bool Value() {
        SkipSpace();
        if (p_ == end_) return false;
        std::string_view text;
        switch (*p_) {
            case '{': {
                if (!Open('{')) return false;
                if (!Take('}')) {
                    do {
                        if (!String(text) || !Take(':') || !Value()) return false;
                    } while (Take(','));
                    if (!Take('}')) return false;
                }
                --depth_;
                return true;
            }
            case '[':
                return List([this] { return Value(); });
            case '"':
                return String(text);
            case 't':
                return Literal("true");
            case 'f':
                return Literal("false");
            case 'n':
                return Literal("null");
            default:
                return Number(0);
        }
    }

    bool Literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0) {
            return false;
        }
        p_ += word.size();
        return true;
    }

    bool Integer(int maxDigits) {
        SkipSpace();
        return Number(maxDigits);
    }

    /// A number; `maxDigits` > 0 takes only integers of at most that many digits. An integer is
    /// written as given, but for "-0" (written "0"); one of more than 18 digits is not taken. A
    /// number with a fraction or exponent is written in the shortest form that reads back as the
    /// same double.
    bool Number(int maxDigits) {
        const char* const start = p_;
        if (p_ != end_ && *p_ == '-') ++p_;
        const char* const digits = p_;
        if (p_ == end_ || !IsDigit(*p_)) return false;
        if (*p_++ != '0') p_ = Digits(p_);
        const std::ptrdiff_t count = p_ - digits;
        bool integer = true;
        if (p_ != end_ && *p_ == '.') {
            integer = false;
            if (++p_ == end_ || !IsDigit(*p_)) return false;
            p_ = Digits(p_);
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            if (++p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return false;
            p_ = Digits(p_);
        }
        if (integer) {
            if (count > (maxDigits > 0 ? maxDigits : 18)) return false;
            if (*start == '-' && *digits == '0') written_ = false;
            return true;
        }
        if (maxDigits > 0) return false;
        double value = 0;
        const auto [end, error] = std::from_chars(start, p_, value);
        if (error != std::errc{} || end != p_ || !std::isfinite(value)) return false;
        char written[32];
        const char* const writtenEnd = rapidjson::internal::dtoa(value, written);
        if (std::string_view(written, static_cast<size_t>(writtenEnd - written)) !=
            std::string_view(start, static_cast<size_t>(p_ - start))) {
            written_ = false;
        }
        return true;
    }

    const char* p_;
    const char* const end_;
    const int maxDepth_;
    int depth_ = 0;
    bool written_ = true;
};

constexpr std::string_view kBodyMembers[] = {"v", "p", "d", "uid", "data_list"};
constexpr std::string_view kEntryMembers[] = {"v", "p", "d", "uid", "category", "data"};
constexpr unsigned kCategoryAndData = 3u << Scanner::kCommonMembers;

}  // namespace

bool ScanSaveBody(std::string_view body, size_t maxEntries, int maxDepth, std::vector<SaveSpan>& out) {
    out.clear();
    out.reserve(maxEntries);
    Scanner s(body, maxDepth);
    auto entry = [&] {
        if (out.size() == maxEntries) return false;
        SaveSpan span;
        bool arrayOfObjects = false;
        unsigned seen = 0;
        const bool read = s.Record(
            kEntryMembers,
            [&](size_t i) {
                if (i < Scanner::kCommonMembers) return s.Common(i);
                bool escaped = false;
                if (i == Scanner::kCommonMembers) return s.String(span.category, escaped) && !escaped;
                bool written = false;
                return s.Value(span.data, written, arrayOfObjects) && written;
            },
            seen);
        if (!read || (seen & kCategoryAndData) != kCategoryAndData) return false;
        const DataKind* kind = FindDataKind(span.category);
        if (kind == nullptr ||
            !(kind->shape == DataShape::Object ? span.data.front() == '{' : arrayOfObjects)) {
            return false;
        }
        out.push_back(span);
        return true;
    };
    unsigned seen = 0;
    const bool read = s.Record(
        kBodyMembers, [&](size_t i) { return i < Scanner::kCommonMembers ? s.Common(i) : s.List(entry); },
        seen);
    return read && (seen & (1u << Scanner::kCommonMembers)) != 0 && s.AtEnd();
}

}  // namespace server
