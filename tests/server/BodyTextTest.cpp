// The request and answer texts the game API reads and writes without the record types: save
// bodies read in one pass against the same bodies read through the request record (the same
// entries, byte for byte, and the same refusals), and the lobby answer against its record.
#include <gtest/gtest.h>

#include <random>

#include "TestSupport.h"
#include "base/Json.h"
#include "server/GameApi.h"
#include "server/GameApiSaveBody.h"
#include "server/Messages.h"

namespace {

using server::GameApi;

// Compares three pieces of text handling with separately stated results: reading save bodies,
// telling UTF-8 from other bytes, and writing the lobby answer. The small builders join raw JSON
// text, so a test can pass in broken pieces as easily as valid ones. For saves, ExpectSameReading
// runs one body through both readings and compares the outcomes, while TakenInOnePass asks the
// scanner alone whether it accepts the body. A fixed table goes through that pair first, then a
// seeded series of random edits. The tests share no state, so their order does not matter.
std::string Body(const std::string& entries, const std::string& extra = "") {
    return R"({"v":1000,"p":"android","d":"dev","uid":0)" + extra + R"(,"data_list":[)" + entries + "]}";
}

// The category is put in quotes but not escaped, while data and extra go in as raw JSON text. A
// string passed as data must therefore bring its own quotes, and extra must bring its leading
// comma.
std::string Entry(const std::string& category, const std::string& data, const std::string& extra = "") {
    return R"({"category":")" + category + R"(","data":)" + data + extra + "}";
}

/// `first`, then `n` more entries of the kind "time".
std::string WithTimes(const std::string& first, int n) {
    // The count leaves out the first entry: after a single first entry, n = 10 gives a list of
    // eleven, which is accepted, and n = 11 gives twelve, which is refused.
    std::string s = first;
    for (int i = 0; i < n; ++i) s += "," + Entry("time", "{}");
    return s;
}

// What one reading made of a body. An empty refusal means the body was accepted; the entries are
// compared only in that case.
struct Outcome {
    std::optional<server::ApiReply> refusal;
    std::vector<server::DataEntry> entries;
};

// Each call starts from a new, empty list, so entries from one reading cannot leak into the
// other's result.
Outcome Read(std::string_view body, GameApi::SaveReading reading) {
    Outcome out;
    out.refusal = GameApi::ReadSave(body, out.entries, reading);
    return out;
}

/// The one-pass reading gives what the record gives, entries and refusal alike.
void ExpectSameReading(std::string_view body, const std::string& what) {
    const Outcome record = Read(body, GameApi::SaveReading::Record);
    const Outcome fast = Read(body, GameApi::SaveReading::OnePass);
    // This has to be fatal, because the lines below dereference both refusals after testing only
    // the record's. ASSERT leaves this function alone, not the calling test, so a caller that
    // loops must look for failures itself.
    ASSERT_EQ(fast.refusal.has_value(), record.refusal.has_value()) << what << ": " << body;
    if (record.refusal) {
        EXPECT_EQ(fast.refusal->status, record.refusal->status) << what;
        EXPECT_EQ(fast.refusal->body, record.refusal->body) << what;
        // On a refusal the entry lists are not compared: a reading may have filled part of its
        // list before it gave up.
        return;
    }
    // Fatal as well, since the loop indexes both lists by the record's size.
    ASSERT_EQ(fast.entries.size(), record.entries.size()) << what;
    for (size_t i = 0; i < record.entries.size(); ++i) {
        EXPECT_EQ(fast.entries[i].category, record.entries[i].category) << what << " entry " << i;
        // The JSON is compared as text, not as values: 1.5 and 1.50 would count as a difference
        // here.
        EXPECT_EQ(fast.entries[i].json, record.entries[i].json) << what << " entry " << i;
    }
}

// Asks only whether the scanner accepts the body; the spans it finds are dropped. False does not
// mean that the save is refused: a body with spaces inside its data is turned down here and still
// accepted through the record.
bool TakenInOnePass(std::string_view body) {
    std::vector<server::SaveSpan> spans;
    return server::ScanSaveBody(body, GameApi::kMaxSaveEntries, GameApi::kMaxJsonDepth, spans);
}

// Gives depth opening brackets and as many closing ones, so a depth of 3 is [[[]]]. In the hero
// cases five levels already surround it: the body, data_list, the entry, the hero list and the
// hero object. Nested(59) thus reaches exactly 64 levels and is accepted, while Nested(60) reaches
// 65 and is refused.
std::string Nested(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// Each row names a body and the reading expected to decide it. The rows come in three groups:
// taken by the scanner, left to the record but accepted, and refused. A new row needs the right
// group's value, because both the choice of reading and the final result are checked.
TEST(SaveBody, OnePassReadsAsTheRecordDoes) {
    const std::string user = Entry("user", R"({"coin":1})");
    // The value kRecord covers accepted and refused bodies alike; it says only that the scanner
    // must not take the body. Whether the save is then accepted is not written in the table but
    // follows from the record's reading.
    enum Taken { kOnePass, kRecord };  // which reading decides the body
    struct Case {
        std::string what;
        std::string body;
        Taken taken;
    } cases[] = {
        // Taken in one pass: what clients send.
        {"all kinds", servertest::AllKindsSaveBody(987654), kOnePass},
        {"no entries", Body(""), kOnePass},
        {"space between members and entries",
         " {\"v\" : 1000 ,\n\"data_list\" : [ " + user + " , " + user + " ] } ", kOnePass},
        {"unknown members anywhere, in any form",
         Body(Entry("user", "{}", R"(,"extra":[1.50,-0,{"a" : 1E2}],"x":null)"), R"(,"more":{"deep":[[]]})"),
         kOnePass},
        {"texts with the writer's escapes and Korean",
         Body(Entry("user", R"({"nickName":"플레이어 \"q\" \\ \n\t\r\b\f","a\"b":"]},{["})")), kOnePass},
        {"numbers as written",
         Body(Entry("time", R"({"a":120.5,"b":-0.25,"c":0.1,"d":-0.0,"e":1e-7,"f":-123456789012345678})")),
         kOnePass},
        {"tricky list of objects", Body(Entry("heroes", R"([{"a":"\",[,"},{"b":[1,{"c":"]"}]},{}])")),
         kOnePass},
        {"empty list", Body(Entry("heroes", "[]")), kOnePass},
        {"nested to the limit", Body(Entry("heroes", "[{\"x\":" + Nested(59) + "}]")), kOnePass},
        {"eleven entries", Body(WithTimes(user, 10)), kOnePass},
        // Taken by the record: its texts are written anew, or its members read by its own rules.
        {"space inside data", Body(Entry("user", R"({ "coin" : 1 })")), kRecord},
        {"numbers in other forms",
         Body(Entry("time", R"({"a":1.50,"b":1E2,"c":-0,"d":12345678901234567890})")), kRecord},
        {"escapes the writer does not write", Body(Entry("user", R"({"a":"\u00e9\/\u0041"})")), kRecord},
        {"member in other letter case", Body(user, R"(,"V":1)"), kRecord},
        {"category in other letter case", Body(R"({"Category":"user","data":{}})"), kRecord},
        {"category given twice", Body(R"({"category":"time","category":"user","data":{}})"), kRecord},
        {"data given twice", Body(R"({"category":"user","data":{"a":1},"data":{"b":2}})"), kRecord},
        {"data_list given twice", Body(user) + R"(,"data_list":[]})", kRecord},
        {"data_list null", R"({"v":1,"data_list":null})", kRecord},
        {"no data_list", R"({"v":1})", kRecord},
        {"v as a whole double", Body(user, R"(,"v":1000.0)"), kRecord},
        {"p null", R"({"p":null,"data_list":[)" + user + "]}", kRecord},
        // Refused.
        {"twelve entries", Body(WithTimes(user, 11)), kRecord},
        {"unknown category", Body(Entry("gold", "{}")), kRecord},
        {"category in other case", Body(Entry("USER", "{}")), kRecord},
        {"user as array", Body(Entry("user", "[]")), kRecord},
        {"heroes as object", Body(Entry("heroes", "{}")), kRecord},
        {"hero list holding a number", Body(Entry("heroes", "[{},3]")), kRecord},
        {"hero list holding a string after a tricky one", Body(Entry("heroes", R"([{"a":"],\"["},"{}"])")),
         kRecord},
        {"data null", Body(Entry("time", "null")), kRecord},
        {"data missing", Body(R"({"category":"time"})"), kRecord},
        {"category missing", Body(R"({"data":{}})"), kRecord},
        {"category a number", Body(R"({"category":1,"data":{}})"), kRecord},
        {"data_list an object", R"({"data_list":{}})", kRecord},
        {"entry a list", Body("[]"), kRecord},
        {"v a text", Body(user, R"(,"v":"1")"), kRecord},
        {"v beyond 32 bits", Body(user, R"(,"v":3000000000)"), kRecord},
        {"uid a fraction", Body(user, R"(,"uid":1.5)"), kRecord},
        {"uid beyond 64 bits", Body(user, R"(,"uid":1e30)"), kRecord},
        {"d a number", Body(user, R"(,"d":5)"), kRecord},
        {"nested deeper than 64", Body(Entry("heroes", "[{\"x\":" + Nested(60) + "}]")), kRecord},
        {"not JSON", "{\"data_list\":[", kRecord},
        {"empty", "", kRecord},
        {"a list", "[]", kRecord},
        {"trailing text", Body(user) + "x", kRecord},
        {"two documents", Body(user) + Body(user), kRecord},
        {"trailing comma", Body(user + ","), kRecord},
        {"leading zero", Body(Entry("user", R"({"a":01})")), kRecord},
        {"lone minus", Body(Entry("user", R"({"a":-})")), kRecord},
        {"bare fraction", Body(Entry("user", R"({"a":1.})")), kRecord},
        {"bare exponent", Body(Entry("user", R"({"a":1e})")), kRecord},
        {"number too big", Body(Entry("user", R"({"a":1e400})")), kRecord},
        {"truncated literal", Body(Entry("user", R"({"a":tru})")), kRecord},
        {"control character in a text", Body(Entry("user", "{\"a\":\"x\ty\"}")), kRecord},
        {"unknown escape", Body(Entry("user", R"({"a":"\x"})")), kRecord},
        {"lone surrogate", Body(Entry("user", R"({"a":"\ud800"})")), kRecord},
        {"byte order mark", "\xEF\xBB\xBF" + Body(user), kRecord},
        {"comment", Body(user) + "/**/", kRecord},
        {"single quotes", Body(Entry("user", "{'a':1}")), kRecord},
        {"unterminated text", R"({"data_list":[{"category":"user","data":{"a":"x)", kRecord},
    };
    for (const auto& c : cases) {
        // This check pins the path, and the next one the result. Equal results alone would not
        // show which reading produced them, so a scanner that began to turn down ordinary client
        // bodies could go unnoticed.
        EXPECT_EQ(TakenInOnePass(c.body), c.taken == kOnePass) << c.what;
        ExpectSameReading(c.body, c.what);
    }
}

// Applies one to three random edits to a valid body and requires both readings to agree on what
// comes out. No expected outcome is written down: the record's reading serves as the reference,
// whether it accepts the mutant or refuses it.
TEST(SaveBody, OnePassReadsMutatedBodiesAsTheRecordDoes) {
    // Small edits of a body that holds every construct, each read both ways. Bounded and seeded.
    const std::string base = Body(Entry("user", R"({"n":"a\"b\\c","k":[true,false,null],"x":-12.5,"y":0})") +
                                      "," + Entry("heroes", R"([{"id":1,"s":"]}"},{"id":-2,"l":[{},[]]}])"),
                                  R"(,"more":{"z":[1,2]})");
    // The starting body must itself be taken in one pass. Otherwise the edits would start from a
    // body the scanner already declines and would say little about it.
    ASSERT_TRUE(TakenInOnePass(base));
    // Holds JSON's punctuation, digits, number signs, whitespace and the letters of true, false
    // and null, so that an edit often lands on something the grammar cares about rather than on
    // plain text.
    const std::string alphabet = "{}[]\",:\\ 0123456789eE.-+tfnulrsaA\t\n/";
    // The fixed seed, with plain remainders instead of library distributions, gives the same
    // mutants on each run, so the number in a failure message is enough to find the body again.
    std::mt19937 random(16);
    int taken = 0;
    constexpr int kBodies = 4000;
    for (int n = 0; n < kBodies; ++n) {
        std::string body = base;
        // Stops early when the edits have emptied the body, because the remainder by its size
        // below would then divide by zero.
        for (int edits = 1 + static_cast<int>(random() % 3); edits > 0 && !body.empty(); --edits) {
            const size_t at = random() % body.size();
            const char c = alphabet[random() % alphabet.size()];
            switch (random() % 4) {
                case 0:
                    body[at] = c;
                    break;
                case 1:
                    // Removes one to three bytes. A count that runs past the end is cut off by
                    // erase, so a position near the end needs no special case.
                    body.erase(at, 1 + random() % 3);
                    break;
                case 2:
                    body.insert(at, 1, c);
                    break;
                default:
                    // Repeats up to eleven bytes in front of themselves, which makes doubled
                    // commas, brackets or whole members. At the start of [1,2] a length of five
                    // gives [1,2][1,2]. A length of zero leaves the body as it was.
                    body.insert(at, body.substr(at, random() % 12));
                    break;
            }
        }
        if (!server::IsUtf8(body)) continue;  // refused before it is read
        taken += TakenInOnePass(body) ? 1 : 0;
        ExpectSameReading(body, "mutant " + std::to_string(n));
        // ExpectSameReading can only end itself, so the loop checks here and stops at the first
        // mutant that differs instead of reporting thousands.
        if (HasFatalFailure() || HasFailure()) return;
    }
    // The edits leave enough bodies whole for the one pass to be tried on more than refusals.
    EXPECT_GT(taken, kBodies / 20);
}

// The rows sit on both sides of each limit of the encoding. C2 80 is the smallest two-byte form,
// U+0080, while C0 80 would spend two bytes on zero and is overlong. ED 9F BF is U+D7FF, the last
// value before the surrogates, and ED A0 80 would be U+D800, the first of them. The last row puts
// a cut sequence behind a hundred plain letters, so a long valid start must not hide a bad end.
TEST(RequestBody, IsUtf8TakesWellFormedSequencesOnly) {
    struct Case {
        std::string text;
        bool utf8;
    } cases[] = {
        {"", true},
        {std::string("a\0b", 3), true},
        {"\x7F\xC2\x80\xDF\xBF", true},                              // U+007F, U+0080, U+07FF
        {"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF", true},  // U+0800, U+D7FF, U+E000, U+FFFF
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},                  // U+10000, U+10FFFF
        {"플레이어", true},
        {"\xC0\x80", false},          // overlong
        {"\xC1\xBF", false},          // overlong
        {"\xE0\x9F\xBF", false},      // overlong
        {"\xF0\x8F\xBF\xBF", false},  // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xED\xBF\xBF", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        {"a\x80", false},         // a lone continuation byte
        {"\xE2\x82", false},      // cut short
        {"\xF0\x9F\x98", false},  // cut short
        {"\xC3\x28", false},      // not continued
        {std::string(100, 'a') + "\xE2\x82", false},
    };
    // PrintToString shows unprintable bytes as escapes, so a failure message stays readable for
    // texts that are not valid UTF-8.
    for (const auto& c : cases) EXPECT_EQ(server::IsUtf8(c.text), c.utf8) << testing::PrintToString(c.text);
}

// Builds the same lobby twice, once through LobbyBody and once as a filled record passed to
// ToJson, and requires equal text. Member order and the escaping of names and nicknames must
// therefore match too, not just the values.
TEST(LobbyBody, IsTheLobbyRecordAsTheWriterWritesIt) {
    struct Case {
        std::string what;
        server::Lobby lobby;
    } cases[] = {
        {"new player", {}},
        {"kinds in any order",
         {"플레이어 \"q\" \\ \n\x01", {{"user", R"({"coin":1})"}, {"heroes", "[]"}, {"time", "{}"}}}},
        {"a kind given twice keeps the last",
         {"a", {{"user", "{\"a\":1}"}, {"time", "{}"}, {"user", "{\"a\":2}"}}}},
        {"an empty text", {"", {{"user", ""}}}},
        {"a name the writer escapes", {"", {{"a\"b\\", "{}"}, {"\xED\x95\x9C", "{}"}, {"tab\t", "{}"}}}},
    };
    for (const auto& c : cases) {
        server::Envelope<server::LobbyInfo> record;
        record.data.nickname = c.lobby.nickname;
        // Assigning by key lets a later entry replace an earlier one of the same kind: user with a
        // = 1 and then a = 2 leaves a = 2, and LobbyBody has to do the same with its list.
        for (const auto& e : c.lobby.data) record.data.UserData[e.category] = base::RawJson{e.json};
        EXPECT_EQ(GameApi::LobbyBody(c.lobby), base::ToJson(record)) << c.what;
    }
}

}  // namespace
