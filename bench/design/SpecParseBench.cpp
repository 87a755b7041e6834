// Parsing the shipped design-data document: through the reflection into ServerSpecData (and its
// two halves, the parse and the records), beside a raw RapidJSON DOM parse and walk that builds
// nothing and simdjson's DOM parse of the same bytes (the yardstick: the reflection's bytes per
// second over simdjson's, read side by side).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include <simdjson.h>

#include "base/Json.h"
#include "design/ServerSpecData.h"

namespace {

const std::string& Document() {
    static const std::string text = [] {
        std::ifstream in(std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json", std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }();
    return text;
}

// Touches every value so that the DOM walk is not optimised away.
size_t Walk(const rapidjson::Value& v) {
    size_t n = 1;
    if (v.IsObject()) {
        for (const auto& m : v.GetObject()) n += m.name.GetStringLength() + Walk(m.value);
    } else if (v.IsArray()) {
        for (const auto& item : v.GetArray()) n += Walk(item);
    } else if (v.IsString()) {
        n += v.GetStringLength();
    } else if (v.IsNumber()) {
        n += static_cast<size_t>(v.GetDouble() != 0);
    }
    return n;
}

void BM_ReflectionIntoServerSpecData(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        ServerSpecData data;
        bool ok = ServerSpecData::FromJson(text, data);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(data.Level.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReflectionIntoServerSpecData)->Unit(benchmark::kMillisecond);

void BM_RapidJsonDomParseAndWalk(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(Walk(doc));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RapidJsonDomParseAndWalk)->Unit(benchmark::kMillisecond);

// RapidJSON's own parse with the flags ParseJson needs (iterative, full precision).
void BM_RapidJsonIterativeFullPrecision(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
        benchmark::DoNotOptimize(doc.HasParseError());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RapidJsonIterativeFullPrecision)->Unit(benchmark::kMillisecond);

// The parse our reflection starts from (base::ParseJson into its own document), without records.
void BM_ParseJsonOnly(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        base::JsonDocument doc;
        bool ok = base::ParseJson(text, doc);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJsonOnly)->Unit(benchmark::kMillisecond);

// The records alone, read from a document parsed once.
void BM_RecordsFromParsedDocument(benchmark::State& state) {
    const std::string& text = Document();
    base::JsonDocument doc;
    if (!base::ParseJson(text, doc)) state.SkipWithError("the design document does not parse");
    for (auto _ : state) {
        ServerSpecData data;
        bool ok = ServerSpecData::FromJsonValue(doc.Root(), data);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(data.Level.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RecordsFromParsedDocument)->Unit(benchmark::kMillisecond);

// base::ParseJson into a RapidJSON document, for the code that walks the tree itself.
void BM_ParseJsonIntoRapidJsonDocument(benchmark::State& state) {
    const std::string& text = Document();
    for (auto _ : state) {
        rapidjson::Document doc;
        bool ok = base::ParseJson(text, doc);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseJsonIntoRapidJsonDocument)->Unit(benchmark::kMillisecond);

// simdjson's DOM parse with its parser (and buffers) reused, as it is meant to run.
void BM_SimdjsonDomParse(benchmark::State& state) {
    const simdjson::padded_string padded(Document());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        auto error = parser.parse(padded).get(doc);
        benchmark::DoNotOptimize(error);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * padded.size()));
}
BENCHMARK(BM_SimdjsonDomParse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
