// Throughput of the JSON codec on a catalog-like document of about 10 MB: a
// list of records with texts, integers, floats, optional members, a nested
// record, a short list and an enumeration.  Typed reading and compact
// writing with the codec, beside a DOM parse of the same bytes by RapidJSON
// and by nlohmann::json as reference points.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include "protocol/codec/codec.h"
#include "protocol/codec/declare.h"

namespace codec_bench {

PLORIMETH_ENUM(BenchKind, sample_stream, event_stream, scene, raster);

struct BenchRange {
    double min = 0;
    double max = 0;
    PLORIMETH_CODEC_TYPE(BenchRange);
};

struct BenchEntry {
    std::string artifact_id;
    std::string display_name;
    BenchKind kind = BenchKind::sample_stream;
    std::uint64_t size_bytes = 0;
    std::uint64_t created_at_us = 0;
    double rate_hz = 0;
    std::optional<std::string> note;
    std::optional<std::uint64_t> parent_generation;
    BenchRange range;
    std::vector<std::string> tags;
    bool archived = false;
    PLORIMETH_CODEC_TYPE(BenchEntry);
};

struct BenchCatalog {
    std::uint32_t format_version = 1;
    std::vector<BenchEntry> entries;
    PLORIMETH_CODEC_TYPE(BenchCatalog);
};

}  // namespace codec_bench

using namespace codec_bench;

PLORIMETH_STRICT_RECORD(BenchRange, required("min", &T::min), required("max", &T::max));
PLORIMETH_RECORD(BenchEntry,
    required("artifact_id", &T::artifact_id),
    required("display_name", &T::display_name),
    required("kind", &T::kind),
    required("size_bytes", &T::size_bytes),
    required("created_at_us", &T::created_at_us),
    required("rate_hz", &T::rate_hz),
    optional("note", &T::note, WriteRule::omit_absent),
    optional("parent_generation", &T::parent_generation),
    required("range", &T::range),
    defaulted("tags", &T::tags),
    defaulted("archived", &T::archived));
PLORIMETH_RECORD(BenchCatalog,
    required("format_version", &T::format_version),
    required("entries", &T::entries));

namespace {

// Deterministic, so every run measures the same bytes.
struct Lcg {
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint64_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 17;
    }
};

BenchCatalog make_catalog(std::size_t target_bytes) {
    static const char* const words[] = {"pressure", "left", "sensor", "élan", "axis", "Kraft", "raw", "filtered",
                                        "channel", "trigger", "\"quoted\"", "line\nbreak"};
    Lcg rng;
    BenchCatalog catalog;
    std::size_t estimate = 0;
    for (std::size_t i = 0; estimate < target_bytes; ++i) {
        BenchEntry e;
        e.artifact_id = "artifact-" + std::to_string(rng.next() % 100000000) + "-" + std::to_string(i);
        e.display_name = std::string(words[rng.next() % 12]) + " " + words[rng.next() % 12] + " " +
                         std::to_string(rng.next() % 1000);
        e.kind = static_cast<BenchKind>(rng.next() % 4);
        e.size_bytes = rng.next();
        e.created_at_us = 1700000000000000ull + rng.next() % 100000000000ull;
        e.rate_hz = static_cast<double>(rng.next() % 1000000) / 7.0;
        if (rng.next() % 3 == 0) e.note = "imported from bench " + std::to_string(i);
        if (rng.next() % 2 == 0) e.parent_generation = rng.next() % 5000;
        e.range = {-static_cast<double>(rng.next() % 1000) / 8.0, static_cast<double>(rng.next() % 100000) / 3.0};
        for (std::uint64_t t = 0, n = rng.next() % 4; t < n; ++t) e.tags.push_back(words[rng.next() % 12]);
        e.archived = rng.next() % 5 == 0;
        estimate += codec::write_json_text(e).size() + 1;
        catalog.entries.push_back(std::move(e));
    }
    return catalog;
}

const BenchCatalog& catalog() {
    static const BenchCatalog c = make_catalog(10u << 20);
    return c;
}

const std::string& document() {
    static const std::string text = codec::write_json_text(catalog());
    return text;
}

// Made before any benchmark runs, so no measurement (or profile of one)
// includes building the document.
[[maybe_unused]] const std::string& prepared_document = document();

void BM_CodecTypedRead(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto r = codec::read_json_text<BenchCatalog>(text);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CodecTypedRead)->Unit(benchmark::kMillisecond);

void BM_CodecValueParse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto r = codec::parse_json(text);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CodecValueParse)->Unit(benchmark::kMillisecond);

void BM_CodecCompactWrite(benchmark::State& state) {
    const BenchCatalog& c = catalog();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        out.reserve(document().size());
        codec::write_json_text(c, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CodecCompactWrite)->Unit(benchmark::kMillisecond);

void BM_RapidJsonDomParse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        rapidjson::Document d;
        d.Parse(text.data(), text.size());
        if (d.HasParseError()) state.SkipWithError("RapidJSON refused the document");
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RapidJsonDomParse)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        auto j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

}  // namespace
