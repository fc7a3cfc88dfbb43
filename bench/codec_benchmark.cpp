// Throughput of the JSON codec on a catalog-like document of about 10 MB: a
// list of records with texts, integers, floats, optional members, a nested
// record, a short list and an enumeration.  Typed reading and compact
// writing with the codec, each paired in the same iterations with RapidJSON
// and simdjson doing the same work into the same structs; a DOM parse by
// nlohmann::json stays as a further reference point.  The entries'
// identities alone are read too, the reader stepping over every other member.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include "bench/paired.h"

#include "protocol/codec/codec.h"
#include "protocol/codec/declare.h"

namespace codec_bench {

// The order matters below: make_catalog casts 0 to 3 to a kind, and rapid_write_catalog indexes
// its table of names by the kind's value.
PLORIMETH_ENUM(BenchKind, sample_stream, event_stream, scene, raster);

// Declared strict below, so both reference readers reject a range holding anything besides one min
// and one max.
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
    // Empty for about half of the entries. Unlike note, which is left out when empty,
    // rapid_write_catalog spells its absence as null.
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

// The same document read for its entries' identities alone: every other
// member (texts, numbers, null, the nested record, the list, the boolean) is
// an undeclared key the reader steps over.
struct BenchEntryId {
    std::string artifact_id;
    PLORIMETH_CODEC_TYPE(BenchEntryId);
};

struct BenchCatalogIds {
    std::uint32_t format_version = 1;
    std::vector<BenchEntryId> entries;
    PLORIMETH_CODEC_TYPE(BenchCatalogIds);
};

}  // namespace codec_bench

using namespace codec_bench;

PLORIMETH_STRICT_RECORD(BenchRange, required("min", &T::min), required("max", &T::max));
// The reference readers and rapid_write_catalog spell out these members by hand. A change of name,
// type or presence rule here has to be made there too, or the paired turns stop doing equal work.
PLORIMETH_RECORD(BenchEntry, required("artifact_id", &T::artifact_id), required("display_name", &T::display_name),
                 required("kind", &T::kind), required("size_bytes", &T::size_bytes),
                 required("created_at_us", &T::created_at_us), required("rate_hz", &T::rate_hz),
                 optional("note", &T::note, WriteRule::omit_absent),
                 optional("parent_generation", &T::parent_generation), required("range", &T::range),
                 defaulted("tags", &T::tags), defaulted("archived", &T::archived));
PLORIMETH_RECORD(BenchCatalog, required("format_version", &T::format_version), required("entries", &T::entries));
PLORIMETH_RECORD(BenchEntryId, required("artifact_id", &T::artifact_id));
PLORIMETH_RECORD(BenchCatalogIds, required("format_version", &T::format_version), required("entries", &T::entries));

namespace {

// Deterministic, so every run measures the same bytes.
struct Lcg {
    // A fixed seed; each make_catalog call starts its own generator from it.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    std::uint64_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of a generator modulo 2^64 repeat quickly (bit 0 merely alternates), and
        // the callers take small remainders, so the lowest 17 bits are dropped. Results stay below
        // 2^47.
        return state >> 17;
    }
};

// Appends entries until their summed compact JSON size reaches the target, so the sum overshoots
// by less than one entry; a target of 0 gives no entries. All fields draw from one generator, so
// adding or removing a draw changes everything generated after it.
BenchCatalog make_catalog(std::size_t target_bytes) {
    // The accented letter, the quotes and the newline make the strings exercise multi-byte text
    // and escapes as well as plain ASCII.
    static const char* const words[] = {"pressure", "left",     "sensor",  "élan",    "axis",       "Kraft",
                                        "raw",      "filtered", "channel", "trigger", "\"quoted\"", "line\nbreak"};
    Lcg rng;
    BenchCatalog catalog;
    std::size_t estimate = 0;
    for (std::size_t i = 0; estimate < target_bytes; ++i) {
        BenchEntry e;
        // The index at the end keeps identities unique even when the random part repeats.
        e.artifact_id = "artifact-" + std::to_string(rng.next() % 100000000) + "-" + std::to_string(i);
        e.display_name = std::string(words[rng.next() % 12]) + " " + words[rng.next() % 12] + " " +
                         std::to_string(rng.next() % 1000);
        e.kind = static_cast<BenchKind>(rng.next() % 4);
        e.size_bytes = rng.next();
        e.created_at_us = 1700000000000000ull + rng.next() % 100000000000ull;
        // Dividing by 7 mostly gives fractions that do not terminate, so the numbers print with
        // many digits and make float conversion do real work.
        e.rate_hz = static_cast<double>(rng.next() % 1000000) / 7.0;
        // About one entry in three carries a note; the others leave the member out of the document
        // altogether.
        if (rng.next() % 3 == 0) e.note = "imported from bench " + std::to_string(i);
        if (rng.next() % 2 == 0) e.parent_generation = rng.next() % 5000;
        // Eighths are exact in binary and print short, as in -0.625, while thirds mostly need full
        // precision. A first draw of 0 gives min the value -0.0.
        e.range = {-static_cast<double>(rng.next() % 1000) / 8.0, static_cast<double>(rng.next() % 100000) / 3.0};
        // The count is drawn once, before the loop, and gives zero to three tags; the same word
        // may appear twice in one entry.
        for (std::uint64_t t = 0, n = rng.next() % 4; t < n; ++t) e.tags.push_back(words[rng.next() % 12]);
        e.archived = rng.next() % 5 == 0;
        // The entry is serialised only to learn its length; the extra 1 stands for the comma
        // between entries. The enclosing object's few bytes are not counted.
        estimate += codec::write_json_text(e).size() + 1;
        catalog.entries.push_back(std::move(e));
    }
    return catalog;
}

const BenchCatalog& catalog() {
    // The target is 10,485,760 bytes. The static is built on the first call, and later calls
    // return the same object.
    static const BenchCatalog c = make_catalog(10u << 20);
    return c;
}

const std::string& document() {
    // The first call builds the catalog too. Readers and writers thus work on the same data: this
    // text for reading, the catalog behind it for writing.
    static const std::string text = codec::write_json_text(catalog());
    return text;
}

// Made before any benchmark runs, so no measurement (or profile of one)
// includes building the document.
[[maybe_unused]] const std::string& prepared_document = document();

void BM_CodecTypedRead(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        // The result lives for one iteration, so freeing its strings and vectors is part of the
        // measured time.
        auto r = codec::read_json_text<BenchCatalog>(text);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
    // Counts input bytes, so the rate is comparable with the other readers of this document.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CodecTypedRead)->Unit(benchmark::kMillisecond);

void BM_CodecSkipUndeclared(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        // Of each entry only artifact_id is stored, yet the whole text has to be scanned. The rate
        // below counts all of the document's bytes, skipped ones included, so it can be set
        // against BM_CodecTypedRead.
        auto r = codec::read_json_text<BenchCatalogIds>(text);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CodecSkipUndeclared)->Unit(benchmark::kMillisecond);

void BM_CodecValueParse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        // No target struct is named here, so this measures parsing without filling the Bench
        // types.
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
        // A fresh string each time puts one allocation in the measurement, while the reservation
        // avoids regrowth and copying. The document already exists, so asking for its size costs
        // next to nothing.
        out.reserve(document().size());
        codec::write_json_text(c, out);
        bytes = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CodecCompactWrite)->Unit(benchmark::kMillisecond);

// RapidJSON doing the codec's work: a DOM parse at full precision (the
// codec's doubles round-trip exactly) and the extraction of the same structs,
// with the same checks of member types, required members and the strict
// range record.
template <class Value> bool rapid_string(const Value& object, const char* name, std::string& out) {
    const auto it = object.FindMember(name);
    // The end check has to come first, since a missing member has no value to inspect. A missing
    // member and one of the wrong type both fail and leave out unchanged.
    if (it == object.MemberEnd() || !it->value.IsString()) return false;
    // The copy is needed because the DOM dies with its document. Passing the length keeps any
    // embedded NUL and avoids a strlen.
    out.assign(it->value.GetString(), it->value.GetStringLength());
    return true;
}

template <class Value> bool rapid_u64(const Value& object, const char* name, std::uint64_t& out) {
    const auto it = object.FindMember(name);
    // Refuses negative numbers and anything parsed as a double, so 5 is accepted but 5.0 is not.
    if (it == object.MemberEnd() || !it->value.IsUint64()) return false;
    out = it->value.GetUint64();
    return true;
}

template <class Value> bool rapid_double(const Value& object, const char* name, double& out) {
    const auto it = object.FindMember(name);
    // Accepts integers as well, so a bound written as 0 still reads as a double.
    if (it == object.MemberEnd() || !it->value.IsNumber()) return false;
    out = it->value.GetDouble();
    return true;
}

// The kind names both floors read, as the codec's enumeration spells them.
bool kind_from_text(std::string_view text, BenchKind& out) {
    // Matching is exact and case-sensitive; any other text returns false and leaves out as it was.
    if (text == "sample_stream")
        out = BenchKind::sample_stream;
    else if (text == "event_stream")
        out = BenchKind::event_stream;
    else if (text == "scene")
        out = BenchKind::scene;
    else if (text == "raster")
        out = BenchKind::raster;
    else
        return false;
    return true;
}

template <class Value> bool rapid_kind(const Value& value, BenchKind& out) {
    return value.IsString() && kind_from_text(std::string_view(value.GetString(), value.GetStringLength()), out);
}

template <class Value> bool rapid_entry(const Value& v, BenchEntry& e) {
    // Each member is looked up by name, so their order does not matter and unknown members are
    // ignored. The entry must come in freshly constructed: absent members are not reset, and tags
    // are appended to what is there.
    if (!v.IsObject()) return false;
    if (!rapid_string(v, "artifact_id", e.artifact_id) || !rapid_string(v, "display_name", e.display_name) ||
        !rapid_u64(v, "size_bytes", e.size_bytes) || !rapid_u64(v, "created_at_us", e.created_at_us) ||
        !rapid_double(v, "rate_hz", e.rate_hz))
        return false;
    const auto kind = v.FindMember("kind");
    if (kind == v.MemberEnd() || !rapid_kind(kind->value, e.kind)) return false;
    // Absent and null both leave the optional empty; any other type than a string fails the whole
    // entry.
    if (const auto note = v.FindMember("note"); note != v.MemberEnd() && !note->value.IsNull()) {
        if (!note->value.IsString()) return false;
        e.note.emplace(note->value.GetString(), note->value.GetStringLength());
    }
    if (const auto parent = v.FindMember("parent_generation"); parent != v.MemberEnd() && !parent->value.IsNull()) {
        if (!parent->value.IsUint64()) return false;
        e.parent_generation = parent->value.GetUint64();
    }
    const auto range = v.FindMember("range");
    // The count makes the record strict. {"min":0,"max":1,"mid":2} fails on its three members, and
    // {"min":0,"min":1} passes the count but fails the lookup of max.
    if (range == v.MemberEnd() || !range->value.IsObject() || range->value.MemberCount() != 2 ||
        !rapid_double(range->value, "min", e.range.min) || !rapid_double(range->value, "max", e.range.max))
        return false;
    // A missing list keeps the default empty vector, but a null one is not an array and fails.
    if (const auto tags = v.FindMember("tags"); tags != v.MemberEnd()) {
        if (!tags->value.IsArray()) return false;
        e.tags.reserve(tags->value.Size());
        for (const auto& tag : tags->value.GetArray()) {
            if (!tag.IsString()) return false;
            e.tags.emplace_back(tag.GetString(), tag.GetStringLength());
        }
    }
    // Missing keeps the default false.
    if (const auto archived = v.FindMember("archived"); archived != v.MemberEnd()) {
        if (!archived->value.IsBool()) return false;
        e.archived = archived->value.GetBool();
    }
    return true;
}

bool rapid_read_catalog(const std::string& text, BenchCatalog& out) {
    rapidjson::Document d;
    d.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    if (d.HasParseError() || !d.IsObject()) return false;
    const auto version = d.FindMember("format_version");
    // Accepts only what fits 32 unsigned bits, so the value needs no narrowing.
    if (version == d.MemberEnd() || !version->value.IsUint()) return false;
    out.format_version = version->value.GetUint();
    const auto entries = d.FindMember("entries");
    if (entries == d.MemberEnd() || !entries->value.IsArray()) return false;
    // The DOM already knows the count, so the vector is sized once and filled by index. On failure
    // out is left partly filled, and the caller has to discard it.
    out.entries.resize(entries->value.Size());
    std::size_t i = 0;
    for (const auto& v : entries->value.GetArray())
        if (!rapid_entry(v, out.entries[i++])) return false;
    return true;
}

// simdjson's on-demand reader into the same structs, members taken in the
// order they come, as a hand-written reader would.

bool simd_entry(simdjson::ondemand::value value, BenchEntry& e) {
    simdjson::ondemand::object object;
    if (value.get_object().get(object)) return false;
    // One bit for each of the seven required members: 1, 2, 4, 8, 16, 32 and 64, which add up to
    // 127. Optional and defaulted members set no bit.
    unsigned required = 0;
    // Values are parsed as the loop reaches them, in a single forward pass. A key that matches no
    // branch is left unread, and moving to the next field steps over its value.
    for (auto field : object) {
        std::string_view key;
        if (field.unescaped_key().get(key)) return false;
        auto v = field.value();
        std::string_view text;
        if (key == "artifact_id") {
            if (v.get_string().get(text)) return false;
            // The view points into memory the parser owns, so the text is copied into the entry.
            e.artifact_id.assign(text);
            required |= 1;
        } else if (key == "display_name") {
            if (v.get_string().get(text)) return false;
            e.display_name.assign(text);
            required |= 2;
        } else if (key == "kind") {
            if (v.get_string().get(text) || !kind_from_text(text, e.kind)) return false;
            required |= 4;
        } else if (key == "size_bytes") {
            if (v.get_uint64().get(e.size_bytes)) return false;
            required |= 8;
        } else if (key == "created_at_us") {
            if (v.get_uint64().get(e.created_at_us)) return false;
            required |= 16;
        } else if (key == "rate_hz") {
            if (v.get_double().get(e.rate_hz)) return false;
            required |= 32;
        } else if (key == "note") {
            // Null counts as absent, so the optional stays empty.
            if (v.is_null()) continue;
            if (v.get_string().get(text)) return false;
            e.note.emplace(text);
        } else if (key == "parent_generation") {
            if (v.is_null()) continue;
            std::uint64_t parent = 0;
            if (v.get_uint64().get(parent)) return false;
            e.parent_generation = parent;
        } else if (key == "range") {
            simdjson::ondemand::object range;
            if (v.get_object().get(range)) return false;
            unsigned seen = 0;
            for (auto bound : range) {
                std::string_view name;
                if (bound.unescaped_key().get(name)) return false;
                // The bit test turns a repeated bound into a failure, as it falls through to the
                // last branch together with unknown names. That matches the strict record.
                if (name == "min" && !(seen & 1)) {
                    if (bound.value().get_double().get(e.range.min)) return false;
                    seen |= 1;
                } else if (name == "max" && !(seen & 2)) {
                    if (bound.value().get_double().get(e.range.max)) return false;
                    seen |= 2;
                } else {
                    return false;
                }
            }
            // Catches a missing bound: min alone leaves 1, max alone leaves 2, and both in either
            // order give 3.
            if (seen != 3) return false;
            required |= 64;
        } else if (key == "tags") {
            simdjson::ondemand::array tags;
            if (v.get_array().get(tags)) return false;
            for (auto tag : tags) {
                if (tag.get_string().get(text)) return false;
                e.tags.emplace_back(text);
            }
        } else if (key == "archived") {
            if (v.get_bool().get(e.archived)) return false;
        }
    }
    // An entry lacking only kind ends at 123 and is refused.
    return required == 127;
}

bool simd_read_catalog(simdjson::ondemand::parser& parser, const simdjson::padded_string& text, BenchCatalog& out) {
    simdjson::ondemand::document doc;
    // The parser is passed in so that its buffers are reused between calls. The document works on
    // the parser's state and on the padded text, so both must outlive it.
    if (parser.iterate(text).get(doc)) return false;
    simdjson::ondemand::object root;
    if (doc.get_object().get(root)) return false;
    bool version = false;
    bool entries = false;
    for (auto field : root) {
        std::string_view key;
        if (field.unescaped_key().get(key)) return false;
        if (key == "format_version") {
            std::uint64_t v = 0;
            // The bound is checked before narrowing; otherwise 4294967296 would turn into version
            // 0.
            if (field.value().get_uint64().get(v) || v > UINT32_MAX) return false;
            out.format_version = static_cast<std::uint32_t>(v);
            version = true;
        } else if (key == "entries") {
            simdjson::ondemand::array list;
            if (field.value().get_array().get(list)) return false;
            for (auto item : list) {
                simdjson::ondemand::value value;
                if (item.get(value)) return false;
                // The array's length is not known ahead, so the vector grows as entries arrive.
                // The new element's reference stays valid because nothing is appended until
                // simd_entry returns.
                if (!simd_entry(value, out.entries.emplace_back())) return false;
            }
            entries = true;
        }
    }
    // Both members are required, in either order; an empty list of entries is accepted.
    return version && entries;
}

// The typed read beside RapidJSON and simdjson doing the same work, turn
// about in every iteration.  simdjson's padded copy of the input is made
// once, outside the timing.
void BM_TypedReadBesideReferences(benchmark::State& state) {
    const std::string& text = document();
    const simdjson::padded_string padded(text);
    // Kept outside the turns, so its buffers are allocated once and then reused.
    simdjson::ondemand::parser parser;
    // Set by the codec's turn and compared by the others, so the codec has to run first: while
    // this is still 0, the references would fail on a filled catalog.
    std::size_t entries = 0;
    const bench_paired::Turn codec_read{"codec", [&] {
                                            auto r = codec::read_json_text<BenchCatalog>(text);
                                            if (r) entries = r->entries.size();
                                            return r.has_value();
                                        }};
    const std::vector<bench_paired::Turn> floors{
        {"rapidjson",
         [&] {
             // A new catalog for each turn, as the codec's read also makes one, so building and
             // freeing the structs weighs on all sides alike.
             BenchCatalog out;
             return rapid_read_catalog(text, out) && out.entries.size() == entries;
         }},
        {"simdjson",
         [&] {
             BenchCatalog out;
             return simd_read_catalog(parser, padded, out) && out.entries.size() == entries;
         }},
    };
    bench_paired::run_paired(state, codec_read, floors);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TypedReadBesideReferences)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
    bench_paired::with_spread(b);
});

void rapid_write_catalog(const BenchCatalog& c, rapidjson::StringBuffer& buffer) {
    // Indexed by the kind's numeric value, so the order must be that of BenchKind.
    static const char* const kinds[] = {"sample_stream", "event_stream", "scene", "raster"};
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("format_version");
    w.Uint(c.format_version);
    w.Key("entries");
    w.StartArray();
    for (const auto& e : c.entries) {
        w.StartObject();
        w.Key("artifact_id");
        w.String(e.artifact_id.data(), static_cast<rapidjson::SizeType>(e.artifact_id.size()));
        w.Key("display_name");
        w.String(e.display_name.data(), static_cast<rapidjson::SizeType>(e.display_name.size()));
        w.Key("kind");
        w.String(kinds[static_cast<int>(e.kind)]);
        w.Key("size_bytes");
        w.Uint64(e.size_bytes);
        w.Key("created_at_us");
        w.Uint64(e.created_at_us);
        w.Key("rate_hz");
        w.Double(e.rate_hz);
        // An empty note is omitted with its key, while parent_generation below keeps its key and
        // writes null, following the rules declared for BenchEntry.
        if (e.note) {
            w.Key("note");
            w.String(e.note->data(), static_cast<rapidjson::SizeType>(e.note->size()));
        }
        w.Key("parent_generation");
        if (e.parent_generation)
            w.Uint64(*e.parent_generation);
        else
            w.Null();
        w.Key("range");
        w.StartObject();
        w.Key("min");
        w.Double(e.range.min);
        w.Key("max");
        w.Double(e.range.max);
        w.EndObject();
        w.Key("tags");
        w.StartArray();
        for (const auto& tag : e.tags) w.String(tag.data(), static_cast<rapidjson::SizeType>(tag.size()));
        w.EndArray();
        w.Key("archived");
        w.Bool(e.archived);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

// Compact writing beside RapidJSON's writer of the same members, both into
// a buffer reserved to the document's size.
void BM_CompactWriteBesideRapidJson(benchmark::State& state) {
    const BenchCatalog& c = catalog();
    const std::size_t size = document().size();
    const bench_paired::Turn codec_write{"codec", [&] {
                                             std::string out;
                                             // Allocated inside the turn, as the buffer of the
                                             // RapidJSON turn is, so each side pays for its own
                                             // memory.
                                             out.reserve(size);
                                             codec::write_json_text(c, out);
                                             benchmark::DoNotOptimize(out.data());
                                             // Checks only that something was written; the two
                                             // outputs are not compared with each other.
                                             return !out.empty();
                                         }};
    const std::vector<bench_paired::Turn> floors{
        {"rapidjson",
         [&] {
             // The null allocator makes the buffer create its own; the second argument is its
             // initial capacity.
             rapidjson::StringBuffer buffer(nullptr, size);
             rapid_write_catalog(c, buffer);
             benchmark::DoNotOptimize(buffer.GetString());
             return buffer.GetSize() > 0;
         }},
    };
    bench_paired::run_paired(state, codec_write, floors);
    // Both sides are measured against the size of the codec's document, not against what each one
    // wrote.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_CompactWriteBesideRapidJson)->Unit(benchmark::kMillisecond)->Apply([](benchmark::internal::Benchmark* b) {
    bench_paired::with_spread(b);
});

void BM_NlohmannParse(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        // Reports malformed input by throwing, so there is no result to check. The whole DOM is
        // built and freed in every iteration.
        auto j = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(j);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

}  // namespace
