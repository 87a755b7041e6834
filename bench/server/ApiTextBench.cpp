// The game server's own work on the texts of its two busiest requests, without the network and
// the database: reading a full save body (all eleven kinds, as bench/server/prepare.py sends it)
// in one pass and through the request record, and writing a lobby answer directly and through
// its record. Each pair runs side by side in one program; compare medians of the repetitions:
//
//   build/release/bench/server/server_text_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <string>

#include "base/Json.h"
#include "server/GameApi.h"
#include "server/Messages.h"

namespace {

using server::GameApi;

// Builds the JSON text of one made-up player and times reading it as a save request and writing it
// as a lobby answer, each in two ways. List joins generated items into a JSON array, with a comma
// before each item but the first and "[]" for a count of 0. Kinds uses it to make the entries,
// SaveBody wraps them into a request and Lobby passes the same entries to the answer benchmarks.
// Both ways of a pair get identical input, so a difference in time comes from the code under test.
std::string List(int n, const auto& item) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i > 0) s += ',';
        s += item(i);
    }
    return s + "]";
}

/// The kinds of one player as the client writes them.
std::vector<server::DataEntry> Kinds() {
    // Turns a number into text to splice between raw literals. The item lambdas capture it by
    // reference, which holds because List calls them before Kinds returns.
    auto n = [](int i) { return std::to_string(i); };
    // Each entry pairs a category with JSON that is already text. Neighbouring raw literals run
    // together into one string, so a comma just before a closing delimiter belongs to the JSON.
    return {
        {"user",
         R"({"uid":1,"ver":1000,"nickName":"플레이어1","profileId":10001,"uLv":0,"bp":5123,"coin":987654,)"
         R"("jewel":320,"accSpawn":812,"cTime":"2026-01-01 09:00:00","lstRestT":0,"rwdRestT":0,)"
         R"("lstLogin":739617,"accLogin":12,"nextNChestT":0,"episode":80001,"elv":57,"bestlv":57,)"
         R"("soMaxLv":11,"dailyTime":0,"contCnt":0,"spawn":31,"kill":1200,"tuto":1,"nickChanaged":false,)"
         R"("chestCount":10,"eliteCount":10,"spawnId":3,"evloginRewared":false,"eventLogin":4})"},
        {"time", R"({"doubleAtk":0,"doubleCoin":120.5,"halfSoldier":0,"nextReturn":0})"},
        {"heroes", List(30,
                        [&](int i) {
                            // Ids run from 10101 to 10130. Only the first four heroes get a slot:
                            // i = 3 gives slot 3, while i = 4 and later give -1.
                            return R"({"id":)" + n(10101 + i) +
                                   R"(,"lv":3,"skillLv":1,"pow":0,"have":true,"card":4,"slot":)" +
                                   n(i < 4 ? i : -1) + R"(,"state":"NONE","Bp":114})";
                        })},
        {"soldierInfo",
         R"({"tileInfo":)" +
             List(15, [&](int i) { return R"({"index":)" + n(i) + R"(,"soldierId":)" + n(i % 7) + "}"; }) +
             R"(,"queue":[{"id":3,"count":2}]})"},
        {"upgrades", List(9, [&](int i) { return R"({"id":)" + n(40001 + i) + R"(,"lv":)" + n(i) + "}"; })},
        {"records",
         List(8, [&](int i) { return R"({"id":)" + n(50001 + i) + R"(,"cur":17,"seq":2,"rewardSeq":1})"; })},
        {"levelRewards",
         List(50, [&](int i) { return R"({"id":)" + n(70001 + i) + R"(,"nor":"Y","vip":"N"})"; })},
        {"timeRewards", List(10, [&](int i) { return R"({"id":)" + n(90001 + i) + R"(,"rewarded":"N"})"; })},
        {"dailyMissions", List(5,
                               [&](int i) {
                                   // The five entries differ only in their id, 30001 to 30005.
                                   return R"({"id":)" + n(30001 + i) +
                                          R"(,"cur":2,"opended":true,"rewarded":false,"finished":false})";
                               })},
        {"dailyShops", List(6,
                            [&](int i) {
                                // Six entries, with ids 60001 to 60006 and otherwise equal fields.
                                return R"({"id":)" + n(60001 + i) +
                                       R"(,"count":1,"level":0,"key":0,"purchased":false})";
                            })},
        {"purchseRecord", R"([{"id":"zrn_shop_jewel_1","time":"2026-01-02"}])"},
    };
}

std::string SaveBody() {
    // Has neither braces nor an outer comma, so the same piece fits right after the opening brace
    // of the request and of each entry in it.
    const std::string common = R"("v":1000,"p":"android","d":"bench-device","uid":0)";
    std::string body = "{" + common + R"(,"data_list":[)";
    for (const auto& kind : Kinds()) {
        // Before the first entry the body ends in '[', after any entry in '}', so the last
        // character alone tells whether a comma is due.
        if (body.back() == '}') body += ',';
        // The kind's JSON goes in unquoted as a nested value, so it must already be valid JSON or
        // the whole body breaks.
        body += "{" + common + R"(,"category":")" + kind.category + R"(","data":)" + kind.json + "}";
    }
    return body + "]}";
}

void ReadSave(benchmark::State& state, GameApi::SaveReading reading) {
    const std::string body = SaveBody();
    // A new vector for each pass, so a reading never adds to the entries of the last one and its
    // allocations are part of the time.
    for (auto _ : state) {
        std::vector<server::DataEntry> entries;
        // A result that tests true means the body was refused; the run is then marked as failed,
        // since the time of a refusal would say nothing about reading.
        if (GameApi::ReadSave(body, entries, reading)) state.SkipWithError("the body was refused");
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
// Both captures run the same function on the same body and differ only in the reading mode they
// pass.
BENCHMARK_CAPTURE(ReadSave, Record, GameApi::SaveReading::Record);
BENCHMARK_CAPTURE(ReadSave, OnePass, GameApi::SaveReading::OnePass);

void BM_SaveBodyUtf8(benchmark::State& state) {
    const std::string body = SaveBody();
    // The check on its own, over the same body ReadSave gets, so the bytes per second can be set
    // side by side. The nickname's four Korean syllables, three bytes each in UTF-8, keep the text
    // from being pure ASCII.
    for (auto _ : state) benchmark::DoNotOptimize(server::IsUtf8(body));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_SaveBodyUtf8);

// Carries the entries that SaveBody sends, so the answer is about as large as the save.
server::Lobby Lobby() {
    return {"플레이어1", Kinds()};
}

void BM_LobbyBodyRecord(benchmark::State& state) {
    const server::Lobby lobby = Lobby();
    for (auto _ : state) {
        server::Lobby stored = lobby;  // what the store hands over, moved into the record
        server::Envelope<server::LobbyInfo> record;
        record.data.nickname = std::move(stored.nickname);
        // The text can be moved out because stored belongs to this pass; lobby is const and stays
        // whole for the next copy.
        for (auto& e : stored.data) record.data.UserData[e.category] = base::RawJson{std::move(e.json)};
        benchmark::DoNotOptimize(base::ToJson(record));
    }
}
BENCHMARK(BM_LobbyBodyRecord);

void BM_LobbyBodyDirect(benchmark::State& state) {
    const server::Lobby lobby = Lobby();
    for (auto _ : state) {
        server::Lobby stored = lobby;  // the same copy as above, to compare like with like
        // The answer is written straight from the Lobby, with no Envelope or map filled in
        // between; that step is what this pair compares.
        benchmark::DoNotOptimize(GameApi::LobbyBody(stored));
    }
}
BENCHMARK(BM_LobbyBodyDirect);

}  // namespace

BENCHMARK_MAIN();
