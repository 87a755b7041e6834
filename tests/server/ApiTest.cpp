// The game API over loopback HTTP against a real server on each backend.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include <pqxx/pqxx>
#include <sqlite3.h>

#include "TestSupport.h"
#include "base/Json.h"
#include "server/Admin.h"
#include "server/Crypto.h"
#include "server/HttpServer.h"
#include "server/PostgresStore.h"

using namespace servertest;

namespace {

// Runs the server in the test's own process, on a fresh SQLite or PostgreSQL database for each
// test, and talks to it over HTTP. The helpers build request bodies as plain text, so tests can
// send broken JSON as easily as good JSON. A test usually logs in for a token, posts with it and
// reads the result back through the lobby; some go to the store or the database directly to
// prepare a state or to see what was really stored. The clock is a shared atomic that tests move
// by hand. Later tests run several servers, clients and threads against one database to check that
// results stay consistent.
const char* kWords = "# test list\nadmin\n운영자\nGM\n\nignored-after-blank\n";

// The extra text goes in as it is, just before the closing brace, so it has to start with a comma:
// `,"code":"SPRING"` gives a valid body. The uid is 0 in every such body, because the account
// comes from the token.
std::string Base(const std::string& extra = "") {
    return R"({"v":1000,"p":"android","d":"dev","uid":0)" + extra + "}";
}

std::string SaveBody(const std::string& entries) {
    return R"({"v":1000,"p":"android","d":"dev","uid":0,"data_list":[)" + entries + "]}";
}

// Neither argument is escaped or checked. The refusal tests rely on that to send a wrong category,
// a null or invalid bytes.
std::string Entry(const std::string& category, const std::string& data) {
    return R"({"category":")" + category + R"(","data":)" + data + "}";
}

/// A JSON value `depth` levels deep ([[[…]]]).
std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

std::string Text(const rapidjson::Value& v) { return base::JsonToText(v); }

/// One server on one fresh database per test; the parameter names the backend.
class ApiTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "postgres") {
            // Skipping, like a failed assertion, returns from SetUp at once and the test body does
            // not run. TearDown still does, with the pointers null, and resetting a null pointer
            // does nothing.
            if (!PgCluster::Available()) GTEST_SKIP() << "PostgreSQL binaries not installed (scripts/setup installs them)";
            url_ = PgCluster::NewDatabaseUrl();
            ASSERT_FALSE(url_.empty());
        } else {
            url_ = "sqlite:" + (dir_.Path() / "server.db").string();
        }
        store_ = server::OpenStore(url_);
        server_ = StartServer(*store_);
        client_ = std::make_unique<ApiClient>(server_->port);
    }
    void TearDown() override {
        // An open keep-alive connection would hold a server thread until its idle time-out.
        client_.reset();
        server_.reset();
    }

    // Keeps the parts of one running server together. The destructor stops the server and joins
    // its thread before any member goes away, because the thread uses the HTTP server through a
    // plain pointer and destroying a thread that is still joinable ends the program. If
    // construction broke off before the HTTP server existed, there is nothing to stop.
    struct Running {
        std::unique_ptr<server::GameApi> api;
        std::unique_ptr<server::HttpServer> http;
        std::thread thread;
        int port = 0;
        ~Running() {
            if (!http) return;
            http->Stop();
            thread.join();
        }
    };

    // Used for the first server and for any second one. All of them read the same `now_` and the
    // same content folder and differ only in the store they are given, which the caller must keep
    // alive longer than the returned server.
    std::unique_ptr<Running> StartServer(server::Store& store) {
        auto r = std::make_unique<Running>();
        r->api = std::make_unique<server::GameApi>(store, server::NicknamePolicy::FromText(kWords),
                                                   [this] { return now_.load(); });
        server::HttpOptions options;
        options.contentDir = (dir_.Path() / "content").string();
        options.threads = 16;
        r->http = std::make_unique<server::HttpServer>(*r->api, store, options);
        // Binding comes before the thread starts, so the port is known and fixed by the time a
        // client needs it.
        r->port = r->http->Bind();
        // Run keeps its thread busy until the server is stopped. The loop after this waits until
        // the server reports that it runs, so no test sends a request or stops it too early.
        r->thread = std::thread([http = r->http.get()] { http->Run(); });
        while (!r->http->IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return r;
    }

    Reply Lobby(const std::string& token) { return client_->Post("users/lobby", Base(), token); }
    std::string LobbyData(const std::string& token) { return Text(Lobby(token).Data()["UserData"]); }

    // Members are destroyed from the last to the first: client, server, store and finally the
    // folder. The store therefore outlives the server that uses it, and the SQLite file outlives
    // the store.
    TempDir dir_;
    std::string url_;
    // Atomic because server threads read it while a test may be setting it.
    std::atomic<int64_t> now_{1767225600};  // 2026-01-01 00:00 UTC
    std::unique_ptr<server::Store> store_;
    std::unique_ptr<Running> server_;
    std::unique_ptr<ApiClient> client_;
};

// The cases fix the order of the checks. A client at exactly the minimum version passes, and one
// below it gets 1. Maintenance gives 3 and wins over the version: with minimum 2000 and client
// 1000 the answer is 3, not 1.
TEST_P(ApiTest, VersionAnswersStatusBySettingsAndTimeTheServerClock) {
    struct Case {
        int32_t minVersion;
        bool maintenance;
        int v;
        int status;
    } cases[] = {{0, false, 1000, 0}, {1000, false, 1000, 0}, {1001, false, 1000, 1}, {0, true, 1000, 3},
                 {2000, true, 1000, 3}};
    for (const auto& c : cases) {
        store_->SetMinVersion(c.minVersion);
        store_->SetMaintenance(c.maintenance);
        Reply r = client_->Post("version", R"({"v":)" + std::to_string(c.v) + R"(,"p":"android","d":"x","uid":0})");
        ASSERT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.Code(), 200);
        EXPECT_EQ(r.Data()["status"].GetInt(), c.status) << "min " << c.minVersion << " maintenance " << c.maintenance;
    }
    store_->SetSpecVersion(7);
    store_->SetAppVersion("1.2.3");
    Reply r = client_->Post("version", Base());
    EXPECT_EQ(r.Data()["spec_version"].GetInt64(), 7);
    EXPECT_STREQ(r.Data()["app_version"].GetString(), "1.2.3");
    EXPECT_TRUE(r.json.HasMember("msg"));

    Reply t = client_->Post("time", "{}");
    ASSERT_EQ(t.status, 200) << t.body;
    EXPECT_EQ(t.Data()["serverTime"].GetInt64(), 1767225600);
    // Compares only the start of the header, so a character set after the type does not matter.
    EXPECT_EQ(t.contentType.rfind("application/json", 0), 0u);
}

TEST_P(ApiTest, LoginCreatesAnAccountOnceAndKeepsOnlyHashes) {
    Reply first = client_->Post("auth/login", Base(R"(,"auth_id":"guest-A","auth_platform":"guest")"));
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.Data()["isNew"].GetInt(), 1);
    EXPECT_EQ(first.Data()["isNickname"].GetInt(), 0);
    std::string token1 = first.Data()["token"].GetString();
    int64_t uid = first.Data()["uid"].GetInt64();
    EXPECT_EQ(token1.size(), 64u);  // 256 bits as hex

    Reply again = client_->Post("auth/login", Base(R"(,"auth_id":"guest-A","auth_platform":"guest")"));
    EXPECT_EQ(again.Data()["isNew"].GetInt(), 0);
    EXPECT_EQ(again.Data()["uid"].GetInt64(), uid);
    std::string token2 = again.Data()["token"].GetString();
    EXPECT_NE(token1, token2);
    // Both logins came from one device: neither token is superseded.
    EXPECT_EQ(Lobby(token1).Code(), 200);
    EXPECT_EQ(Lobby(token2).Code(), 200);

    int64_t other = 0;
    client_->Login("guest-B", "dev", &other);
    EXPECT_NE(other, uid);

    // Neither a token nor a guest id is stored as such.
    std::string stored;
    // Looks at what the database really holds, not at what the API reports. For PostgreSQL each
    // row of both tables is turned into text. For SQLite the raw file is read together with its
    // write-ahead log, as recent writes may so far exist only there.
    if (GetParam() == "postgres") {
        pqxx::connection c(url_);
        pqxx::work w(c);
        for (const char* table : {"accounts", "tokens"}) {
            stored += w.exec(std::string("SELECT string_agg(t::text, ' ') FROM ") + table + " t")[0][0].c_str();
        }
        // Finding the token's hash shows that the search looks in the right place; without it, the
        // checks for absence below could pass on empty data.
        EXPECT_EQ(w.exec_params("SELECT COUNT(*) FROM tokens WHERE token_hash = $1", server::Sha256Hex(token1))[0][0]
                      .as<int>(),
                  1);
    } else {
        for (const char* suffix : {"", "-wal"}) stored += ReadFile((dir_.Path() / "server.db").string() + suffix);
        EXPECT_NE(stored.find(server::Sha256Hex(token1)), std::string::npos);
    }
    EXPECT_EQ(stored.find(token1), std::string::npos);
    EXPECT_EQ(stored.find(token2), std::string::npos);
    EXPECT_EQ(stored.find("guest-A"), std::string::npos);
}

// Covers an empty id, an unknown platform, an id of 300 characters, an id of the wrong type, text
// that is not JSON and JSON that is no object. The status and the code in the body must agree, and
// each answer carries a message.
TEST_P(ApiTest, LoginRefusesMalformedRequests) {
    struct Case {
        std::string body;
        int status;
    } cases[] = {
        {Base(R"(,"auth_id":"","auth_platform":"guest")"), 400},
        {Base(R"(,"auth_id":"g","auth_platform":"facebook")"), 400},
        {Base(R"(,"auth_id":")" + std::string(300, 'x') + R"(","auth_platform":"guest")"), 400},
        {Base(R"(,"auth_id":7,"auth_platform":"guest")"), 400},
        {"not json", 400},
        {"[]", 400},
    };
    for (const auto& c : cases) {
        Reply r = client_->Post("auth/login", c.body);
        EXPECT_EQ(r.status, c.status) << c.body;
        EXPECT_EQ(r.Code(), c.status) << r.body;
        EXPECT_FALSE(std::string(r.json["msg"].GetString()).empty());
    }
}

TEST_P(ApiTest, LobbyHoldsExactlyTheSavedKinds) {
    std::string token = client_->Login("guest-A", "dev");
    Reply empty = Lobby(token);
    ASSERT_EQ(empty.Code(), 200) << empty.body;
    EXPECT_EQ(Text(empty.Data()["UserData"]), "{}");  // no user: the client creates a new player

    Reply saved = client_->Post(
        "users/data/save",
        SaveBody(Entry("user", R"({"uid":1,"coin":5,"nickName":"플레이어1 \"q\" \\ {,}"})") + "," +
                 Entry("time", R"({"doubleAtk":1.5})") + "," + Entry("heroes", R"([{"id":10101,"lv":2}])")),
        token);
    ASSERT_EQ(saved.status, 200) << saved.body;
    EXPECT_EQ(saved.Code(), 200);
    // The kinds come back sorted by name, not in the order sent, while the members inside each
    // kind keep theirs. The nickname with quotes, a backslash and braces shows that stored JSON is
    // not damaged on its way into the larger answer.
    EXPECT_EQ(LobbyData(token),
              R"({"heroes":[{"id":10101,"lv":2}],"time":{"doubleAtk":1.5},"user":{"uid":1,"coin":5,"nickName":"플레이어1 \"q\" \\ {,}"}})");

    // A save replaces a kind as a whole: uid and nickName are gone afterwards because this body
    // left them out. Kinds that the body does not mention stay as they were.
    client_->Post("users/data/save", SaveBody(Entry("user", R"({"coin":6})")), token);
    EXPECT_EQ(LobbyData(token),
              R"({"heroes":[{"id":10101,"lv":2}],"time":{"doubleAtk":1.5},"user":{"coin":6}})");

    // A full save of all eleven kinds comes back kind by kind as sent.
    std::string all = AllKindsSaveBody(123456789);
    ASSERT_EQ(client_->Post("users/data/save", all, token).Code(), 200);
    rapidjson::Document sent;
    sent.Parse(all.c_str());
    Reply lobby = Lobby(token);
    const auto& data = lobby.Data()["UserData"];
    // Together with the loop, the count proves equality in both directions: each kind sent is
    // present and nothing else was added.
    EXPECT_EQ(data.MemberCount(), 11u);
    for (const auto& e : sent["data_list"].GetArray()) {
        std::string category = e["category"].GetString();
        ASSERT_TRUE(data.HasMember(category.c_str())) << category;
        EXPECT_EQ(Text(data[category.c_str()]), Text(e["data"])) << category;
    }
}

TEST_P(ApiTest, SaveRefusesBadRequestsAndStoresNothing) {
    std::string token = client_->Login("guest-A", "dev");
    ASSERT_EQ(client_->Post("users/data/save", SaveBody(Entry("user", R"({"coin":1})")), token).Code(), 200);
    // Most bad bodies start with this valid entry. If the server stored entries one by one, coin
    // would become 2 before the bad entry was found; the check for coin 1 after each case shows
    // that a save is taken whole or not at all.
    const std::string good = Entry("user", R"({"coin":2})");
    std::string twelve = good;
    for (int i = 0; i < 11; ++i) twelve += "," + Entry("time", "{}");
    // The body's own nesting is 4 at the data member: 60 more reach exactly 64.
    const std::string depth64 = SaveBody(Entry("heroes", "[{\"x\":" + Nested(59) + "}]"));
    // The hero list is level 4 and the hero object level 5, so 59 nested lists end at level 64 and
    // 60 end at level 65. The pair marks both sides of the limit.
    const std::string depth65 = SaveBody(Entry("heroes", "[{\"x\":" + Nested(60) + "}]"));
    struct Case {
        std::string what;
        std::string body;
        int status;
    } cases[] = {
        {"twelve entries", SaveBody(twelve), 400},
        {"unknown category", SaveBody(good + "," + Entry("gold", "{}")), 400},
        {"category in other case", SaveBody(good + "," + Entry("USER", "{}")), 400},
        {"user as array", SaveBody(good + "," + Entry("user", "[]")), 400},
        {"heroes as object", SaveBody(good + "," + Entry("heroes", "{}")), 400},
        {"hero list holding a number", SaveBody(good + "," + Entry("heroes", "[{},3]")), 400},
        {"hero list holding a list", SaveBody(good + "," + Entry("heroes", "[[{}]]")), 400},
        {"hero list holding a string after a tricky one",
         SaveBody(good + "," + Entry("heroes", R"([{"a":"],\"["},"{}"])")), 400},
        {"time as string", SaveBody(good + "," + Entry("time", "\"x\"")), 400},
        {"data missing", SaveBody(good + R"(,{"category":"time"})"), 400},
        {"data null", SaveBody(good + "," + Entry("time", "null")), 400},
        {"data_list not a list", Base(R"(,"data_list":{})"), 400},
        {"nested deeper than 64", depth65, 400},
        {"not JSON", "{\"data_list\":[", 400},
        {"invalid UTF-8", SaveBody(good + "," + Entry("time", "{\"x\":\"\xC3\x28\"}")), 400},
        {"over 1 MiB", SaveBody(Entry("user", "{\"pad\":\"" + std::string(1 << 20, 'x') + "\"}")), 413},
    };
    for (const auto& c : cases) {
        Reply r = client_->Post("users/data/save", c.body, token);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_EQ(r.Code(), c.status) << c.what;
        EXPECT_EQ(Text(Lobby(token).Data()["UserData"]), R"({"user":{"coin":1}})") << c.what;
    }
    // After all the refused bodies, the server must still be answering.
    EXPECT_EQ(client_->Get("/healthz").status, 200);
    // The limits themselves are allowed.
    EXPECT_EQ(client_->Post("users/data/save", depth64, token).Code(), 200);
    // One entry plus ten makes eleven, the most that is accepted; the list above had one plus
    // eleven. Naming the same category more than once is allowed.
    std::string eleven = good;
    for (int i = 0; i < 10; ++i) eleven += "," + Entry("time", "{}");
    EXPECT_EQ(client_->Post("users/data/save", SaveBody(eleven), token).Code(), 200);
    // Brackets, commas and an escaped quote stand inside strings here, where a check that only
    // counts brackets would lose its place. The list must be accepted and come back unchanged.
    const std::string tricky = R"([{"a":"\",[,"},{"b":[1,{"c":"]"}]},{}])";
    EXPECT_EQ(client_->Post("users/data/save", SaveBody(Entry("heroes", tricky)), token).Code(), 200);
    EXPECT_EQ(Text(Lobby(token).Data()["UserData"]["heroes"]), tricky);
}

TEST_P(ApiTest, TheTokenDecidesWhoseDataIsTouched) {
    int64_t uidA = 0, uidB = 0;
    std::string a = client_->Login("guest-A", "devA", &uidA);
    std::string b = client_->Login("guest-B", "devB", &uidB);
    ASSERT_EQ(client_->Post("users/data/save", SaveBody(Entry("user", R"({"coin":1})")), a).Code(), 200);
    ASSERT_EQ(client_->Post("users/nickname/save", Base(R"(,"nickname":"Alpha")"), a).Code(), 200);

    // B names A's uid in every body; the server acts for B all the same.
    std::string asA = R"({"v":1000,"p":"android","d":"devB","uid":)" + std::to_string(uidA);
    EXPECT_EQ(client_->Post("users/data/save",
                            asA + R"(,"data_list":[{"uid":)" + std::to_string(uidA) +
                                R"(,"category":"user","data":{"coin":999}}]})",
                            b)
                  .Code(),
              200);
    EXPECT_EQ(client_->Post("users/nickname/save", asA + R"(,"nickname":"Beta"})", b).Code(), 200);
    EXPECT_EQ(LobbyData(a), R"({"user":{"coin":1}})");
    EXPECT_STREQ(Lobby(a).Data()["nickname"].GetString(), "Alpha");
    EXPECT_EQ(LobbyData(b), R"({"user":{"coin":999}})");
    EXPECT_STREQ(Lobby(b).Data()["nickname"].GetString(), "Beta");

    // A ranking answer names its caller, so it would show at once if the uid in the body had been
    // believed.
    Reply ranking = client_->Post("rankings", asA + R"(,"key":"level","score":5,"data":[1]})", b);
    EXPECT_EQ(ranking.Data()["myInfo"]["nickname"].GetString(), std::string("Beta"));
    EXPECT_EQ(ranking.Data()["rankings"][0]["nickname"].GetString(), std::string("Beta"));

    // No token, a malformed one or an unknown one: 401 with a JSON error, nothing changes.
    for (const std::string& auth : {std::string(), std::string("x"), std::string(64, 'a')}) {
        // One save body goes to all five routes, though it suits only one of them. A 401
        // everywhere means the token is judged before the body, as a body that does not fit would
        // otherwise give another answer.
        for (const char* path : {"users/lobby", "users/data/save", "users/nickname/save", "coupon", "rankings"}) {
            Reply r = client_->Post(path, SaveBody(Entry("user", R"({"coin":5})")), auth);
            EXPECT_EQ(r.status, 401) << path;
            EXPECT_EQ(r.Code(), 401) << path;
        }
    }
    // The token is a valid one and only the scheme in the header is wrong, so the 401 can come
    // from nothing else. It takes a plain HTTP client to write that header by hand.
    httplib::Client raw("127.0.0.1", server_->port);
    auto basic = raw.Post("/quilmark/users/lobby", {{"Authorization", "Basic " + a}}, Base(), "application/json");
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic->status, 401);
    EXPECT_EQ(LobbyData(a), R"({"user":{"coin":1}})");
}

TEST_P(ApiTest, ALoginFromAnotherDeviceSupersedesEarlierTokens) {
    std::string first = client_->Login("guest-A", "phone-1");
    ASSERT_EQ(client_->Post("users/data/save", SaveBody(Entry("user", R"({"coin":1})")), first).Code(), 200);
    // An expiry of 0 means the coupon does not run out: the second phone can still redeem it
    // below.
    store_->AddCoupon({"WELCOME", R"([{"reward_key":"1","reward_cnt":"100"}])", 0});
    std::string second = client_->Login("guest-A", "phone-2");

    struct Call {
        const char* path;
        std::string body;
    } calls[] = {
        {"users/data/save", SaveBody(Entry("user", R"({"coin":666})"))},
        {"users/nickname/save", Base(R"(,"nickname":"Stale")")},
        {"coupon", Base(R"(,"code":"WELCOME")")},
        {"rankings", Base(R"(,"key":"level","score":50,"data":[1])")},
        {"users/lobby", Base()},
    };
    for (const auto& c : calls) {
        Reply r = client_->Post(c.path, c.body, first);
        // A superseded token is answered with HTTP 200 and the code 70000, not with 401, so a
        // client can tell a login elsewhere from a token the server has no record of.
        EXPECT_EQ(r.status, 200) << c.path;
        EXPECT_EQ(r.Code(), 70000) << c.path << ": " << r.body;
    }
    Reply lobby = Lobby(second);
    EXPECT_EQ(Text(lobby.Data()["UserData"]), R"({"user":{"coin":1}})");
    EXPECT_STREQ(lobby.Data()["nickname"].GetString(), "");
    EXPECT_EQ(client_->Post("coupon", Base(R"(,"code":"WELCOME")"), second).Code(), 200);  // not used up by the stale call
    // A score of 0 is not ranked, so this reads the list without joining it. An empty list shows
    // that the score of 50 sent with the old token was dropped.
    Reply ranking = client_->Post("rankings", Base(R"(,"key":"level","score":0,"data":[])"), second);
    EXPECT_EQ(ranking.Data()["rankings"].Size(), 0u);

    // Going back to the first phone supersedes the second phone's token; the first token stays dead.
    std::string third = client_->Login("guest-A", "phone-1");
    EXPECT_EQ(Lobby(second).Code(), 70000);
    EXPECT_EQ(Lobby(first).Code(), 70000);
    EXPECT_EQ(Lobby(third).Code(), 200);
}

TEST_P(ApiTest, NicknamesAreCheckedAndUniqueWithoutRegardToCase) {
    std::string a = client_->Login("guest-A", "dev");
    std::string b = client_->Login("guest-B", "dev");
    const std::string twenty = "가나다라마바사아자차카타파하가나다라마바";  // 20 characters, 60 bytes
    // The cases run in order and build on each other: a must hold Hero before b is refused it.
    // 60001 means taken, 60002 blank, 60003 a listed word. Words match anywhere in the name,
    // without regard to case or to full-width forms, so xxAdminxx, gm and its full-width form are
    // all refused. The list ends at its first blank line, which is why ignored-after-blank is
    // accepted. Length counts characters, not bytes: 20 pass and 21 do not.
    struct Case {
        std::string who;
        std::string name;
        int status;
        int code;
    } cases[] = {
        {"a", "Hero", 200, 200},
        {"b", "Hero", 200, 60001},    // taken by a
        {"b", "hERO", 200, 60001},    // letter case does not make it another name
        {"a", "HERO", 200, 200},      // a may change the case of its own name
        {"b", "", 200, 60002},
        {"b", "xxAdminxx", 200, 60003},
        {"b", "진짜운영자", 200, 60003},
        {"b", "gm", 200, 60003},
        {"b", "ignored-after-blank", 200, 200},
        {"b", twenty, 200, 200},
        {"b", twenty + "가", 400, 400},
        {"b", "bad\\u0007name", 400, 400},
        {"b", "tab\\tname", 400, 400},
        {"b", "c1\\u0085", 400, 400},
        // Look-alikes and invisible characters.
        {"b", "ＡＤＭＩＮ", 200, 60003},                  // full-width letters
        {"b", "ｇｍ", 200, 60003},
        {"b", "ad\u200Bmin", 400, 400},               // zero-width space
        {"b", "\u202Enimda", 400, 400},               // right-to-left override
        {"b", "ad\u2066min", 400, 400},               // bidi isolate
        {"b", "\u3164", 400, 400},                    // Hangul filler, renders as nothing
        {"b", "   ", 200, 60002},                     // blank
        {"b", "\u3000\u00A0", 200, 60002},             // ideographic and no-break spaces
        {"b", "ＨＥＲＯ", 200, 60001},                  // a's name in full-width letters
    };
    for (const auto& c : cases) {
        // Names go into the JSON as they are. Those written with a doubled backslash therefore
        // arrive as JSON escapes that the server has to decode before it can see the control
        // character.
        Reply r = client_->Post("users/nickname/save", Base(R"(,"nickname":")" + c.name + "\""),
                                c.who == "a" ? a : b);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.body;
        EXPECT_EQ(r.Code(), c.code) << c.name;
    }
    EXPECT_STREQ(Lobby(a).Data()["nickname"].GetString(), "HERO");
    // Account b still has the last name that was accepted, so none of the refusals after it
    // changed anything.
    EXPECT_EQ(Lobby(b).Data()["nickname"].GetString(), twenty);
    Reply relog = client_->Post("auth/login", Base(R"(,"auth_id":"guest-A","auth_platform":"guest")"));
    EXPECT_EQ(relog.Data()["isNickname"].GetInt(), 1);
    // Invalid UTF-8 never reaches the store.
    Reply bytes = client_->Post("users/nickname/save", Base(",\"nickname\":\"\xC3\x28\""), b);
    EXPECT_EQ(bytes.status, 400);
}

TEST_P(ApiTest, ACouponGrantsItsRewardsOncePerAccountUntilItExpires) {
    std::string a = client_->Login("guest-A", "dev");
    std::string b = client_->Login("guest-B", "dev");
    store_->AddCoupon({"SPRING", R"([{"reward_key":"2","reward_cnt":"50"},{"reward_key":"10101","reward_cnt":"1"}])",
                       now_ + 3600});
    Reply used = client_->Post("coupon", Base(R"(,"code":"SPRING")"), a);
    ASSERT_EQ(used.Code(), 200) << used.body;
    EXPECT_EQ(Text(used.Data()),
              R"({"rewardList":[{"reward_key":"2","reward_cnt":"50"},{"reward_key":"10101","reward_cnt":"1"}]})");
    // The times are worked out while the table is built, before the loop starts to move `now_`. A
    // coupon ends at its expiry second itself: 3600 seconds on is too late, 3599 is in time. The
    // refusal at 3600 must not use the coupon up, because the last case sets the clock back a
    // second and the same account redeems it.
    struct Case {
        const char* what;
        std::string token;
        const char* code;
        int64_t at;
        int expected;
    } cases[] = {
        {"again by the same account", a, "SPRING", now_, 61002},
        {"unknown", a, "WINTER", now_, 61001},
        {"empty", a, "", now_, 61001},
        {"codes are exact", b, "spring", now_, 61001},
        {"expired", b, "SPRING", now_ + 3600, 61003},
        {"another account in time", b, "SPRING", now_ + 3599, 200},
    };
    for (const auto& c : cases) {
        now_ = c.at;
        Reply r = client_->Post("coupon", Base(R"(,"code":")" + std::string(c.code) + "\""), c.token);
        EXPECT_EQ(r.status, 200) << c.what;
        EXPECT_EQ(r.Code(), c.expected) << c.what << ": " << r.body;
    }
}

TEST_P(ApiTest, RankingsOrderByScoreThenByWhoReachedItFirst) {
    std::vector<std::string> tokens;
    std::vector<int64_t> uids(4);
    for (int i = 0; i < 4; ++i) tokens.push_back(client_->Login("guest-" + std::to_string(i), "dev", &uids[static_cast<size_t>(i)]));
    client_->Post("users/nickname/save", Base(R"(,"nickname":"Zero")"), tokens[0]);
    // The deck carries the player's own number as its last entry, so a row in the answer shows
    // whose it is even when two scores are equal.
    auto submit = [&](int who, int score) {
        return client_->Post("rankings",
                             Base(R"(,"key":"level","score":)" + std::to_string(score) + R"(,"data":[10001,10101,)" +
                                  std::to_string(who) + "]"),
                             tokens[static_cast<size_t>(who)]);
    };
    submit(0, 10);
    submit(1, 20);
    submit(2, 10);
    submit(0, 10);  // resubmitting the same score keeps its place
    // This answer is used to read the whole list as well. Player 1 leads with 20; players 0 and 2
    // both have 10, and 0 got there first. A new arrival time for the repeated 10 of player 0
    // would have swapped the last two.
    Reply r = submit(3, 0);  // level 0: not ranked
    ASSERT_EQ(r.Code(), 200) << r.body;
    const auto& list = r.Data()["rankings"];
    ASSERT_EQ(list.Size(), 3u);
    int expectOrder[] = {1, 0, 2};
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        int who = expectOrder[i];
        EXPECT_EQ(list[i]["rank"].GetInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(Text(list[i]["data"]), "[10001,10101," + std::to_string(who) + "]");
        EXPECT_EQ(list[i]["score"].GetInt(), who == 1 ? 20 : 10);
    }
    EXPECT_STREQ(list[1]["nickname"].GetString(), "Zero");
    // A player without a nickname is shown under a default name made from the uid.
    EXPECT_EQ(list[0]["nickname"].GetString(), "플레이어" + std::to_string(uids[1]));
    // Rank -1 marks a caller who is not ranked; the request itself still succeeds with code 200.
    EXPECT_EQ(r.Data()["myInfo"]["rank"].GetInt(), -1);
    EXPECT_EQ(r.Data()["myInfo"]["code"].GetInt(), 200);

    // Reaching 20 later puts player 2 behind player 1.
    Reply mine = submit(2, 20);
    EXPECT_EQ(mine.Data()["myInfo"]["rank"].GetInt(), 2);
    EXPECT_EQ(mine.Data()["myInfo"]["score"].GetInt(), 20);
    EXPECT_EQ(Text(mine.Data()["myInfo"]["data"]), "[10001,10101,2]");

    EXPECT_EQ(client_->Post("rankings", Base(R"(,"key":"bp","score":1,"data":[])"), tokens[0]).status, 400);
    std::string longDeck = "[";
    // Builds a list of forty ones, which is refused as too long a deck. The comma goes before
    // every entry but the first.
    for (int i = 0; i < 40; ++i) longDeck += (i ? ",1" : "1");
    EXPECT_EQ(client_->Post("rankings", Base(R"(,"key":"level","score":1,"data":)" + longDeck + "]"), tokens[0]).status,
              400);
}

// Scores run from 200 down to 99 over 102 players, with no ties, so player i has rank i + 1. The
// last player repeats its 99 and finds itself at rank 102, two places below the end of the list,
// which stops at 100.
TEST_P(ApiTest, RankingsAnswerTheTopHundredAndTheCallersOwnRank) {
    std::string last;
    for (int i = 0; i < 102; ++i) {
        last = client_->Login("guest-" + std::to_string(i), "dev");
        ASSERT_EQ(client_->Post("rankings", Base(R"(,"key":"level","score":)" + std::to_string(200 - i) + R"(,"data":[1])"),
                                last)
                      .Code(),
                  200);
    }
    Reply r = client_->Post("rankings", Base(R"(,"key":"level","score":99,"data":[1])"), last);
    EXPECT_EQ(r.Data()["rankings"].Size(), 100u);
    EXPECT_EQ(r.Data()["rankings"][99]["rank"].GetInt(), 100);
    EXPECT_EQ(r.Data()["myInfo"]["rank"].GetInt(), 102);
}

TEST_P(ApiTest, RanksStayExactThroughTiesMovesAndRemovalsOnTwoServers) {
    // Players submit through either of two servers (each keeps its own rank order): few scores,
    // so many ties, resubmits of the same score, better and worse scores, and removals. Every
    // answer's own rank must equal the rank counted from the expected table.
    std::unique_ptr<server::Store> secondStore = server::OpenStore(url_);
    // Store, server and client are declared in this order so that they go away in reverse: the
    // client closes its connection, the server stops, and only then is its store closed.
    auto second = StartServer(*secondStore);
    ApiClient other(second->port);
    constexpr int kPlayers = 9;
    std::vector<std::string> tokens;
    for (int i = 0; i < kPlayers; ++i) tokens.push_back(client_->Login("guest-" + std::to_string(i), "dev"));
    struct Row {
        int64_t score = 0;
        int64_t reached = 0;  // when it reached the score; 0 = unranked
    };
    std::vector<Row> table(kPlayers);
    int64_t clock = 0;
    uint32_t seed = 7;
    for (int step = 0; step < 120; ++step) {
        // A fixed seed makes each run send the same sequence; the unsigned arithmetic wraps by
        // rule. The first step turns 7 into 3429651764, whose bits from 8 up pick player 1 and
        // from 16 up give score 2. The low bits are left out because they repeat quickly in this
        // kind of generator.
        seed = seed * 1103515245 + 12345;
        const int who = static_cast<int>((seed >> 8) % kPlayers);
        const int64_t score = static_cast<int64_t>((seed >> 16) % 5);  // 0 removes
        Row& row = table[static_cast<size_t>(who)];
        if (score == 0) {
            row = {};
        } else if (row.reached == 0 || row.score != score) {
            row = {score, ++clock};
        }
        // Every third step, 40 of the 120, goes through the second server, so each server has to
        // take account of rows that the other one wrote.
        ApiClient& via = step % 3 == 0 ? other : *client_;
        Reply r = via.Post("rankings", Base(R"(,"key":"level","score":)" + std::to_string(score) + R"(,"data":[1])"),
                           tokens[static_cast<size_t>(who)]);
        ASSERT_EQ(r.Code(), 200) << r.body;
        int64_t expected = -1;
        if (row.reached != 0) {
            // Counts from 1 and adds one for each ranked row that is better: a higher score, or
            // the same score reached earlier. The row never counts itself, as neither comparison
            // holds against its own values.
            expected = 1;
            for (const Row& o : table) {
                if (o.reached != 0 && (o.score > row.score || (o.score == row.score && o.reached < row.reached))) ++expected;
            }
        }
        ASSERT_EQ(r.Data()["myInfo"]["rank"].GetInt64(), expected) << "step " << step << " player " << who;
    }
}

TEST_P(ApiTest, ContentIsServedByVersionWithItsTypeAndNothingElse) {
    std::filesystem::path doc = dir_.Path() / "design.json";
    // The stream is a temporary, closed at the end of the statement, so the file is complete
    // before it is published.
    std::ofstream(doc) << R"({"Config":[{"id":1,"value":"한국어"}]})";
    std::filesystem::path content = dir_.Path() / "content";
    EXPECT_EQ(server::PublishSpec(*store_, doc.string(), content.string()), 1);
    std::ofstream(doc) << R"({"Config":[]})";
    EXPECT_EQ(server::PublishSpec(*store_, doc.string(), content.string()), 2);
    EXPECT_EQ(client_->Post("version", Base()).Data()["spec_version"].GetInt(), 2);
    // A document that does not parse must not use up a version number: the setting stays at 2.
    std::ofstream(doc) << "not json";
    EXPECT_THROW(server::PublishSpec(*store_, doc.string(), content.string()), std::runtime_error);
    EXPECT_EQ(store_->LoadSettings().specVersion, 2);

    // Publishing version 2 leaves version 1 available with its old content, so a client that still
    // asks for it gets what it expects.
    Reply v1 = client_->Get("/quilmark/prod/quilmark-spec-1.json");
    EXPECT_EQ(v1.status, 200);
    EXPECT_EQ(v1.body, R"({"Config":[{"id":1,"value":"한국어"}]})");
    EXPECT_EQ(v1.contentType.rfind("application/json", 0), 0u);
    EXPECT_EQ(client_->Get("/quilmark/prod/quilmark-spec-2.json").body, R"({"Config":[]})");

    std::filesystem::create_directories(content / "images" / "quilmark");
    // The literals are kept apart because a hex escape takes in every hex digit after it, and the
    // f of fixture would be read as part of the byte before it.
    std::string jpeg = std::string("\xFF\xD8\xFF\xE0", 4) + "fixture" + std::string("\xFF\xD9", 2);
    std::ofstream(content / "images" / "quilmark" / "title1591325240815.jpeg", std::ios::binary) << jpeg;
    Reply title = client_->Get("/images/quilmark/title1591325240815.jpeg");
    EXPECT_EQ(title.status, 200);
    EXPECT_EQ(title.contentType, "image/jpeg");
    EXPECT_EQ(title.body, jpeg);

    // One file lies outside the content folder and the next lies inside the published folder under
    // another name. Both exist on disk, so a 404 means that the path was refused.
    std::ofstream(dir_.Path() / "secret.json") << "secret";
    std::ofstream(content / "quilmark" / "prod" / "other.json") << "other";
    // Besides unknown versions and folders, the paths climb out with plain dots, with
    // percent-encoded dots and with dots after a valid name. All get the same 404, and no answer
    // may contain the text of the outside file.
    for (const char* path : {"/quilmark/prod/quilmark-spec-3.json", "/quilmark/prod/quilmark-spec-x.json",
                             "/quilmark/prod/other.json", "/quilmark/prod/../../secret.json",
                             "/quilmark/prod/%2e%2e/%2e%2e/secret.json", "/quilmark/prod/quilmark-spec-1.json/..",
                             "/images/quilmark/../../secret.json", "/quilmark/dev/quilmark-spec-1.json"}) {
        Reply r = client_->Get(path);
        EXPECT_EQ(r.status, 404) << path;
        EXPECT_EQ(r.body.find("secret"), std::string::npos) << path;
        EXPECT_EQ(r.Code(), 404) << path;
    }
    Reply health = client_->Get("/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.Code(), 200);
}

TEST_P(ApiTest, TwoServersOnOneDatabaseServeTheSamePlayers) {
    // The HTTP tier keeps nothing: a second server on the same database sees every player.
    std::unique_ptr<server::Store> secondStore = server::OpenStore(url_);
    auto second = StartServer(*secondStore);
    ApiClient other(second->port);  // closed before `second` stops
    std::string token = client_->Login("guest-A", "phone-1");
    ASSERT_EQ(client_->Post("users/data/save", SaveBody(Entry("user", R"({"coin":42})")), token).Code(), 200);
    EXPECT_EQ(Text(other.Post("users/lobby", Base(), token).Data()["UserData"]), R"({"user":{"coin":42}})");
    std::string newer = other.Login("guest-A", "phone-2");
    EXPECT_EQ(Lobby(token).Code(), 70000);
    EXPECT_EQ(Lobby(newer).Code(), 200);
    // Ranks count rows written through either server.
    auto rank = [&](ApiClient& c, const std::string& t, int score) {
        Reply r = c.Post("rankings", Base(R"(,"key":"level","score":)" + std::to_string(score) + R"(,"data":[1])"), t);
        return r.Data()["myInfo"]["rank"].GetInt();
    };
    std::string c1 = client_->Login("guest-C", "d"), d1 = other.Login("guest-D", "d");
    // Trace of the five calls: C has 10 and is first; D enters 20 on the other server and is
    // first; C repeats 10 and is now second; D falls to 5 and is second; C is first again. Each
    // later rank is right only if the server sees the row that the other one has just written.
    EXPECT_EQ(rank(*client_, c1, 10), 1);
    EXPECT_EQ(rank(other, d1, 20), 1);
    EXPECT_EQ(rank(*client_, c1, 10), 2);
    EXPECT_EQ(rank(other, d1, 5), 2);
    EXPECT_EQ(rank(*client_, c1, 10), 1);
    // Set through the first store and read through the second server, so settings are not held
    // back by a copy made when a server started.
    store_->SetMaintenance(true);
    EXPECT_EQ(other.Post("version", Base()).Data()["status"].GetInt(), 3);
}

TEST_P(ApiTest, PooledConnectionsLostWithTheDatabaseAreReplacedWithoutFailingARequest) {
    if (GetParam() != "postgres") GTEST_SKIP() << "SQLite has no connections to lose";
    std::string token = client_->Login("guest-A", "dev");
    ASSERT_EQ(client_->Post("users/data/save", SaveBody(Entry("user", R"({"coin":1})")), token).Code(), 200);
    // What a database restart does to every pooled connection.
    pqxx::connection admin(url_);
    pqxx::nontransaction w(admin);
    // Ends every connection to this test's database except the one giving the order. The pool is
    // not told, so the next request starts out with a dead connection.
    w.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
           "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    EXPECT_EQ(client_->Post("users/data/save", SaveBody(Entry("user", R"({"coin":2})")), token).Code(), 200);
    EXPECT_EQ(LobbyData(token), R"({"user":{"coin":2}})");
    EXPECT_EQ(client_->Get("/readyz").status, 200);
}

TEST_P(ApiTest, ConcurrentLoginsAndSavesOfOneAccountStayConsistent) {
    // Logins from two devices race saves and nickname changes (which lock the account row a
    // login locks too); each write is either accepted or answered 70000, never failed.
    std::string token = client_->Login("guest-A", "phone-0");
    std::atomic<int> accepted{0}, superseded{0}, failed{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            ApiClient c(server_->port);
            // Threads 0 and 2 use one device and 1 and 3 the other, so a login supersedes the
            // tokens of two threads while the remaining two may go on side by side.
            std::string mine = c.Login("guest-A", "phone-" + std::to_string(t % 2));
            for (int i = 0; i < 30; ++i) {
                Reply r = i % 2 == 0 ? c.Post("users/data/save",
                                              SaveBody(Entry("user", R"({"coin":)" + std::to_string(i) + "}")), mine)
                                     : c.Post("users/nickname/save",
                                              Base(R"(,"nickname":"name)" + std::to_string(t) + "\""), mine);
                if (r.Code() == 200) ++accepted;
                else if (r.Code() == 70000) ++superseded;
                else ++failed;
                // Logs in again after every third request, ten times per thread. Without that, a
                // thread whose token was superseded would get nothing but 70000 for the rest of
                // the run.
                mine = i % 3 == 2 ? c.Login("guest-A", "phone-" + std::to_string(t % 2)) : mine;
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failed, 0);
    // Without this, a server that refused everything with 70000 would pass. The sum below accounts
    // for all 4 x 30 requests.
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(accepted + superseded, 120);
}

TEST_P(ApiTest, AWriteThatWaitedOnALoginSupersedingItsTokenIsRefused) {
    if (GetParam() != "postgres") GTEST_SKIP() << "SQLite runs one write at a time";
    // A login from another device holds the account and supersedes the token while a save and a
    // nickname change with that token wait for the account: once it commits, both are refused.
    struct Case {
        const char* route;
        std::string body;
    } cases[] = {{"users/data/save", SaveBody(Entry("user", R"({"coin":7})"))},
                 {"users/nickname/save", Base(R"(,"nickname":"Waiter")")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        std::string token = client_->Login("guest-A", "phone");
        pqxx::connection admin(url_);
        pqxx::work login(admin);
        // Sets each nickname to its present value, which changes no data but locks the account
        // rows until the commit, as a login does. The next statement supersedes the token inside
        // the same transaction, so other connections cannot see it yet.
        login.exec("UPDATE accounts SET nickname = nickname");
        login.exec("UPDATE tokens SET superseded = TRUE");
        Reply reply;
        std::thread writer([&] {
            ApiClient other(server_->port);
            reply = other.Post(c.route, c.body, token);
        });
        // Give the write time to reach the account's lock (it is refused either way).
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Releases the lock and makes the superseded token visible in one step. A save that had
        // checked its token before waiting, and did not look again afterwards, would now be
        // stored.
        login.commit();
        writer.join();
        // The reply is written by the other thread, so it may only be read after the join.
        EXPECT_EQ(reply.Code(), 70000);
        pqxx::nontransaction read(admin);
        EXPECT_EQ(read.exec("SELECT count(*) FROM player_data")[0][0].as<int>(), 0);
        EXPECT_EQ(read.exec("SELECT count(*) FROM accounts WHERE nickname = 'Waiter'")[0][0].as<int>(), 0);
    }
}

TEST_P(ApiTest, SavesCommittedTogetherKeepEachOutcomeApart) {
    // Many accounts save at once (so saves share commits), one account three times at a time
    // (twice with one token, once with a second token of the same device), and one account's
    // token is superseded before it saves: that save alone is refused, every other is stored,
    // and each account ends with its own last save.
    constexpr int kAccounts = 12, kSaves = 15;
    std::vector<std::string> tokens;
    for (int a = 0; a < kAccounts; ++a) tokens.push_back(client_->Login("guest-" + std::to_string(a), "dev"));
    // The login from another device replaces the token of account 0. Account 1 gets a second token
    // from the same device, so both of its tokens stay valid.
    const std::string stale = tokens[0];
    tokens[0] = client_->Login("guest-0", "other-dev");
    const std::string second = client_->Login("guest-1", "dev");
    std::atomic<int> failed{0}, staleAnswers{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kAccounts + 3; ++t) {
        threads.emplace_back([&, t] {
            ApiClient c(server_->port);
            // Threads 0 to 11 each save their own account. Threads 12 to 14 go to account 1, where
            // thread 1 is saving as well, and thread 14 does so with the second token. The tokens
            // are only read from here on, so the threads need no lock for them.
            const int account = t < kAccounts ? t : 1;  // three threads share account 1
            const std::string& token = t == kAccounts + 2 ? second : tokens[static_cast<size_t>(account)];
            for (int i = 0; i < kSaves; ++i) {
                // Each thread on account 1 has its own range of values: thread 1 sends 0 to 14,
                // thread 12 starts at 1000, thread 13 at 2000 and thread 14 at 3000. Both kinds of
                // one save carry the same number, which the last check depends on.
                const std::string coin = std::to_string(t < kAccounts ? i : 1000 * (t - kAccounts + 1) + i);
                if (c.Post("users/data/save",
                           SaveBody(Entry("user", R"({"coin":)" + coin + "}") + "," +
                                    Entry("heroes", R"([{"id":)" + coin + "}]")),
                           token)
                        .Code() != 200) {
                    ++failed;
                }
                // Thread 13 also sends a save with the old token of account 0. Its empty user
                // object would wipe that account's coin if it were accepted, even when it shares a
                // commit with good saves.
                if (t == kAccounts + 1 && c.Post("users/data/save", SaveBody(Entry("user", "{}")), stale).Code() == 70000) {
                    ++staleAnswers;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(staleAnswers, kSaves);
    // Saves on one account from one thread follow each other, so number 14 must be the one that
    // remains.
    const std::string last = std::to_string(kSaves - 1);
    EXPECT_EQ(LobbyData(tokens[0]), R"({"heroes":[{"id":)" + last + R"(}],"user":{"coin":)" + last + "}}");
    for (int a = 2; a < kAccounts; ++a) {
        EXPECT_EQ(LobbyData(tokens[static_cast<size_t>(a)]),
                  R"({"heroes":[{"id":)" + last + R"(}],"user":{"coin":)" + last + "}}");
    }
    // Account 1's kinds come from one save, whichever came last.
    rapidjson::Document shared;
    shared.Parse(LobbyData(tokens[1]).c_str());
    // Any of the four threads may have saved last, so the value itself is open. Unequal numbers
    // would mean that the two kinds came from different saves.
    EXPECT_EQ(shared["heroes"][0]["id"].GetInt(), shared["user"]["coin"].GetInt());
}

TEST_P(ApiTest, LobbiesReadTogetherAnswerEachCallerWithItsOwnAccount) {
    // Many lobbies at once (so reads share statements), three threads per token, while one of
    // them saves its account: every answer is its own account's, both kinds from one save, and
    // a writer sees its last acknowledged save. A superseded and an unknown token read among
    // them are answered as alone.
    constexpr int kAccounts = 8, kRounds = 20;
    auto save = [](int account, int i) {
        // Packs account and round into one number: 3007 is account 3 in round 7. Dividing by 1000
        // gives back the account and the remainder gives the round, which works as long as rounds
        // stay below 1000.
        const std::string v = std::to_string(account * 1000 + i);
        return SaveBody(Entry("user", R"({"coin":)" + v + "}") + "," + Entry("heroes", R"([{"id":)" + v + "}]"));
    };
    std::vector<std::string> tokens;
    for (int a = 0; a < kAccounts; ++a) {
        tokens.push_back(client_->Login("guest-" + std::to_string(a), "dev"));
        ASSERT_EQ(client_->Post("users/nickname/save", Base(R"(,"nickname":"name)" + std::to_string(a) + "\""), tokens[a])
                      .Code(),
                  200);
        ASSERT_EQ(client_->Post("users/data/save", save(a, 0), tokens[a]).Code(), 200);
    }
    const std::string stale = tokens[0];
    tokens[0] = client_->Login("guest-0", "other-dev");
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    // 24 threads, three per account. The first eight also write, one for each account, so a writer
    // knows exactly which value it has to read back.
    for (int t = 0; t < 3 * kAccounts; ++t) {
        threads.emplace_back([&, t] {
            ApiClient c(server_->port);
            const int account = t % kAccounts;
            const std::string& token = tokens[static_cast<size_t>(account)];
            const bool writer = t < kAccounts;
            for (int i = 1; i <= kRounds; ++i) {
                if (writer && c.Post("users/data/save", save(account, i), token).Code() != 200) ++wrong;
                Reply r = c.Post("users/lobby", Base(), token);
                if (r.Code() != 200) {
                    // Counts the failure and goes to the next round, as the checks below would
                    // read members that an error answer does not have.
                    ++wrong;
                    continue;
                }
                const auto& kinds = r.Data()["UserData"];
                if (!kinds.IsObject() || !kinds.HasMember("user") || !kinds.HasMember("heroes")) {
                    ++wrong;
                    continue;
                }
                const int coin = kinds["user"]["coin"].GetInt();
                // The nickname is compared as JSON text, hence the quotes. A reader may see any
                // round as long as both kinds agree; only the writer must find its own round i,
                // because nobody else saves that account.
                if (Text(r.Data()["nickname"]) != "\"name" + std::to_string(account) + "\"" || coin / 1000 != account ||
                    kinds["heroes"][0]["id"].GetInt() != coin || (writer && coin % 1000 != i)) {
                    ++wrong;
                }
                // One thread mixes in a superseded token and a well-formed but unknown one. When
                // reads are grouped, these must get 70000 and 401 without spoiling the answers of
                // the others.
                if (t == kAccounts) {
                    if (c.Post("users/lobby", Base(), stale).Code() != 70000) ++wrong;
                    if (c.Post("users/lobby", Base(), std::string(64, 'a')).Code() != 401) ++wrong;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(wrong, 0);
}

TEST_P(ApiTest, MigrationsRunOnceAndANewerSchemaIsRefused) {
    // PostgreSQL has the ranking log, the room kept on player_data's pages and one row per player besides.
    const int current = GetParam() == "postgres" ? 4 : 1;
    EXPECT_EQ(store_->SchemaVersion(), current);
    client_->Login("guest-A", "dev");
    EXPECT_EQ(server::OpenStore(url_)->SchemaVersion(), current);  // reopening keeps the data and the version
    // Records a version far above the current one, as a newer server would leave behind. Opening
    // must then fail, so that an older server does not write to tables it does not know.
    const char* newer = "INSERT INTO schema_migrations(version, applied_at) VALUES(99, 0)";
    if (GetParam() == "postgres") {
        pqxx::connection c(url_);
        pqxx::work w(c);
        w.exec(newer);
        // The transaction rolls back when it is destroyed without a commit, and the row would be
        // lost.
        w.commit();
    } else {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_.Path() / "server.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, newer, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    EXPECT_THROW(server::OpenStore(url_), server::StoreError);
}

TEST(PostgresSchemaTest, KindRowsOfAnOlderDatabaseMoveIntoOneRowPerPlayer) {
    if (!PgCluster::Available())
        GTEST_SKIP() << "PostgreSQL binaries not installed (scripts/setup installs them)";
    const std::string url = PgCluster::NewDatabaseUrl();
    ASSERT_FALSE(url.empty());
    // The tokens table holds hashes, so the test writes hashes there and passes the same ones to
    // the store's own methods.
    const std::string tokenA = server::Sha256Hex("a"), tokenB = server::Sha256Hex("b");
    {
        // The schema of version 3 (a row per kind) holding two players' data.
        pqxx::connection c(url);
        pqxx::work w(c);
        w.exec("CREATE TABLE schema_migrations(version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
        for (int v = 1; v <= 3; ++v) {
            // The list of migrations counts from 0 while versions count from 1, so version 1 is
            // element 0. Recording each one as applied leaves only the fourth for OpenStore to
            // run.
            w.exec(server::PostgresStore::Migrations()[static_cast<size_t>(v - 1)]);
            w.exec("INSERT INTO schema_migrations VALUES(" + std::to_string(v) + ", 0)");
        }
        w.exec(
            "INSERT INTO accounts(uid, auth_hash, auth_platform, device_hash, nickname, created_at) VALUES "
            "(1, 'ha', 'guest', 'd', 'Alpha', 0), (2, 'hb', 'guest', 'd', '', 0)");
        w.exec(
            "INSERT INTO tokens(token_hash, uid, device_hash, created_at) VALUES "
            "('" +
            tokenA + "', 1, 'd', 0), ('" + tokenB + "', 2, 'd', 0)");
        w.exec(
            R"(INSERT INTO player_data VALUES (1, 'user', '{"coin":5}', 10), (1, 'heroes', '[{"id":1}]', 11), )"
            R"((1, 'purchseRecord', '[]', 12), (2, 'time', '{"doubleAtk":0}', 13))");
        // The block ends right after this and closes the connection, so the migration does not
        // meet an open session of the test.
        w.commit();
    }
    auto store = server::OpenStore(url);
    EXPECT_EQ(store->SchemaVersion(), 4);
    auto kinds = [](const server::Lobby& lobby) {
        std::string out;
        for (const auto& e : lobby.data) out += e.category + "=" + e.json + ";";
        return out;
    };
    const server::TokenLobby a = store->LoadLobbyByToken(tokenA);
    EXPECT_EQ(a.check.uid, 1);
    EXPECT_EQ(a.lobby.nickname, "Alpha");
    // The three rows of player 1 come back as three kinds, sorted by name and with their JSON
    // unchanged, and the second player's data stays separate.
    EXPECT_EQ(kinds(a.lobby), R"(heroes=[{"id":1}];purchseRecord=[];user={"coin":5};)");
    EXPECT_EQ(kinds(store->LoadLobby(2)), R"(time={"doubleAtk":0};)");

    // A save of one kind leaves the others as they were.
    EXPECT_EQ(store->SaveData(tokenB, {{"user", R"({"coin":7})"}}, 20).state, server::TokenState::Valid);
    EXPECT_EQ(kinds(store->LoadLobbyByToken(tokenB).lobby), R"(time={"doubleAtk":0};user={"coin":7};)");
    pqxx::connection c(url);
    pqxx::nontransaction r(c);
    // Four kind rows went in and two rows remain, one for each player.
    EXPECT_EQ(r.exec("SELECT uid, updated_at FROM player_data ORDER BY uid").size(), 2u);
    EXPECT_EQ(r.exec("SELECT updated_at FROM player_data WHERE uid = 2")[0][0].as<int64_t>(), 20);
}

// Runs each test of the fixture once per backend and uses the parameter as the ending of the
// test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, ApiTest, ::testing::Values(std::string("sqlite"), std::string("postgres")),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
