#include "base/Json.h"

#include <charconv>
#include <cmath>
#include <cctype>

#include <rapidjson/error/en.h>
#include <simdjson.h>

namespace base {

std::string JsonReadContext::Where() const {
    std::string out = root_;
    for (const Step& step : path_) {
        if (step.isIndex) {
            out.append("[").append(std::to_string(step.index)).append("]");
        } else {
            out.append(".").append(step.name);
        }
    }
    if (!out.empty() && out[0] == '.') out.erase(0, 1);
    return out;
}

namespace detail {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

static std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::vector<std::pair<std::string, long long>> ParseEnumList(std::string_view list) {
    std::vector<std::pair<std::string, long long>> out;
    long long next = 0;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view item = Trim(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        if (item.empty()) continue;
        size_t eq = item.find('=');
        std::string_view name = Trim(item.substr(0, eq));
        long long value = next;
        if (eq != std::string_view::npos) {
            std::string_view num = Trim(item.substr(eq + 1));
            bool negative = !num.empty() && num.front() == '-';
            if (negative) num.remove_prefix(1);
            int base = 10;
            if (num.size() > 2 && num[0] == '0' && (num[1] == 'x' || num[1] == 'X')) {
                base = 16;
                num.remove_prefix(2);
            }
            unsigned long long magnitude = 0;
            auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), magnitude, base);
            // Only integer literals are supported; anything else is a programming error in the list.
            if (ec != std::errc{} || ptr != num.data() + num.size()) std::abort();
            value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
        }
        out.emplace_back(std::string(name), value);
        next = value + 1;
    }
    return out;
}

bool ReadNumber(const JsonValue& v, double& out, JsonReadContext& ctx) {
    if (!v.IsNumber()) {
        ctx.Error("expected a number");
        return false;
    }
    out = v.GetDouble();
    return true;
}

bool ReadInteger64(const JsonValue& v, long long& s, unsigned long long& u, bool& isUnsigned,
                   JsonReadContext& ctx) {
    isUnsigned = false;
    if (v.IsInt64()) {
        s = v.GetInt64();
        return true;
    }
    if (v.IsUint64()) {
        u = v.GetUint64();
        isUnsigned = true;
        return true;
    }
    if (v.IsDouble()) {
        double d = v.GetDouble();
        if (std::trunc(d) != d) {
            ctx.Error("expected a whole number, got " + JsonToText(v));
            return false;
        }
        if (d < -9.2e18 || d > 9.2e18) {
            ctx.Error("number " + JsonToText(v) + " out of range");
            return false;
        }
        s = static_cast<long long>(d);
        return true;
    }
    ctx.Error("expected a number");
    return false;
}

void WriteFloat(JsonWriter& w, double v, bool single) {
    if (!std::isfinite(v)) {
        // JSON has no infinities or NaN; 0 keeps the document readable.
        w.Int(0);
        return;
    }
    char buf[64];
    std::to_chars_result r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                                    : std::to_chars(buf, buf + sizeof buf, v);
    std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    w.RawValue(text.data(), text.size(), rapidjson::kNumberType);
}

bool CheckRange(double v, const FieldOptions& opt, JsonReadContext& ctx) {
    if ((opt.min && v < *opt.min) || (opt.max && v > *opt.max)) {
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        std::string what = "value " + std::string(buf, r.ptr) + " out of range";
        if (opt.min) what += " (min " + std::to_string(static_cast<long long>(*opt.min)) + ")";
        if (opt.max) what += " (max " + std::to_string(static_cast<long long>(*opt.max)) + ")";
        ctx.Error(std::move(what));
        return false;
    }
    return true;
}

bool ReadEnumNumberOrName(const JsonValue& v, long long& out, bool& byName, std::string& name,
                          JsonReadContext& ctx) {
    if (v.IsString()) {
        name.assign(v.GetString(), v.GetStringLength());
        // A number written as text ("3") still names the value 3.
        auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), out);
        byName = !(ec == std::errc{} && ptr == name.data() + name.size() && !name.empty());
        return true;
    }
    unsigned long long u = 0;
    bool isUnsigned = false;
    if (!ReadInteger64(v, out, u, isUnsigned, ctx)) return false;
    if (isUnsigned) out = static_cast<long long>(u);
    byName = false;
    return true;
}

const JsonValue* JsonReadVisitor::Find(std::string_view name) {
    auto keyOf = [](const auto& member) {
        return std::string_view(member.name.GetString(), member.name.GetStringLength());
    };
    const rapidjson::SizeType count = obj_.MemberCount();
    if (cursor_ < count) {
        const auto& member = obj_.MemberBegin()[cursor_];
        if (keyOf(member) == name) {
            ++cursor_;
            return &member.value;
        }
    }
    // One pass: an exact match wins; otherwise the first match without regard to letter case.
    const JsonValue* folded = nullptr;
    rapidjson::SizeType foldedIndex = 0;
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        const auto& member = obj_.MemberBegin()[i];
        std::string_view key = keyOf(member);
        if (key == name) {
            cursor_ = i + 1;
            return &member.value;
        }
        if (folded == nullptr && EqualsIgnoreCase(key, name)) {
            folded = &member.value;
            foldedIndex = i;
        }
    }
    if (folded != nullptr) cursor_ = foldedIndex + 1;
    return folded;
}

}  // namespace detail

bool JsonCodec<bool>::Read(const JsonValue& v, bool& out, JsonReadContext& ctx, const FieldOptions&) {
    if (v.IsBool()) {
        out = v.GetBool();
        return true;
    }
    if (v.IsInt64()) {  // 0/1 flags are common in hand-written data
        out = v.GetInt64() != 0;
        return true;
    }
    ctx.Error("expected true or false");
    return false;
}

template <class F>
bool JsonCodec<F, std::enable_if_t<std::is_floating_point_v<F>>>::Read(const JsonValue& v, F& out,
                                                                       JsonReadContext& ctx,
                                                                       const FieldOptions& opt) {
    double d = 0;
    if (!detail::ReadNumber(v, d, ctx)) return false;
    if (std::is_same_v<F, float> && std::isfinite(d) && std::fabs(d) > 3.4028234663852886e38) {
        ctx.Error("number " + JsonToText(v) + " out of range");
        return false;
    }
    if (!detail::CheckRange(d, opt, ctx)) return false;
    out = static_cast<F>(d);
    return true;
}
template struct JsonCodec<float>;
template struct JsonCodec<double>;

bool JsonCodec<std::string>::Read(const JsonValue& v, std::string& out, JsonReadContext& ctx,
                                  const FieldOptions&) {
    if (!v.IsString()) {
        ctx.Error("expected a text");
        return false;
    }
    out.assign(v.GetString(), v.GetStringLength());
    return true;
}

bool JsonCodec<RawJson>::Read(const JsonValue& v, RawJson& out, JsonReadContext&, const FieldOptions&) {
    out.text = JsonToText(v);
    return true;
}

void JsonCodec<RawJson>::Write(JsonWriter& w, const RawJson& raw, const FieldOptions&) {
    if (raw.text.empty()) {
        w.Null();
        return;
    }
    w.RawValue(raw.text.data(), raw.text.size(), rapidjson::kObjectType);
}

int JsonDepth(const JsonValue& root) {
    // Explicit stack: the value may be deeper than the call stack allows.
    int maxDepth = 0;
    std::vector<std::pair<const JsonValue*, int>> stack{{&root, 0}};
    while (!stack.empty()) {
        auto [v, d] = stack.back();
        stack.pop_back();
        if (v->IsArray()) {
            maxDepth = std::max(maxDepth, d + 1);
            for (const auto& item : v->GetArray()) stack.emplace_back(&item, d + 1);
        } else if (v->IsObject()) {
            maxDepth = std::max(maxDepth, d + 1);
            for (const auto& m : v->GetObject()) stack.emplace_back(&m.value, d + 1);
        } else {
            maxDepth = std::max(maxDepth, d);
        }
    }
    return maxDepth;
}

const JsonValue* FindMember(const JsonValue& obj, std::string_view name) {
    if (!obj.IsObject()) return nullptr;
    const JsonValue* folded = nullptr;
    for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it) {
        std::string_view key(it->name.GetString(), it->name.GetStringLength());
        if (key == name) return &it->value;
        if (folded == nullptr && detail::EqualsIgnoreCase(key, name)) folded = &it->value;
    }
    return folded;
}

namespace {

/// Sends a simdjson element to a RapidJSON document as the SAX events RapidJSON's own reader
/// would send for the same text (the same number kinds, full precision), so the document is
/// built the way a parse builds it; false where it cannot be sure, and the caller parses again.
template <class Handler>
bool SendEvents(simdjson::dom::element e, Handler& h) {
    using Type = simdjson::dom::element_type;
    switch (e.type()) {
        case Type::OBJECT: {
            const simdjson::dom::object members = e.get_object().value_unsafe();
            h.StartObject();
            rapidjson::SizeType count = 0;
            for (simdjson::dom::key_value_pair member : members) {
                h.Key(member.key.data(), static_cast<rapidjson::SizeType>(member.key.size()), true);
                if (!SendEvents(member.value, h)) return false;
                ++count;
            }
            return h.EndObject(count);
        }
        case Type::ARRAY: {
            const simdjson::dom::array items = e.get_array().value_unsafe();
            h.StartArray();
            rapidjson::SizeType count = 0;
            for (simdjson::dom::element item : items) {
                if (!SendEvents(item, h)) return false;
                ++count;
            }
            return h.EndArray(count);
        }
        case Type::STRING: {
            const std::string_view text = e.get_string().value_unsafe();
            return h.String(text.data(), static_cast<rapidjson::SizeType>(text.size()), true);
        }
        case Type::INT64: {  // the reader's choice: uint, uint64, int, int64, the narrowest that fits
            const int64_t i = e.get_int64().value_unsafe();
            if (i >= 0) return i <= 0xFFFFFFFFll ? h.Uint(static_cast<unsigned>(i)) : h.Uint64(static_cast<uint64_t>(i));
            return i >= -2147483648ll ? h.Int(static_cast<int>(i)) : h.Int64(i);
        }
        case Type::UINT64:
            return h.Uint64(e.get_uint64().value_unsafe());
        case Type::DOUBLE: {
            const double d = e.get_double().value_unsafe();
            if (d == 0 && std::signbit(d)) return false;  // "-0" is an integer to RapidJSON
            return h.Double(d);
        }
        case Type::BOOL:
            return h.Bool(e.get_bool().value_unsafe());
        case Type::NULL_VALUE:
            return h.Null();
    }
    return false;
}

/// simdjson's parse (several times faster on large documents) turned into `doc`; false for
/// anything it refuses or is not sure of, which RapidJSON then parses (and words the error).
bool ParseWithSimdjson(std::string_view text, rapidjson::Document& doc) {
    thread_local simdjson::dom::parser parser;
    const simdjson::padded_string padded(text.data(), text.size());
    simdjson::dom::element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) return false;
    bool sent = false;
    auto generate = [&](rapidjson::Document& handler) { return sent = SendEvents(root, handler); };
    rapidjson::Document built;  // a fresh one: no parse error left over from an earlier use of doc
    built.Populate(generate);
    if (sent) doc.Swap(built);
    return sent;
}

}  // namespace

bool ParseJson(std::string_view text, rapidjson::Document& doc, JsonError* error, int maxDepth) {
    if (ParseWithSimdjson(text, doc)) {
        if (maxDepth > 0 && JsonDepth(doc) > maxDepth) {
            if (error) error->what = "JSON nested deeper than " + std::to_string(maxDepth);
            return false;
        }
        return true;
    }
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        if (error) {
            error->what = std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                          " at offset " + std::to_string(doc.GetErrorOffset());
        }
        return false;
    }
    if (maxDepth > 0 && JsonDepth(doc) > maxDepth) {
        if (error) error->what = "JSON nested deeper than " + std::to_string(maxDepth);
        return false;
    }
    return true;
}

std::string JsonToText(const JsonValue& v) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    v.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace base
