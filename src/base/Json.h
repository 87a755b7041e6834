// The one reflection: a type lists its fields once and the same list reads and writes JSON,
// sets template fields and answers calls by method name.
//
//   struct HeroData {
//       int32_t id = 0;
//       int32_t lv = 1;
//       HeroState state = HeroState::NONE;
//       int64_t Atk() const;
//
//       template <class V> void Reflect(V& v) {
//           v.Field("id", id);
//           v.Field("lv", lv, {.min = 1});
//           v.Field("state", state, {.asName = true});   // enum written as its name
//           v.Derived("Atk", [this] { return Atk(); });  // written, never read
//       }
//   };
//
//   std::string text = base::ToJson(hero);
//   base::JsonErrors errors;
//   if (!base::FromJson(text, hero, &errors)) ...   // hero untouched on failure
//
// Reading matches member names without regard to letter case, ignores unknown members, keeps the
// field's initial value for a missing (or null) member, takes enumerations by name or number,
// and reports a value of the wrong type or out of range with the path of the field. Writing emits
// members in declared order, floats in their shortest round-trip form.
//
// Readers see a parsed value through JsonView, the same whether simdjson's document (what
// ParseJson builds) or a RapidJSON one (what simdjson refuses, and the trees code builds and edits)
// holds it. RapidJSON writes.
//
// Other leaf types plug in by specializing base::JsonCodec<T> (see the built-in ones below).
// A header that only lists a type's fields or declares a codec includes base/JsonFwd.h instead.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "base/Enum.h"
#include "base/JsonFwd.h"

namespace base {

static_assert(std::is_same_v<JsonWriter, rapidjson::Writer<rapidjson::StringBuffer>>);

class JsonItemIterator;
class JsonMemberIterator;
struct JsonMember;

namespace detail {
/// An array or object of simdjson's document, or an iterator over one, held as its bytes: only
/// Json.cpp, where documents are parsed, includes simdjson's header (a large one).
struct alignas(8) SimdRef {
    unsigned char bytes[16];
};
/// Two positions in simdjson's document are the same when their bytes are.
inline bool SameRef(const SimdRef& a, const SimdRef& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}
struct SimdDocument;
struct JsonSimd;
}  // namespace detail

/// A parsed value as every reader sees it: a node of simdjson's document (what ParseJson builds
/// for reading) or of a RapidJSON document (what simdjson refuses, and documents built in code),
/// answering alike: numbers have RapidJSON's kinds (a whole number that fits 64 bits signed is
/// Int64, one that fits unsigned is Uint64, both when it fits both; everything else Double).
/// A default view is no value at all (a member that is not there). Cheap to copy; valid while
/// its document lives.
///
/// A view into simdjson's document holds its kind and, for a scalar, the value itself, read once
/// when the view is made (by the iterators, in Json.cpp): questions to it are then answered here,
/// without calls; arrays and objects are walked through calls into Json.cpp.
class JsonView {
public:
    JsonView() = default;
    JsonView(const rapidjson::Value& v) : rapid_(&v) {}  // implicit: every RapidJSON value is a view

    explicit operator bool() const { return rapid_ != &kMissing; }

    bool IsNull() const { return IsSimd() ? kind_ == Kind::Null : rapid_->IsNull(); }
    bool IsBool() const { return IsSimd() ? kind_ == Kind::Bool : rapid_->IsBool(); }
    bool IsString() const { return IsSimd() ? kind_ == Kind::String : rapid_->IsString(); }
    bool IsArray() const { return IsSimd() ? kind_ == Kind::Array : rapid_->IsArray(); }
    bool IsObject() const { return IsSimd() ? kind_ == Kind::Object : rapid_->IsObject(); }
    bool IsNumber() const {
        if (!IsSimd()) return rapid_->IsNumber();
        return kind_ == Kind::Int64 || kind_ == Kind::Uint64 || kind_ == Kind::Double;
    }
    bool IsDouble() const { return IsSimd() ? kind_ == Kind::Double : rapid_->IsDouble(); }
    bool IsInt64() const { return IsSimd() ? kind_ == Kind::Int64 : rapid_->IsInt64(); }
    bool IsUint64() const {
        if (!IsSimd()) return rapid_->IsUint64();
        return kind_ == Kind::Uint64 || (kind_ == Kind::Int64 && simd_.i >= 0);
    }

    bool GetBool() const { return IsSimd() ? simd_.b : rapid_->GetBool(); }
    int64_t GetInt64() const { return IsSimd() ? simd_.i : rapid_->GetInt64(); }
    uint64_t GetUint64() const {
        if (!IsSimd()) return rapid_->GetUint64();
        return kind_ == Kind::Uint64 ? simd_.u : static_cast<uint64_t>(simd_.i);
    }
    /// Any number as a double (a whole number converted).
    double GetDouble() const {
        if (!IsSimd()) return rapid_->GetDouble();
        return kind_ == Kind::Double ? simd_.d
               : kind_ == Kind::Int64 ? static_cast<double>(simd_.i)
                                      : static_cast<double>(simd_.u);
    }
    std::string_view GetString() const {
        return IsSimd() ? std::string_view(simd_.s.data, simd_.s.size)
                        : std::string_view(rapid_->GetString(), rapid_->GetStringLength());
    }

    /// Elements of an array or members of an object.
    size_t Size() const;

    using ItemIterator = JsonItemIterator;
    using MemberIterator = JsonMemberIterator;
    using Member = JsonMember;
    template <class I>
    struct Range {
        I first, last;
        I begin() const { return first; }
        I end() const { return last; }
    };
    /// The elements of an array (nothing for any other value).
    Range<ItemIterator> Items() const;
    /// The members of an object in document order, duplicates included (nothing for any other value).
    Range<MemberIterator> Members() const;

private:
    friend std::string JsonToText(const JsonView& v);
    friend struct detail::JsonSimd;
    // simdjson's element types, by the same values (Json.cpp checks that they are).
    enum class Kind : char {
        Array = '[',
        Object = '{',
        Int64 = 'l',
        Uint64 = 'u',
        Double = 'd',
        String = '"',
        Bool = 't',
        Null = 'n',
    };
    bool IsSimd() const { return rapid_ == nullptr; }
    // A missing value reads as RapidJSON's null; a view into simdjson's document has no RapidJSON value.
    static inline const rapidjson::Value kMissing;
    const rapidjson::Value* rapid_ = &kMissing;
    Kind kind_ = Kind::Null;  // the rest: a value of simdjson's document
    union {
        detail::SimdRef ref;  // array, object
        int64_t i;
        uint64_t u;
        double d;
        bool b;
        struct {
            const char* data;
            size_t size;
        } s;
    } simd_{};
};

class JsonItemIterator {
public:
    JsonView operator*() const { return isSimd_ ? SimdItem() : JsonView(*rapid_); }
    JsonItemIterator& operator++() {
        if (isSimd_) {
            SimdNext();
        } else {
            ++rapid_;
        }
        return *this;
    }
    bool operator==(const JsonItemIterator& o) const {
        return isSimd_ ? detail::SameRef(simd_, o.simd_) : rapid_ == o.rapid_;
    }

private:
    friend class JsonView;
    friend struct detail::JsonSimd;
    // simdjson's array iterator (Json.cpp).
    JsonView SimdItem() const;
    void SimdNext();
    const rapidjson::Value* rapid_ = nullptr;
    detail::SimdRef simd_{};
    bool isSimd_ = false;
};

struct JsonMember {
    std::string_view name;
    JsonView value;
};
class JsonMemberIterator {
public:
    std::string_view Name() const {
        return isSimd_ ? SimdName() : std::string_view(rapid_->name.GetString(), rapid_->name.GetStringLength());
    }
    JsonView Value() const { return isSimd_ ? SimdValue() : JsonView(rapid_->value); }
    JsonMember operator*() const { return {Name(), Value()}; }
    /// Value(), then ++.
    JsonView Take() {
        if (isSimd_) return SimdTake();
        return JsonView((rapid_++)->value);
    }
    JsonMemberIterator& operator++() {
        if (isSimd_) {
            SimdNext();
        } else {
            ++rapid_;
        }
        return *this;
    }
    bool operator==(const JsonMemberIterator& o) const {
        return isSimd_ ? detail::SameRef(simd_, o.simd_) : rapid_ == o.rapid_;
    }

private:
    friend class JsonView;
    friend struct detail::JsonSimd;
    // simdjson's object iterator (Json.cpp).
    std::string_view SimdName() const;
    JsonView SimdValue() const;
    JsonView SimdTake();
    void SimdNext();
    rapidjson::Value::ConstMemberIterator rapid_;
    detail::SimdRef simd_{};
    bool isSimd_ = false;
};

/// Compact text of a parsed value, as RapidJSON's writer writes it.
std::string JsonToText(const JsonView& v);

/// Where a reader is in the document, for error messages; errors collect, reading goes on.
class JsonReadContext {
public:
    explicit JsonReadContext(std::string root) : root_(std::move(root)) {}
    void Error(std::string what) { errors_.push_back({Where(), std::move(what)}); }
    /// `name` must stay valid until the matching Pop (field names and the document's own keys
    /// do): the path is spelled out only when an error needs it.
    void PushMember(std::string_view name) { Push(name, 0, false); }
    void PushIndex(size_t i) { Push({}, i, true); }
    void Pop() { --depth_; }
    std::string Where() const;
    JsonErrors& Errors() { return errors_; }
    bool Ok() const { return errors_.empty(); }

private:
    struct Step {
        std::string_view name;
        size_t index;
        bool isIndex;
    };
    // Steps below depth_ are the path; the vector only grows, so a push is a store.
    void Push(std::string_view name, size_t index, bool isIndex) {
        if (depth_ == path_.size()) Grow();
        Step& step = path_[depth_++];
        step.name = name;
        step.index = index;
        step.isIndex = isIndex;
    }
    void Grow();
    std::string root_;
    std::vector<Step> path_;
    size_t depth_ = 0;
    JsonErrors errors_;
};

namespace detail {
bool NotANumber(JsonReadContext& ctx);
inline bool ReadNumber(const JsonView& v, double& out, JsonReadContext& ctx) {
    if (!v.IsNumber()) return NotANumber(ctx);
    out = v.GetDouble();
    return true;
}
/// Reads a whole number that fits I; a float with no fraction is accepted.
bool ReadInteger64(const JsonView& v, long long& s, unsigned long long& u, bool& isUnsigned, JsonReadContext& ctx);

template <class I>
bool ReadInteger(const JsonView& v, I& out, JsonReadContext& ctx) {
    long long s = 0;
    unsigned long long u = 0;
    bool isUnsigned = false;
    if (v.IsInt64()) {
        s = v.GetInt64();  // the common case, without the call
    } else if (!ReadInteger64(v, s, u, isUnsigned, ctx)) {
        return false;
    }
    if (isUnsigned) {
        if (u > static_cast<unsigned long long>(std::numeric_limits<I>::max())) {
            ctx.Error("number " + std::to_string(u) + " out of range");
            return false;
        }
        out = static_cast<I>(u);
        return true;
    }
    if constexpr (std::is_unsigned_v<I>) {
        if (s < 0 || static_cast<unsigned long long>(s) > static_cast<unsigned long long>(std::numeric_limits<I>::max())) {
            ctx.Error("number " + std::to_string(s) + " out of range");
            return false;
        }
    } else {
        if (s < static_cast<long long>(std::numeric_limits<I>::min()) ||
            s > static_cast<long long>(std::numeric_limits<I>::max())) {
            ctx.Error("number " + std::to_string(s) + " out of range");
            return false;
        }
    }
    out = static_cast<I>(s);
    return true;
}
void WriteFloat(JsonWriter& w, double v, bool single);
bool CheckBounds(double v, const FieldOptions& opt, JsonReadContext& ctx);
inline bool CheckRange(double v, const FieldOptions& opt, JsonReadContext& ctx) {
    return (!opt.min && !opt.max) || CheckBounds(v, opt, ctx);
}
/// `name` is the value's own text (valid while its document lives).
bool ReadEnumNumberOrName(const JsonView& v, long long& out, bool& byName, std::string_view& name,
                          JsonReadContext& ctx);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
}  // namespace detail

template <class T>
bool ReadJson(const JsonView& v, T& out, JsonReadContext& ctx, const FieldOptions& opt = {});
template <class T>
void WriteJson(JsonWriter& w, const T& value, const FieldOptions& opt = {});

// ---- built-in codecs -------------------------------------------------------------------------

template <>
struct JsonCodec<bool> {
    static bool Read(const JsonView& v, bool& out, JsonReadContext& ctx, const FieldOptions&);
    static void Write(JsonWriter& w, bool b, const FieldOptions&) { w.Bool(b); }
};

template <class I>
struct JsonCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static bool Read(const JsonView& v, I& out, JsonReadContext& ctx, const FieldOptions& opt) {
        I tmp{};
        if (!detail::ReadInteger(v, tmp, ctx)) return false;
        if (!detail::CheckRange(static_cast<double>(tmp), opt, ctx)) return false;
        out = tmp;
        return true;
    }
    static void Write(JsonWriter& w, I i, const FieldOptions&) {
        if constexpr (std::is_signed_v<I>) {
            w.Int64(static_cast<int64_t>(i));
        } else {
            w.Uint64(static_cast<uint64_t>(i));
        }
    }
};

template <class F>
struct JsonCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool Read(const JsonView& v, F& out, JsonReadContext& ctx, const FieldOptions& opt) {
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
    static void Write(JsonWriter& w, F f, const FieldOptions&) {
        detail::WriteFloat(w, static_cast<double>(f), std::is_same_v<F, float>);
    }
};

template <>
struct JsonCodec<std::string> {
    static bool Read(const JsonView& v, std::string& out, JsonReadContext& ctx, const FieldOptions&);
    static void Write(JsonWriter& w, const std::string& s, const FieldOptions&) {
        w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    }
};

template <class E>
struct JsonCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const JsonView& v, E& out, JsonReadContext& ctx, const FieldOptions& opt) {
        long long number = 0;
        bool byName = false;
        std::string_view name;
        if (!detail::ReadEnumNumberOrName(v, number, byName, name, ctx)) return false;
        if constexpr (NamedEnum<E>) {
            if (byName) {
                auto e = EnumFromName<E>(name);
                if (!e) {
                    ctx.Error("unknown name \"" + std::string(name) + "\"");
                    return false;
                }
                out = *e;
                return true;
            }
        } else if (byName) {
            ctx.Error("expected a number");
            return false;
        }
        if (!detail::CheckRange(static_cast<double>(number), opt, ctx)) return false;
        out = static_cast<E>(number);
        return true;
    }
    static void Write(JsonWriter& w, E e, const FieldOptions& opt) {
        if constexpr (NamedEnum<E>) {
            if (opt.asName) {
                auto n = EnumName(e);
                w.String(n.data(), static_cast<rapidjson::SizeType>(n.size()));
                return;
            }
        }
        w.Int64(static_cast<int64_t>(e));
    }
};

template <class T>
struct JsonCodec<std::vector<T>> {
    static bool Read(const JsonView& v, std::vector<T>& out, JsonReadContext& ctx, const FieldOptions& opt) {
        if (!v.IsArray()) {
            ctx.Error("expected an array");
            return false;
        }
        std::vector<T> tmp;
        tmp.reserve(v.Size());
        bool ok = true;
        size_t i = 0;
        for (JsonView element : v.Items()) {
            ctx.PushIndex(i++);
            if constexpr (std::is_same_v<T, bool>) {
                bool item = false;
                ok = ReadJson(element, item, ctx, opt) && ok;
                tmp.push_back(item);
            } else {
                ok = ReadJson(element, tmp.emplace_back(), ctx, opt) && ok;  // read in place: no copy
            }
            ctx.Pop();
        }
        if (ok) out = std::move(tmp);
        return ok;
    }
    static void Write(JsonWriter& w, const std::vector<T>& list, const FieldOptions& opt) {
        w.StartArray();
        for (const auto& item : list) WriteJson(w, item, opt);
        w.EndArray();
    }
};

template <class T>
struct JsonCodec<std::map<std::string, T>> {
    static bool Read(const JsonView& v, std::map<std::string, T>& out, JsonReadContext& ctx,
                     const FieldOptions& opt) {
        if (!v.IsObject()) {
            ctx.Error("expected an object");
            return false;
        }
        std::map<std::string, T> tmp;
        bool ok = true;
        for (const JsonView::Member member : v.Members()) {
            ctx.PushMember(member.name);
            T item{};
            ok = ReadJson(member.value, item, ctx, opt) && ok;
            ctx.Pop();
            tmp.emplace(std::string(member.name), std::move(item));
        }
        if (ok) out = std::move(tmp);
        return ok;
    }
    static void Write(JsonWriter& w, const std::map<std::string, T>& map, const FieldOptions& opt) {
        w.StartObject();
        for (const auto& [k, item] : map) {
            w.Key(k.data(), static_cast<rapidjson::SizeType>(k.size()));
            WriteJson(w, item, opt);
        }
        w.EndObject();
    }
};

template <class T>
struct JsonCodec<std::optional<T>> {
    static bool Read(const JsonView& v, std::optional<T>& out, JsonReadContext& ctx, const FieldOptions& opt) {
        T tmp{};
        if (!ReadJson(v, tmp, ctx, opt)) return false;
        out = std::move(tmp);
        return true;
    }
    static void Write(JsonWriter& w, const std::optional<T>& o, const FieldOptions& opt) {
        if (o) {
            WriteJson(w, *o, opt);
        } else {
            w.Null();
        }
    }
};

template <>
struct JsonCodec<RawJson> {
    static bool Read(const JsonView& v, RawJson& out, JsonReadContext& ctx, const FieldOptions&);
    static void Write(JsonWriter& w, const RawJson& raw, const FieldOptions&);
};

// ---- reflected structs -------------------------------------------------------------------------

namespace detail {

class JsonReadVisitor {
public:
    JsonReadVisitor(const JsonView& obj, JsonReadContext& ctx)
        : members_(obj.Members()), cursor_(members_.first), ctx_(ctx) {}

    template <class F>
    void Field(std::string_view name, F& field, const FieldOptions& opt = {}) {
        const JsonView member = Find(name);
        if (member.IsNull()) return;  // missing or null: keep the default
        ctx_.PushMember(name);
        ok_ = ReadJson(member, field, ctx_, opt) && ok_;
        ctx_.Pop();
    }
    template <class G>
    void Derived(std::string_view, G&&) {}
    template <class M>
    void Method(std::string_view, M&&) {}
    bool Ok() const { return ok_; }

private:
    // Members usually come in field order: the one after the last found is tried first.
    JsonView Find(std::string_view name) {
        if (!(cursor_ == members_.last) && SameName(cursor_.Name(), name)) return cursor_.Take();
        return Search(name);
    }
    JsonView Search(std::string_view name);
    JsonView::Range<JsonView::MemberIterator> members_;
    JsonView::MemberIterator cursor_;
    JsonReadContext& ctx_;
    bool ok_ = true;
};

class JsonWriteVisitor {
public:
    explicit JsonWriteVisitor(JsonWriter& w) : w_(w) {}

    template <class F>
    void Field(std::string_view name, F& field, const FieldOptions& opt = {}) {
        w_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        WriteJson(w_, field, opt);
    }
    template <class G>
    void Derived(std::string_view name, G&& getter) {
        w_.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
        WriteJson(w_, getter());
    }
    template <class M>
    void Method(std::string_view, M&&) {}

private:
    JsonWriter& w_;
};

}  // namespace detail

template <Reflected T>
struct JsonCodec<T, void> {
    static bool Read(const JsonView& v, T& out, JsonReadContext& ctx, const FieldOptions&) {
        if (!v.IsObject()) {
            ctx.Error("expected an object");
            return false;
        }
        detail::JsonReadVisitor visitor(v, ctx);
        out.Reflect(visitor);
        return visitor.Ok();
    }
    static void Write(JsonWriter& w, const T& value, const FieldOptions&) {
        w.StartObject();
        detail::JsonWriteVisitor visitor(w);
        // Reflect lists fields through non-const references; the write visitor only reads them.
        const_cast<T&>(value).Reflect(visitor);
        w.EndObject();
    }
};

template <class T>
bool ReadJson(const JsonView& v, T& out, JsonReadContext& ctx, const FieldOptions& opt) {
    return JsonCodec<T>::Read(v, out, ctx, opt);
}

template <class T>
void WriteJson(JsonWriter& w, const T& value, const FieldOptions& opt) {
    JsonCodec<T>::Write(w, value, opt);
}

// ---- entry points -------------------------------------------------------------------------------

/// What ParseJson fills: simdjson's document where simdjson reads the text exactly as RapidJSON
/// does, else RapidJSON's own. Not copyable; the views it gives out live as long as it does.
class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    /// The root value; no value before a successful parse.
    JsonView Root() const { return root_; }

private:
    friend bool ParseJson(std::string_view, JsonDocument&, JsonError*, int);
    friend bool ParseJson(std::string_view, rapidjson::Document&, JsonError*, int);
    std::unique_ptr<detail::SimdDocument> simd_;
    std::unique_ptr<rapidjson::Document> rapid_;
    JsonView root_;
};

/// Parses JSON text (UTF-8). Iterative, so deep nesting cannot exhaust the stack. `maxDepth` 0 = no limit.
/// Numbers in full precision, typed as RapidJSON types them; simdjson parses first, and what it
/// refuses (or could type differently, such as "-0") RapidJSON parses and words the error of.
bool ParseJson(std::string_view text, JsonDocument& doc, JsonError* error = nullptr, int maxDepth = 0);
/// The same into a RapidJSON document, for code that walks or edits the tree itself.
bool ParseJson(std::string_view text, rapidjson::Document& doc, JsonError* error = nullptr, int maxDepth = 0);

/// The member `name` of an object, matched as the reflection matches field names: exactly, or else
/// the first without regard to letter case; null when `obj` is no object or has no such member.
const JsonValue* FindMember(const JsonValue& obj, std::string_view name);

/// Nesting depth of a parsed value (a scalar is 0, `[]` is 1).
int JsonDepth(const JsonView& v);

/// Reads `out` from a parsed value; on any error `out` is left as it was and every error is listed.
template <class T>
bool FromJsonValue(const JsonView& v, T& out, JsonErrors* errors = nullptr, std::string root = "") {
    JsonReadContext ctx(std::move(root));
    T tmp = out;
    bool ok = ReadJson(v, tmp, ctx) && ctx.Ok();
    if (ok) {
        out = std::move(tmp);
    } else if (errors) {
        errors->insert(errors->end(), ctx.Errors().begin(), ctx.Errors().end());
    }
    return ok;
}

/// Parses and reads `out` from JSON text; on any error `out` is left as it was.
template <class T>
bool FromJson(std::string_view text, T& out, JsonErrors* errors = nullptr, std::string root = "") {
    JsonDocument doc;
    JsonError parseError;
    if (!ParseJson(text, doc, &parseError)) {
        if (errors) errors->push_back({root, parseError.what});
        return false;
    }
    return FromJsonValue(doc.Root(), out, errors, std::move(root));
}

/// Writes a value as compact JSON text.
template <class T>
std::string ToJson(const T& value, const FieldOptions& opt = {}) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    WriteJson(writer, value, opt);
    return std::string(buffer.GetString(), buffer.GetSize());
}


}  // namespace base
