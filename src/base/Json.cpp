/*
 * Parses JSON text, with simdjson when it reads the text as RapidJSON would and with RapidJSON
 * otherwise, and holds the compiled half of the readers and writers that work on the result.
 * ParseJson picks the parser, makes a JsonView of the root and checks its depth; Items and Members
 * then hand out iterators over either kind of tree. JsonSimd converts between simdjson's own types
 * and the raw bytes that views and iterators carry. SendEvents goes the other way and replays a
 * simdjson tree as SAX events, for JsonToText and for building a RapidJSON document. Parses on one
 * thread share a parser and a spare document, so memory is reused without locks.
 */
#include "base/Json.h"

#include <charconv>
#include <cmath>
#include <cctype>
#include <cstring>

#include <rapidjson/error/en.h>
#include <simdjson.h>

namespace base {

namespace detail {

// Json.h knows this type by name alone and owns it through a unique_ptr, so JsonDocument's
// constructor and destructor have to be defined in this file, where the type is complete.
struct SimdDocument {
    simdjson::dom::document doc;
};

/// The simdjson values that views and iterators hold as bytes, and views made from them.
struct JsonSimd {
    using Kind = JsonView::Kind;
    using Type = simdjson::dom::element_type;
    template <Kind ours, Type theirs>
    static constexpr bool kSame = static_cast<char>(ours) == static_cast<char>(theirs);
    // View casts simdjson's type straight to Kind without a table; if the values ever differed,
    // the build must stop here rather than mislabel values.
    static_assert(kSame<Kind::Array, Type::ARRAY> && kSame<Kind::Object, Type::OBJECT> &&
                  kSame<Kind::Int64, Type::INT64> && kSame<Kind::Uint64, Type::UINT64> &&
                  kSame<Kind::Double, Type::DOUBLE> && kSame<Kind::String, Type::STRING> &&
                  kSame<Kind::Bool, Type::BOOL> && kSame<Kind::Null, Type::NULL_VALUE>);

    // Held as bytes, and (iterators) compared as bytes: no padding, nothing but the position.
    template <class S>
    static SimdRef Ref(const S& s) {
        // Padding bytes would be unspecified, and two iterators at the same place could then
        // compare unequal in SameRef and a loop would run past its end. Equal sizes make sure that
        // no byte of the ref is left unset.
        static_assert(std::is_trivially_copyable_v<S> && std::has_unique_object_representations_v<S> &&
                      sizeof(S) == sizeof(SimdRef) && alignof(S) <= alignof(SimdRef));
        SimdRef ref;
        std::memcpy(ref.bytes, &s, sizeof s);
        return ref;
    }
    // The caller must name the very type that Ref stored: the bytes carry no tag, and a wrong S
    // would be reinterpreted silently.
    template <class S>
    static S As(const SimdRef& ref) {
        S s;
        std::memcpy(&s, ref.bytes, sizeof s);
        return s;
    }
    // Valid for arrays and objects alone. For a scalar the union holds the value itself, so there
    // is no element to restore.
    static simdjson::dom::element Element(const JsonView& v) {
        return As<simdjson::dom::element>(v.simd_.ref);
    }

    /// A view of an element, its scalar read here once.
    [[gnu::flatten]] static JsonView View(simdjson::dom::element e) {
        JsonView v;
        // A null pointer here is what marks a simdjson view. Left at its default, the view would
        // count as missing, and even a JSON null in the document must count as present.
        v.rapid_ = nullptr;
        v.kind_ = static_cast<Kind>(e.type());
        switch (v.kind_) {
            case Kind::Array:
            case Kind::Object:
                v.simd_.ref = Ref(e);
                break;
            case Kind::Int64:
                // The unchecked getters in this switch are sound because the kind was taken from
                // the element's own type just above.
                v.simd_.i = e.get_int64().value_unsafe();
                break;
            case Kind::Uint64:
                v.simd_.u = e.get_uint64().value_unsafe();
                break;
            case Kind::Double:
                v.simd_.d = e.get_double().value_unsafe();
                break;
            case Kind::String: {
                // Nothing is copied: the view points into the document's string storage and dies
                // with it.
                const std::string_view text = e.get_string().value_unsafe();
                v.simd_.s = {text.data(), text.size()};
                break;
            }
            case Kind::Bool:
                v.simd_.b = e.get_bool().value_unsafe();
                break;
            case Kind::Null:
                break;
        }
        return v;
    }

    template <class I, class Container>
    static JsonView::Range<I> Walk(const Container& c) {
        JsonView::Range<I> range;
        // The iterators' operator== looks at the flag of its left operand, so both ends carry it.
        range.first.isSimd_ = range.last.isSimd_ = true;
        range.first.simd_ = Ref(c.begin());
        range.last.simd_ = Ref(c.end());
        return range;
    }

    template <class Handler>
    static void SendEvents(const JsonView& v, Handler& h);
};

}  // namespace detail

using detail::JsonSimd;
using SimdItems = simdjson::dom::array::iterator;
using SimdMembers = simdjson::dom::object::iterator;

// The functions that make a view are flattened: it is made in place, without a further call (the
// records reader's inner step).
[[gnu::flatten]] JsonView JsonItemIterator::SimdItem() const {
    return JsonSimd::View(*JsonSimd::As<SimdItems>(simd_));
}
void JsonItemIterator::SimdNext() {
    auto it = JsonSimd::As<SimdItems>(simd_);
    // The bytes are the iterator's whole state, so a step unpacks them, advances and packs them
    // again.
    simd_ = JsonSimd::Ref(++it);
}
std::string_view JsonMemberIterator::SimdName() const { return JsonSimd::As<SimdMembers>(simd_).key(); }
[[gnu::flatten]] JsonView JsonMemberIterator::SimdValue() const {
    return JsonSimd::View(JsonSimd::As<SimdMembers>(simd_).value());
}
// Unpacks the iterator once for both the value and the step, where Value() followed by ++ would do
// it twice.
[[gnu::flatten]] JsonView JsonMemberIterator::SimdTake() {
    auto it = JsonSimd::As<SimdMembers>(simd_);
    const JsonView value = JsonSimd::View(it.value());
    simd_ = JsonSimd::Ref(++it);
    return value;
}
void JsonMemberIterator::SimdNext() {
    auto it = JsonSimd::As<SimdMembers>(simd_);
    simd_ = JsonSimd::Ref(++it);
}

// For anything but an array the range stays default: two RapidJSON iterators with null pointers,
// which compare equal, so a loop runs zero times. A missing view takes the RapidJSON branch and
// ends the same way, as it reads as null.
JsonView::Range<JsonView::ItemIterator> JsonView::Items() const {
    Range<ItemIterator> range;
    if (IsSimd()) {
        if (IsArray()) {
            range = JsonSimd::Walk<ItemIterator>(JsonSimd::Element(*this).get_array().value_unsafe());
        }
    } else if (rapid_->IsArray()) {
        range.first.rapid_ = rapid_->Begin();
        range.last.rapid_ = rapid_->End();
    }
    return range;
}

JsonView::Range<JsonView::MemberIterator> JsonView::Members() const {
    Range<MemberIterator> range;
    if (IsSimd()) {
        if (IsObject()) {
            range = JsonSimd::Walk<MemberIterator>(JsonSimd::Element(*this).get_object().value_unsafe());
        }
    } else if (rapid_->IsObject()) {
        range.first.rapid_ = rapid_->MemberBegin();
        range.last.rapid_ = rapid_->MemberEnd();
    }
    return range;
}

// Spells the path from the root name and the steps below depth_; entries above that are leftovers
// of popped steps. Root "cfg" with member "heroes", index 3 and member "lv" gives
// "cfg.heroes[3].lv".
std::string JsonReadContext::Where() const {
    std::string out = root_;
    for (size_t i = 0; i < depth_; ++i) {
        const Step& step = path_[i];
        if (step.isIndex) {
            out.append("[").append(std::to_string(step.index)).append("]");
        } else {
            out.append(".").append(step.name);
        }
    }
    // With an empty root the first member would leave a leading dot: ".heroes[3]" becomes
    // "heroes[3]".
    if (!out.empty() && out[0] == '.') out.erase(0, 1);
    return out;
}

// The added 8 gets an empty vector started: sizes run 0, 8, 24, 56.
void JsonReadContext::Grow() { path_.resize(path_.size() * 2 + 8); }

namespace detail {

// Compares byte by byte, so texts of different length are never equal. The casts matter because
// tolower is undefined for negative char values, which UTF-8 bytes can be.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Returns a part of the same characters, so the result lives as long as the input; a blank text
// gives an empty view.
static std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Turns the text of an enumerator list into names and values, counting on from the last value as
// C++ does. "A, B=5, C, D=0x10, E" gives A 0, B 5, C 6, D 16, E 17. Blank items, such as one after
// a trailing comma, are skipped and use up no number; order and duplicates are kept.
std::vector<std::pair<std::string, long long>> ParseEnumList(std::string_view list) {
    std::vector<std::pair<std::string, long long>> out;
    long long next = 0;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view item = Trim(list.substr(0, comma));
        // The list is shortened before the blank check below, so that `continue` still makes
        // progress.
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        if (item.empty()) continue;
        size_t eq = item.find('=');
        std::string_view name = Trim(item.substr(0, eq));
        long long value = next;
        if (eq != std::string_view::npos) {
            std::string_view num = Trim(item.substr(eq + 1));
            bool negative = !num.empty() && num.front() == '-';
            // The sign goes first so that a hexadecimal value can be negative too: "-0x10" is read
            // as -16.
            if (negative) num.remove_prefix(1);
            int base = 10;
            // from_chars does not accept the "0x" prefix itself. A bare "0x" is too short for this
            // test, stays decimal and ends in the abort below, as does an empty value.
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

// Returns false so that ReadNumber can report and fail in one statement.
bool NotANumber(JsonReadContext& ctx) {
    ctx.Error("expected a number");
    return false;
}

// On success the number is in s, or in u when isUnsigned is set. Int64 is tested first, so u is
// used just for values above the signed maximum, such as 18446744073709551615.
bool ReadInteger64(const JsonView& v, long long& s, unsigned long long& u, bool& isUnsigned,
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
        // 3.0 passes and 3.5 does not. NaN is refused here as well, since it differs from itself;
        // an infinity passes and is caught by the range test below.
        if (std::trunc(d) != d) {
            ctx.Error("expected a whole number, got " + JsonToText(v));
            return false;
        }
        // The limit lies a little below 2^63 (about 9.223e18), which keeps the cast below defined.
        // A double such as 1e19 is refused even for an unsigned target.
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

// `single` decides how many digits are needed: the float 0.1 widened to double is
// 0.10000000149011612, and converting it back to float first gives "0.1". A whole value loses its
// point (3.0 is written "3"), which the float reader takes back, as it accepts any number.
void WriteFloat(JsonWriter& w, double v, bool single) {
    if (!std::isfinite(v)) {
        // JSON has no infinities or NaN; 0 keeps the document readable.
        w.Int(0);
        return;
    }
    // The shortest form of a double takes about 24 characters at most, so the conversion cannot
    // run out of room and its error code is not looked at.
    char buf[64];
    std::to_chars_result r = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                                    : std::to_chars(buf, buf + sizeof buf, v);
    std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    w.RawValue(text.data(), text.size(), rapidjson::kNumberType);
}

// Both limits are inclusive, and an unset one is not tested. With min 1 and max 10, the value 0
// reports "value 0 out of range (min 1) (max 10)".
bool CheckBounds(double v, const FieldOptions& opt, JsonReadContext& ctx) {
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

bool ReadEnumNumberOrName(const JsonView& v, long long& out, bool& byName, std::string_view& name,
                          JsonReadContext& ctx) {
    if (v.IsString()) {
        name = v.GetString();
        // A number written as text ("3") still names the value 3.
        auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), out);
        // The whole text must be a number: "3" is the value 3, while "3rd" stops early and counts
        // as a name. `out` may already be written in that case, so callers must look at byName
        // first.
        byName = !(ec == std::errc{} && ptr == name.data() + name.size() && !name.empty());
        return true;
    }
    unsigned long long u = 0;
    bool isUnsigned = false;
    if (!ReadInteger64(v, out, u, isUnsigned, ctx)) return false;
    // Values above the signed maximum wrap (18446744073709551615 becomes -1); casting back to an
    // enum with a 64-bit unsigned base restores them.
    if (isUnsigned) out = static_cast<long long>(u);
    byName = false;
    return true;
}

// The slow path of Find, scanning from the first member when the cursor's guess misses. A hit
// moves the cursor just past the found member; a miss leaves it alone, so an absent field does not
// lose the place. With {"id":1,"lv":2} and fields id, name, lv, the search for name fails and lv
// is still found at once.
JsonView JsonReadVisitor::Search(std::string_view name) {
    // One pass: an exact match wins; otherwise the first match without regard to letter case.
    JsonView folded;
    JsonView::MemberIterator afterFolded;
    for (JsonView::MemberIterator it = members_.first; !(it == members_.last);) {
        const JsonView::Member member = *it;
        // Advanced before the tests, so that `it` is already the position to resume from when the
        // member matches.
        ++it;
        if (SameName(member.name, name)) {
            cursor_ = it;
            return member.value;
        }
        if (!folded && EqualsIgnoreCase(member.name, name)) {
            folded = member.value;
            afterFolded = it;
        }
    }
    if (folded) cursor_ = afterFolded;
    return folded;
}

}  // namespace detail

bool JsonCodec<bool>::Read(const JsonView& v, bool& out, JsonReadContext& ctx, const FieldOptions&) {
    if (v.IsBool()) {
        out = v.GetBool();
        return true;
    }
    // Any nonzero integer reads as true, 2 included; 1.0 is a double and is refused.
    if (v.IsInt64()) {  // 0/1 flags are common in hand-written data
        out = v.GetInt64() != 0;
        return true;
    }
    ctx.Error("expected true or false");
    return false;
}


bool JsonCodec<std::string>::Read(const JsonView& v, std::string& out, JsonReadContext& ctx,
                                  const FieldOptions&) {
    if (!v.IsString()) {
        ctx.Error("expected a text");
        return false;
    }
    // Copies the text, so `out` does not depend on the document's lifetime.
    out.assign(v.GetString());
    return true;
}

// Accepts any value and cannot fail. The text is written anew in compact form, so the source's
// whitespace is not kept.
bool JsonCodec<RawJson>::Read(const JsonView& v, RawJson& out, JsonReadContext&, const FieldOptions&) {
    out.text = JsonToText(v);
    return true;
}

// The text goes out as it is, so it must be one complete JSON value or the surrounding document
// breaks. Empty text becomes null to keep the member valid.
void JsonCodec<RawJson>::Write(JsonWriter& w, const RawJson& raw, const FieldOptions&) {
    if (raw.text.empty()) {
        w.Null();
        return;
    }
    // The type given does not limit what the text may hold; it serves the writer's check that
    // object keys are strings.
    w.RawValue(raw.text.data(), raw.text.size(), rapidjson::kObjectType);
}

// Each stack entry pairs a value with the number of containers around it, and a container counts
// one more for itself. {"a":[1]} gives 1 for the object, 2 for the array and 2 for the number, so
// the depth is 2.
int JsonDepth(const JsonView& root) {
    // Explicit stack: the value may be deeper than the call stack allows.
    int maxDepth = 0;
    std::vector<std::pair<JsonView, int>> stack{{root, 0}};
    while (!stack.empty()) {
        // Copied out before the pop, because the pushes below may reuse or reallocate the slot.
        auto [v, d] = stack.back();
        stack.pop_back();
        if (v.IsArray()) {
            maxDepth = std::max(maxDepth, d + 1);
            for (JsonView item : v.Items()) stack.emplace_back(item, d + 1);
        } else if (v.IsObject()) {
            maxDepth = std::max(maxDepth, d + 1);
            for (const JsonView::Member m : v.Members()) stack.emplace_back(m.value, d + 1);
        } else {
            maxDepth = std::max(maxDepth, d);
        }
    }
    return maxDepth;
}

// The scan goes on after a case-blind match, since a later exact one wins: "id" in {"ID":1,"id":2}
// finds 2. The pointer leads into `obj` and holds while that object is not changed.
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

// simdjson stores its counts saturated at 0xFFFFFF, which is enough for the vector codec, where
// the size just reserves memory. SendEvents therefore counts for itself.
size_t JsonView::Size() const {
    if (!IsSimd()) return rapid_->IsArray() ? rapid_->Size() : rapid_->IsObject() ? rapid_->MemberCount() : 0;
    const simdjson::dom::element e = JsonSimd::Element(*this);
    if (IsArray()) return e.get_array().value_unsafe().size();
    if (IsObject()) return e.get_object().value_unsafe().size();
    return 0;
}

namespace detail {

/// Sends a value of simdjson's document as the SAX events RapidJSON's own reader sends for the
/// same text (the same number kinds, full precision): to a RapidJSON document, which is then built
/// as a parse builds it, or to a writer, which then writes what it writes for that parse.
template <class Handler>
void JsonSimd::SendEvents(const JsonView& v, Handler& h) {
    // The recursion is as deep as the value. simdjson's default limit of 1024 levels bounds it, as
    // deeper text is refused there and goes to RapidJSON.
    switch (v.kind_) {
        case JsonView::Kind::Object: {
            const simdjson::dom::object members = JsonSimd::Element(v).get_object().value_unsafe();
            h.StartObject();
            // A RapidJSON document takes this many members off its stack at EndObject, so the
            // count must match the pairs sent.
            rapidjson::SizeType count = 0;
            for (simdjson::dom::key_value_pair member : members) {
                // The final `true` asks the handler to copy the text, which a built document needs
                // because it outlives simdjson's.
                h.Key(member.key.data(), static_cast<rapidjson::SizeType>(member.key.size()), true);
                SendEvents(JsonSimd::View(member.value), h);
                ++count;
            }
            h.EndObject(count);
            return;
        }
        case JsonView::Kind::Array: {
            const simdjson::dom::array items = JsonSimd::Element(v).get_array().value_unsafe();
            h.StartArray();
            rapidjson::SizeType count = 0;
            for (simdjson::dom::element item : items) {
                SendEvents(JsonSimd::View(item), h);
                ++count;
            }
            h.EndArray(count);
            return;
        }
        case JsonView::Kind::String:
            h.String(v.simd_.s.data, static_cast<rapidjson::SizeType>(v.simd_.s.size), true);
            return;
        case JsonView::Kind::Int64: {  // the reader's choice: uint, uint64, int, int64, the narrowest that fits
            const int64_t i = v.simd_.i;
            if (i >= 0) {
                // Examples: 5 goes out as Uint, 4294967296 as Uint64, -1 as Int and -2147483649 as
                // Int64.
                i <= 0xFFFFFFFFll ? h.Uint(static_cast<unsigned>(i)) : h.Uint64(static_cast<uint64_t>(i));
            } else {
                i >= -2147483648ll ? h.Int(static_cast<int>(i)) : h.Int64(i);
            }
            return;
        }
        case JsonView::Kind::Uint64:
            h.Uint64(v.simd_.u);
            return;
        case JsonView::Kind::Double:
            h.Double(v.simd_.d);
            return;
        case JsonView::Kind::Bool:
            h.Bool(v.simd_.b);
            return;
        case JsonView::Kind::Null:
            h.Null();
            return;
    }
}

}  // namespace detail

namespace {

/// Whether the text may hold the number "-0": RapidJSON reads it as the integer 0 and simdjson as
/// the double -0.0, so such a text is left to RapidJSON. ("-0.5" and "-0e1" are doubles to both;
/// a "-0" inside a text only costs the slower parse.)
bool MayHoldMinusZeroInteger(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '-', static_cast<size_t>(end - p)))) != nullptr) {
        // Steps past the minus, and the next search resumes from there. At the end of the text the
        // remaining length is 0, so memchr finds nothing and the loop ends.
        if (++p == end || *p != '0') continue;
        if (p + 1 == end) return true;
        switch (p[1]) {
            case ',': case ']': case '}': case ' ': case '\t': case '\n': case '\r':
                return true;
            default:
                break;
        }
    }
    return false;
}

/// A spare simdjson document of this thread: a document's buffers are as large as the texts it
/// parsed, and handing them to the next parse spares allocating and touching them again.
thread_local bool spareDocumentsGone = false;  // trivial, so readable until the thread ends
// A JsonDocument may be destroyed after this list during a thread's exit, for instance when
// another thread_local holds it. The flag then makes it free its document instead of pushing into
// a destroyed vector.
struct SpareDocuments {
    std::vector<std::unique_ptr<detail::SimdDocument>> list;
    ~SpareDocuments() { spareDocumentsGone = true; }
};
// A document joins the list of the thread that destroys it, whichever thread parsed it.
thread_local SpareDocuments spareDocuments;

/// simdjson's parse (several times faster on large documents) of a text it reads exactly as
/// RapidJSON does; false for anything it refuses or might read otherwise.
bool ParseWithSimdjson(std::string_view text, std::unique_ptr<detail::SimdDocument>& doc,
                       simdjson::dom::element& root) {
    if (MayHoldMinusZeroInteger(text)) return false;
    // Kept between calls for its buffers. The result is stored in `doc` and not in the parser, so
    // a later parse leaves earlier documents intact.
    thread_local simdjson::dom::parser parser;
    // A JsonDocument used again parses into the document it already owns, which ends the views of
    // its previous content.
    if (!doc) {
        if (!spareDocumentsGone && !spareDocuments.list.empty()) {
            doc = std::move(spareDocuments.list.back());
            spareDocuments.list.pop_back();
        } else {
            doc = std::make_unique<detail::SimdDocument>();
        }
    }
    return parser.parse_into_document(doc->doc, text.data(), text.size()).get(root) == simdjson::SUCCESS;
}

bool ParseWithRapidJson(std::string_view text, rapidjson::Document& doc, JsonError* error) {
    // Full precision rounds doubles correctly, as simdjson does, so a number does not depend on
    // which parser read it.
    doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    if (!doc.HasParseError()) return true;
    if (error) {
        error->what = std::string("not JSON: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                      " at offset " + std::to_string(doc.GetErrorOffset());
    }
    return false;
}

bool CheckDepth(const JsonView& root, int maxDepth, JsonError* error) {
    // Without a limit the walk over the whole tree is skipped. A limit of 2 accepts [[1]] and
    // refuses [[[1]]].
    if (maxDepth <= 0 || JsonDepth(root) <= maxDepth) return true;
    if (error) error->what = "JSON nested deeper than " + std::to_string(maxDepth);
    return false;
}

}  // namespace

JsonDocument::JsonDocument() = default;

JsonDocument::~JsonDocument() {
    constexpr size_t kSpares = 1;  // as many as the parser itself would keep
    // Beyond the one spare, the unique_ptr frees the document as usual.
    if (simd_ && !spareDocumentsGone && spareDocuments.list.size() < kSpares) {
        spareDocuments.list.push_back(std::move(simd_));
    }
}

bool ParseJson(std::string_view text, JsonDocument& doc, JsonError* error, int maxDepth) {
    // Cleared first, because the steps below destroy or overwrite what the old root points to;
    // after a failed parse Root() is therefore no value.
    doc.root_ = {};
    // Must be empty after a simdjson parse: the overload below tells by it which parser's tree it
    // got.
    doc.rapid_.reset();
    simdjson::dom::element root;
    if (ParseWithSimdjson(text, doc.simd_, root)) {
        doc.root_ = JsonSimd::View(root);
    } else {
        doc.rapid_ = std::make_unique<rapidjson::Document>();
        if (!ParseWithRapidJson(text, *doc.rapid_, error)) return false;
        doc.root_ = JsonView(*doc.rapid_);
    }
    if (!CheckDepth(doc.root_, maxDepth, error)) {
        doc.root_ = {};
        return false;
    }
    return true;
}

// `doc` changes by Swap alone, after everything has succeeded, so a failure leaves it as it was.
bool ParseJson(std::string_view text, rapidjson::Document& doc, JsonError* error, int maxDepth) {
    JsonDocument parsed;
    if (!ParseJson(text, parsed, error, maxDepth)) return false;
    if (parsed.rapid_) {
        doc.Swap(*parsed.rapid_);
        return true;
    }
    rapidjson::Document built;  // a fresh one: no parse error left over from an earlier use of doc
    // Populate passes the document itself as the handler and takes the finished root off its stack
    // when this returns true.
    auto generate = [&](rapidjson::Document& handler) {
        JsonSimd::SendEvents(parsed.root_, handler);
        return true;
    };
    built.Populate(generate);
    doc.Swap(built);
    return true;
}

// Both branches feed the same writer, so a value prints alike whichever parser read it. A missing
// view prints as "null".
std::string JsonToText(const JsonView& v) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    if (v.IsSimd()) {
        JsonSimd::SendEvents(v, writer);
    } else {
        v.rapid_->Accept(writer);
    }
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace base
