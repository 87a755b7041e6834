/*
 * Tests reading and writing of reflected records, and holds base's JSON parsing to RapidJSON's
 * results. Record and Inner are the sample types, whose Reflect methods list the fields that
 * FromJson, FromJsonValue and ToJson work through. Several tests send one text down two routes,
 * straight from text and through a RapidJSON document, and require the same outcome from both. The
 * parsing tests hand their texts to ExpectParsesAsRapidJson, which compares the resulting trees
 * node by node with SameValue and SameView.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include <rapidjson/error/en.h>

#include "base/Json.h"

namespace {

// WATER has no value of its own and follows FIRE as 4, which the quoted-number case below relies
// on.
BASE_ENUM(Kind, int, NONE = 0, FIRE = 3, WATER, STONE = 10)

struct Inner {
    int32_t lv = 1;
    template <class V>
    void Reflect(V& v) {
        // A value read outside these bounds is an error on this field: 0 fails, 1 passes. A
        // missing key is no error and keeps the default.
        v.Field("lv", lv, {.min = 1, .max = 99});
    }
};

struct Record {
    int32_t id = 0;
    int64_t coin = 0;
    float rate = 0.5f;
    bool on = false;
    std::string name = "x";
    Kind kind = Kind::NONE;
    Kind named = Kind::NONE;
    std::vector<Inner> items;
    int64_t Double() const { return coin * 2; }

    // The visitor type decides whether this reads or writes. The order of the calls is the key
    // order in ToJson's text, so moving or adding a field changes the text expected by the writing
    // test.
    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("coin", coin);
        v.Field("rate", rate);
        v.Field("on", on);
        v.Field("name", name);
        v.Field("kind", kind);
        // With asName the writer emits the name, so Kind::FIRE becomes "FIRE", while `kind` above
        // is written as a number.
        v.Field("named", named, {.asName = true});
        v.Field("items", items);
        // The written value comes from the lambda, with no member to store it. The round-trip test
        // feeds this key back in, and reading still succeeds.
        v.Derived("Double", [this] { return Double(); });
    }
};

}  // namespace

TEST(Json, ReadsCaseInsensitiveIgnoresUnknownKeepsDefaults) {
    Record r;
    // One rule per key: names match without regard to case, 9000000000 needs the 64-bit field,
    // `unknown` is skipped, and the empty item still adds one Inner with its default lv.
    ASSERT_TRUE(base::FromJson(R"({"ID":7,"Coin":9000000000,"unknown":[1,2],"NAMED":"water","items":[{}]})", r));
    EXPECT_EQ(r.id, 7);
    EXPECT_EQ(r.coin, 9000000000LL);
    EXPECT_FLOAT_EQ(r.rate, 0.5f);
    EXPECT_EQ(r.name, "x");
    EXPECT_EQ(r.named, Kind::WATER);
    ASSERT_EQ(r.items.size(), 1u);
    EXPECT_EQ(r.items[0].lv, 1);
}

TEST(Json, EnumsByNameOrNumber) {
    // An enum field takes a number, a name in either case, or a number in quotes: "4" is no
    // declared name, so it is read as 4 and gives WATER.
    struct Case {
        const char* json;
        Kind expected;
    } cases[] = {{R"({"kind":3})", Kind::FIRE},
                 {R"({"kind":"STONE"})", Kind::STONE},
                 {R"({"kind":"stone"})", Kind::STONE},
                 {R"({"kind":"4"})", Kind::WATER}};
    for (const auto& c : cases) {
        Record r;
        ASSERT_TRUE(base::FromJson(c.json, r)) << c.json;
        EXPECT_EQ(r.kind, c.expected) << c.json;
    }
    EXPECT_EQ(base::EnumName(Kind::WATER), "WATER");
    // A value without a declared name yields its digits instead of an empty text.
    EXPECT_EQ(base::EnumName(static_cast<Kind>(77)), "77");
}

TEST(Json, WritesDeclaredOrderWithDerivedAndShortFloats) {
    Record r;
    r.id = 2;
    r.coin = 5;
    r.rate = 0.1f;
    r.named = Kind::FIRE;
    r.items = {Inner{3}};
    // The float is written in its short form; printing 0.1f with a double's digits would give
    // 0.10000000149011612. Double is 5 * 2 = 10.
    EXPECT_EQ(base::ToJson(r),
              R"({"id":2,"coin":5,"rate":0.1,"on":false,"name":"x","kind":0,"named":"FIRE","items":[{"lv":3}],"Double":10})");
}

TEST(Json, RoundTrips) {
    Record r;
    r.id = -4;
    r.coin = -9000000000LL;
    // One third has no short decimal form, so the exact comparison of `rate` at the end shows that
    // the written digits restore the same float.
    r.rate = 1.0f / 3.0f;
    r.on = true;
    r.name = "한국어 日本語 中文";
    r.named = Kind::STONE;
    r.items = {Inner{5}, Inner{7}};
    Record back;
    ASSERT_TRUE(base::FromJson(base::ToJson(r), back));
    EXPECT_EQ(base::ToJson(back), base::ToJson(r));
    EXPECT_EQ(back.rate, r.rate);
}

TEST(Json, ErrorsNameTheFieldAndLeaveTheTargetUntouched) {
    // `where` is the full path, built from the root label passed to FromJson, member names and
    // array indexes, as in Record.items[1].lv. `what` needs to be just a part of the message.
    struct Case {
        const char* json;
        const char* where;
        const char* what;
    } cases[] = {
        {R"({"id":"seven"})", "Record.id", "expected a number"},
        {R"({"id":3000000000})", "Record.id", "out of range"},
        {R"({"id":1.5})", "Record.id", "whole number"},
        {R"({"on":"yes"})", "Record.on", "true or false"},
        {R"({"named":"LAVA"})", "Record.named", "unknown name"},
        {R"({"items":[{"lv":1},{"lv":0}]})", "Record.items[1].lv", "out of range"},
        {R"({"items":{}})", "Record.items", "expected an array"},
        {R"({"rate":1e39})", "Record.rate", "out of range"},
        {R"({"id":1,)", "Record", "not JSON"},
    };
    for (const auto& c : cases) {
        Record r;
        // 99 differs from the default 0, so both a partial write and a reset to defaults would
        // show.
        r.id = 99;
        base::JsonErrors errors;
        EXPECT_FALSE(base::FromJson(c.json, r, &errors, "Record")) << c.json;
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_EQ(errors[0].where, c.where) << c.json;
        EXPECT_NE(errors[0].what.find(c.what), std::string::npos) << c.json << " -> " << errors[0].what;
        EXPECT_EQ(r.id, 99) << c.json;
        // Read from a RapidJSON document instead (what simdjson refuses is): the same errors.
        rapidjson::Document doc;
        // The last case is not JSON at all, so it yields no document and the second route is
        // skipped for it.
        if (!base::ParseJson(c.json, doc)) continue;
        base::JsonErrors viaRapid;
        EXPECT_FALSE(base::FromJsonValue(doc, r, &viaRapid, "Record")) << c.json;
        ASSERT_EQ(viaRapid.size(), errors.size()) << c.json;
        for (size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(viaRapid[i].ToString(), errors[i].ToString()) << c.json;
    }
}

TEST(Json, RecordsReadAlikeFromEitherDocument) {
    // These texts gather inputs on which two number readers could part: minus zero, 3.0 for a
    // whole number, integer limits, underflow such as 1e-400, and duplicate keys. The test asserts
    // that both routes agree, not that each text reads without errors.
    const char* texts[] = {
        R"({"id":-0,"coin":-0.0,"rate":-0.0,"on":1,"kind":"3","named":4,"items":[{"LV":2},{"lv":3.0}]})",
        R"({"id":2147483647,"coin":4294967296,"rate":1e-400,"on":false,"name":"\u00e9\n"})",
        R"({"coin":-0.0,"rate":-0.0,"ON":true,"Name":"a","name":"b","id":5,"id":6,"items":[{"lv":99}]})",
        R"({"coin":-4611686018427387904,"rate":3.4e38,"kind":"STONE","named":10})",
    };
    for (const char* text : texts) {
        Record fromText, fromRapid;
        base::JsonErrors textErrors, rapidErrors;
        const bool ok = base::FromJson(text, fromText, &textErrors);
        rapidjson::Document doc;
        ASSERT_TRUE(base::ParseJson(text, doc)) << text;
        EXPECT_EQ(base::FromJsonValue(doc, fromRapid, &rapidErrors), ok) << text;
        EXPECT_EQ(textErrors.size(), rapidErrors.size()) << text;
        // Record has no equality operator, so the written texts are compared in its place.
        EXPECT_EQ(base::ToJson(fromText), base::ToJson(fromRapid)) << text;
    }
}

TEST(Json, EveryErrorIsListed) {
    Record r;
    base::JsonErrors errors;
    EXPECT_FALSE(base::FromJson(R"({"id":"a","coin":"b","on":3.5})", r, &errors, "R"));
    // Reading goes on past a bad field, so id, coin and on add one error each.
    EXPECT_EQ(errors.size(), 3u);
}

TEST(Json, DepthLimitAndIterativeParsing) {
    // Deep enough to exhaust the stack of a parser that calls itself for each bracket; here the
    // limit of 64 must turn it into an ordinary error.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    rapidjson::Document doc;
    base::JsonError err;
    EXPECT_FALSE(base::ParseJson(deep, doc, &err, 64));
    EXPECT_NE(err.what.find("deeper"), std::string::npos);
    EXPECT_TRUE(base::ParseJson("[[[]]]", doc, &err, 64));
    // Each array counts as one level, the empty innermost one included.
    EXPECT_EQ(base::JsonDepth(doc), 3);
}

namespace {

/// Same types (RapidJSON's number flags included), same numbers to the bit, same bytes.
bool SameValue(const rapidjson::Value& a, const rapidjson::Value& b, std::string& why) {
    // The comma form stores the reason and returns false in one statement; `why` keeps its old
    // content when the values match.
    if (a.GetType() != b.GetType()) return (why = "types differ"), false;
    if (a.IsNumber()) {
        // RapidJSON sets several of these flags at once: 1 is Int, Uint, Int64 and Uint64
        // together, while 1.0 is just Double. Comparing them all catches a number of equal value
        // kept as another kind.
        const bool same = a.IsInt() == b.IsInt() && a.IsUint() == b.IsUint() && a.IsInt64() == b.IsInt64() &&
                          a.IsUint64() == b.IsUint64() && a.IsDouble() == b.IsDouble();
        if (!same) return (why = "number kinds differ"), false;
        const double x = a.GetDouble(), y = b.GetDouble();
        // memcmp sees the sign of zero, which == ignores. The integer comparisons are needed too,
        // because a double holds 53 significant bits: 9223372036854775807 and 9223372036854775806
        // convert to the same one.
        if (std::memcmp(&x, &y, sizeof x) != 0 || (a.IsUint64() && a.GetUint64() != b.GetUint64()) ||
            (a.IsInt64() && a.GetInt64() != b.GetInt64()))
            return (why = "numbers differ"), false;
    } else if (a.IsString()) {
        if (std::string_view(a.GetString(), a.GetStringLength()) != std::string_view(b.GetString(), b.GetStringLength()))
            return (why = "texts differ"), false;
    } else if (a.IsArray()) {
        if (a.Size() != b.Size()) return (why = "lengths differ"), false;
        for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
            if (!SameValue(a[i], b[i], why)) return false;
    } else if (a.IsObject()) {
        if (a.MemberCount() != b.MemberCount()) return (why = "member counts differ"), false;
        // Walking both objects in step makes member order and duplicate keys count, which a lookup
        // by name would miss. The equal counts checked above keep `j` in range.
        for (auto i = a.MemberBegin(), j = b.MemberBegin(); i != a.MemberEnd(); ++i, ++j) {
            if (!SameValue(i->name, j->name, why) || !SameValue(i->value, j->value, why)) return false;
        }
    } else if (a.IsBool() && a.GetBool() != b.GetBool()) {
        return (why = "booleans differ"), false;
    }
    return true;
}

/// The same through the views every reader uses: kinds, numbers to the bit, texts, members in
/// order, and the text written back.
bool SameView(const base::JsonView& a, const base::JsonView& b, std::string& why) {
    const bool kinds = a.IsNull() == b.IsNull() && a.IsBool() == b.IsBool() && a.IsString() == b.IsString() &&
                       a.IsArray() == b.IsArray() && a.IsObject() == b.IsObject() && a.IsNumber() == b.IsNumber() &&
                       a.IsInt64() == b.IsInt64() && a.IsUint64() == b.IsUint64() && a.IsDouble() == b.IsDouble();
    // The message shows the node from `b`, which the caller passes as the expected side.
    if (!kinds) return (why = "kinds differ at " + base::JsonToText(b)), false;
    if (a.IsNumber()) {
        const double x = a.GetDouble(), y = b.GetDouble();
        if (std::memcmp(&x, &y, sizeof x) != 0 || (a.IsInt64() && a.GetInt64() != b.GetInt64()) ||
            (a.IsUint64() && a.GetUint64() != b.GetUint64()))
            return (why = "numbers differ at " + base::JsonToText(b)), false;
    } else if (a.IsBool() && a.GetBool() != b.GetBool()) {
        return (why = "booleans differ"), false;
    } else if (a.IsString() && a.GetString() != b.GetString()) {
        return (why = "texts differ"), false;
    } else if (a.Size() != b.Size()) {
        return (why = "sizes differ"), false;
    }
    // `j` is advanced by hand beside the loop over `a`; the size check above keeps it from passing
    // the end of `b`.
    auto j = b.Items().begin();
    for (const base::JsonView item : a.Items()) {
        if (!SameView(item, *j, why)) return false;
        ++j;
    }
    auto k = b.Members().begin();
    for (const base::JsonView::Member member : a.Members()) {
        const base::JsonView::Member other = *k;
        if (member.name != other.name) return (why = "names differ"), false;
        if (!SameView(member.value, other.value, why)) return false;
        ++k;
    }
    return true;
}

/// Both ParseJson forms against RapidJSON's own parse with the flags it always used: the same
/// document (and the same compact text), or the same refusal in the same words.
void ExpectParsesAsRapidJson(std::string_view text, const std::string& what) {
    rapidjson::Document expected;
    // Iterative parsing keeps deep nesting off the call stack, and full precision rounds decimals
    // correctly, without which the comparison of doubles to the bit could fail.
    expected.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    rapidjson::Document doc;
    base::JsonDocument view;
    base::JsonError err, viewErr;
    const bool ok = base::ParseJson(text, doc, &err);
    // A fatal assertion leaves just this function, so the caller's loop goes on to its next text.
    ASSERT_EQ(ok, !expected.HasParseError()) << what;
    ASSERT_EQ(base::ParseJson(text, view, &viewErr), ok) << what;
    if (!ok) {
        // The message is rebuilt from RapidJSON's error code and offset, so the reported position
        // must match as well as the wording.
        EXPECT_EQ(err.what, std::string("not JSON: ") + rapidjson::GetParseError_En(expected.GetParseError()) +
                                " at offset " + std::to_string(expected.GetErrorOffset()))
            << what;
        EXPECT_EQ(viewErr.what, err.what) << what;
        return;
    }
    std::string why;
    EXPECT_TRUE(SameValue(doc, expected, why)) << what << ": " << why;
    // `expected` is turned into a JsonView here, so both sides are read through one interface
    // although separate parses built them.
    EXPECT_TRUE(SameView(view.Root(), expected, why)) << what << ": " << why;
    EXPECT_EQ(base::JsonToText(view.Root()), base::JsonToText(expected)) << what;
}

}  // namespace

TEST(Json, ParsesEveryTextExactlyAsRapidJsonDoes) {
    // Each pair is a label for failure messages and a text. No result is listed, since RapidJSON's
    // answer is the reference, refusals such as [01] included. The integers sit on the edges of
    // each width: 18446744073709551615 is the largest that fits 64 bits, and one more has to
    // become a double.
    const std::pair<const char*, std::string> cases[] = {
        {"integers at each width", "[0, 1, 2147483647, 2147483648, 4294967295, 4294967296, -1, -2147483648,"
                                   " -2147483649, 9223372036854775807, 9223372036854775808, 18446744073709551615,"
                                   " -9223372036854775808]"},
        {"integers past 64 bits", "[18446744073709551616, -9223372036854775809, 123456789012345678901234567890]"},
        {"minus zero as integer and as double", "[-0, -0.0, 0.0, 0e5]"},
        {"minus zero only as double", "[-0.0, -0e1, -0E1, -0.5, 1e-400, -1e-400]"},
        {"minus zero at the end", "-0"},
        {"minus zero before every delimiter", "[-0,-0 ,[-0],{\"a\":-0},-0\t,-0\r,-0\n]"},
        {"minus zero in texts", R"(["-0", "2026-01-05", "a-0.5", "-0x"])"},
        {"doubles that need full precision",
         "[0.1, 2.2250738585072011e-308, 5e-324, 1.7976931348623157e308, 9007199254740993, 0.30000000000000004,"
         " 1.00000000000000011102230246251565404236316680908203125, 123.456e-7, 1E2]"},
        {"a number too big", "[1e400]"},
        {"texts with escapes and a NUL", R"({"a\u0000b": "tab\there \u00e9 \ud83d\ude00 \"q\" \\ \/"})"},
        {"a lone surrogate", R"(["\ud800"])"},
        {"bytes that are not UTF-8", std::string("[\"\xff\xfe\"]")},
        {"a byte order mark", std::string("\xef\xbb\xbf{\"a\": 1}")},
        {"duplicate keys keep both", R"({"a": 1, "a": 2})"},
        {"empty containers and literals", R"({"o": {}, "l": [], "t": true, "f": false, "n": null})"},
        {"nesting deeper than simdjson goes", std::string(3000, '[') + std::string(3000, ']')},
        {"trailing content", "{} x"},
        {"a trailing comma", "[1, 2,]"},
        {"a comment", "[1 /* no */]"},
        {"an unescaped control character", std::string("[\"a\x01\"]")},
        {"nothing", ""},
        {"only spaces", "  \n "},
        {"a leading zero", "[01]"},
        {"a whole number alone", "-42"},
        {"an unsigned number alone", "18446744073709551615"},
        {"a double alone", "-1.5e3"},
        {"a text alone", R"("t\u00e9xt")"},
        {"a literal alone", "false"},
    };
    for (const auto& [what, text] : cases) ExpectParsesAsRapidJson(text, what);
}

TEST(Json, TheShippedDesignDocumentParsesAsRapidJsonDoes) {
    // Binary mode hands the file's bytes to the parsers without line-end translation.
    std::ifstream in(std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that failed to open would leave the text empty, and both parsers would then agree in
    // refusing it; this check keeps that from passing.
    ASSERT_GT(text.str().size(), 1000u);
    ExpectParsesAsRapidJson(text.str(), "the design document");
}
