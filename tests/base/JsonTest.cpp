#include <gtest/gtest.h>

#include "base/Json.h"

namespace {

BASE_ENUM(Kind, int, NONE = 0, FIRE = 3, WATER, STONE = 10)

struct Inner {
    int32_t lv = 1;
    template <class V>
    void Reflect(V& v) {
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

    template <class V>
    void Reflect(V& v) {
        v.Field("id", id);
        v.Field("coin", coin);
        v.Field("rate", rate);
        v.Field("on", on);
        v.Field("name", name);
        v.Field("kind", kind);
        v.Field("named", named, {.asName = true});
        v.Field("items", items);
        v.Derived("Double", [this] { return Double(); });
    }
};

}  // namespace

TEST(Json, ReadsCaseInsensitiveIgnoresUnknownKeepsDefaults) {
    Record r;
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
    EXPECT_EQ(base::EnumName(static_cast<Kind>(77)), "77");
}

TEST(Json, WritesDeclaredOrderWithDerivedAndShortFloats) {
    Record r;
    r.id = 2;
    r.coin = 5;
    r.rate = 0.1f;
    r.named = Kind::FIRE;
    r.items = {Inner{3}};
    EXPECT_EQ(base::ToJson(r),
              R"({"id":2,"coin":5,"rate":0.1,"on":false,"name":"x","kind":0,"named":"FIRE","items":[{"lv":3}],"Double":10})");
}

TEST(Json, RoundTrips) {
    Record r;
    r.id = -4;
    r.coin = -9000000000LL;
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
        r.id = 99;
        base::JsonErrors errors;
        EXPECT_FALSE(base::FromJson(c.json, r, &errors, "Record")) << c.json;
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_EQ(errors[0].where, c.where) << c.json;
        EXPECT_NE(errors[0].what.find(c.what), std::string::npos) << c.json << " -> " << errors[0].what;
        EXPECT_EQ(r.id, 99) << c.json;
    }
}

TEST(Json, EveryErrorIsListed) {
    Record r;
    base::JsonErrors errors;
    EXPECT_FALSE(base::FromJson(R"({"id":"a","coin":"b","on":3.5})", r, &errors, "R"));
    EXPECT_EQ(errors.size(), 3u);
}

TEST(Json, DepthLimitAndIterativeParsing) {
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    rapidjson::Document doc;
    base::JsonError err;
    EXPECT_FALSE(base::ParseJson(deep, doc, &err, 64));
    EXPECT_NE(err.what.find("deeper"), std::string::npos);
    EXPECT_TRUE(base::ParseJson("[[[]]]", doc, &err, 64));
    EXPECT_EQ(base::JsonDepth(doc), 3);
}
