#include "tools/recording_fixture/tile_sidecars.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "observation-core/recording_exchange/export.h"
#include "observation-core/recording_exchange/import.h"
#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/catalog.h"
#include "protocol/codec/codec.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "protocol/stored/tile_sidecar_manifest.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tools/recording_fixture/recording_fixture.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using codec::JsonValue;

void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A continuous recording of two channels, 1000 frames at 1 kHz, written with
// its tile sidecar by the stream core's writer.
struct SidecarRecording {
    SidecarRecording() {
        static int counter = 0;
        root = fs::temp_directory_path() /
               ("tile-sidecars-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(root);
        recording_fixture::RecordingFixtureSpec spec;
        recording_fixture::SampleStreamSpec samples;
        samples.channel_count = 2;
        samples.frame_count = 1000;
        samples.frames_per_chunk = 256;
        samples.tile_sidecar = true;
        spec.sample_streams.push_back(samples);
        auto built = recording_fixture::write_recording_fixture(root, spec);
        if (!built) throw std::logic_error(built.error());
        capture_id = built->capture_id;
        artifact_id = built->artifact_ids.at(0);
        sidecar = stream_artifact::sample_stream_artifact_folder(root, artifact_id) / "plorimeth-tiles";
    }
    ~SidecarRecording() { fs::remove_all(root); }

    observation_replay::ObservationReplayRuntime runtime() const {
        auto storage = recording_storage::open_recording_storage_from_path(root);
        auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
        auto store = recording_storage::load_observation_store(recording_storage::observation_store_path(root));
        if (!catalog || !store) throw std::logic_error("fixture storage");
        return observation_replay::new_observation_replay_runtime(storage, std::move(*catalog), std::move(*store));
    }
    RuntimePlorimethTileSidecarManifest manifest() const {
        auto m =
            stored::read_runtime_plorimeth_tile_sidecar_manifest(test_support::read_file(sidecar / "manifest.json"));
        if (!m) throw std::logic_error("manifest");
        return *m;
    }
    void rewrite(const std::function<void(RuntimePlorimethTileSidecarManifest&)>& change) const {
        auto m = manifest();
        change(m);
        write(sidecar / "manifest.json", codec::write_json_pretty(m));
    }
    std::string tiles_request(const std::string& extra = "", std::uint64_t start = 0,
                              std::uint64_t end = 200000) const {
        return R"({"read_observation_replay_plorimeth_tiles":{"replay":{"replay_id":")" + capture_id +
               R"("},"time_range":{"start_us":)" + std::to_string(start) + R"(,"end_us_exclusive":)" +
               std::to_string(end) + "}" + extra + "}}";
    }
    std::string view_request(std::uint64_t start, std::uint64_t end, std::uint32_t width) const {
        return R"({"project_observation_replay_plorimeth_view":{"replay":{"replay_id":")" + capture_id +
               R"("},"sample_artifact_id":null,"viewport":{"session_id":null,"selected_channel_ids":[],)"
               R"("visible_start_us":)" +
               std::to_string(start) + R"(,"visible_end_us":)" + std::to_string(end) + R"(,"plot_pixel_width":)" +
               std::to_string(width) +
               R"(,"plot_pixel_height":100,"device_pixel_ratio":1.0,)"
               R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"}}})";
    }

    fs::path root;
    fs::path sidecar;
    std::string capture_id;
    std::string artifact_id;
};

JsonValue answer(const SidecarRecording& recording, const std::string& request_json) {
    auto runtime = recording.runtime();
    auto request = parse_protocol_request_body(request_json);
    if (!request) throw std::logic_error("request: " + request.error().to_string());
    auto result = observation_replay::dispatch_viewer_observation_replay_request(runtime, std::move(*request));
    if (!result) throw std::logic_error("dispatch");
    std::string text;
    if (!write_protocol_response_payload(*result, text)) throw std::logic_error("answer not writable");
    auto value = codec::parse_json(text);
    if (!value) throw std::logic_error("answer not JSON");
    return std::move(*value);
}

const JsonValue& at(const JsonValue& value, std::string_view key) {
    const JsonValue* found = value.find(key);
    if (!found) throw std::logic_error("missing key " + std::string(key) + " in " + codec::to_json_text(value));
    return *found;
}

const JsonValue& item(const JsonValue& list, std::size_t i) { return list.as_array()->at(i); }
std::uint64_t u64(const JsonValue& v) { return std::get<std::uint64_t>(v.data); }

TEST(TileSidecarRoundTrip, TheWritersSidecarIsReadTileByTileAndServesTheView) {
    SidecarRecording recording;
    const auto manifest = recording.manifest();
    ASSERT_EQ(manifest.levels.size(), 16u);
    EXPECT_EQ(manifest.levels[0].resolution_bucket_us, 1000u);
    EXPECT_EQ(manifest.levels[0].last_bucket_index_exclusive, 1000u);
    EXPECT_EQ(manifest.sample_time_extent, (ProtocolPlorimethTimeExtent{0, 1'000'000}));

    const JsonValue tiles = at(answer(recording, recording.tiles_request(R"(,"level_id":"level-0")")),
                               "observation_replay_plorimeth_tiles");
    EXPECT_EQ(*at(tiles, "sidecar_status").as_string(), "healthy");
    const auto& channels = *at(tiles, "channels").as_array();
    ASSERT_EQ(channels.size(), 2u);
    // [0, 200 000 us) at 1 ms buckets: buckets 0..199, tiles 0 and 1.
    const auto& channel_tiles = *at(channels[0], "tiles").as_array();
    ASSERT_EQ(channel_tiles.size(), 2u);
    EXPECT_EQ(u64(at(channel_tiles[1], "t_start_us")), 128000u);
    const auto& buckets = *at(channel_tiles[0], "buckets").as_array();
    ASSERT_EQ(buckets.size(), 128u);
    EXPECT_EQ(u64(at(buckets[5], "bucket_index")), 5u);
    EXPECT_EQ(u64(at(buckets[5], "sample_count")), 1u);
    EXPECT_EQ(*at(buckets[5], "coverage").as_string(), "representative");

    // A view on the level's own grid gives the raw projection's values.
    const std::string view = recording.view_request(0, 1'000'000, 1000);
    const JsonValue tiled = at(answer(recording, view), "observation_replay_plorimeth_view");
    for (const auto& d : *at(tiled, "diagnostics").as_array())
        EXPECT_EQ(std::string(*at(d, "code").as_string()).find("tiles"), std::string::npos) << codec::to_json_text(d);
    fs::remove_all(recording.sidecar);
    const JsonValue raw = at(answer(recording, view), "observation_replay_plorimeth_view");
    const auto& tiled_buckets = *at(item(at(at(tiled, "projection"), "channels"), 0), "buckets").as_array();
    const auto& raw_buckets = *at(item(at(at(raw, "projection"), "channels"), 0), "buckets").as_array();
    ASSERT_EQ(tiled_buckets.size(), 1000u);
    ASSERT_EQ(raw_buckets.size(), 1000u);
    for (std::size_t k : {0u, 1u, 517u, 999u})
        for (const char* key : {"y_min", "y_max", "y_first", "y_last", "sample_count", "t_start_us", "t_end_us"})
            EXPECT_EQ(at(tiled_buckets[k], key), at(raw_buckets[k], key)) << k << " " << key;
    bool fell_back = false;
    for (const auto& d : *at(raw, "diagnostics").as_array())
        fell_back |= *at(d, "code").as_string() == "observation_replay_plorimeth_tiles_sidecar_missing";
    EXPECT_TRUE(fell_back);
}

TEST(TileSidecarRoundTrip, EachRefusalAFixtureCanProvoke) {
    using Damage = std::function<void(const SidecarRecording&)>;
    auto manifest_change = [](std::function<void(RuntimePlorimethTileSidecarManifest&)> f) -> Damage {
        return [f](const SidecarRecording& r) { r.rewrite(f); };
    };
    auto first_ref = [](RuntimePlorimethTileSidecarManifest& m) -> RuntimePlorimethTileSidecarTileRef& {
        return m.levels[0].tiles[0];
    };
    struct Case {
        const char* name;
        Damage damage;
        std::string extra;
        const char* code;
        const char* message;
    };
    const std::string level0 = R"(,"level_id":"level-0")";
    const Case cases[] = {
        {"zero cap",
         {},
         R"(,"max_tile_count":0)",
         "observation_replay_plorimeth_tiles_viewport_invalid",
         "plorimeth tile request numeric caps and resolutions must be positive when provided"},
        {"bounded build",
         {},
         R"(,"sidecar_policy":"allow_bounded_build")",
         "observation_replay_plorimeth_tiles_unavailable",
         "bounded plorimeth tile sidecar build is not part of the native reader slice"},
        {"manifest missing", [](const SidecarRecording& r) { fs::remove(r.sidecar / "manifest.json"); }, "",
         "observation_replay_plorimeth_tiles_sidecar_missing", "native replay plorimeth tile sidecar is missing"},
        {"manifest unreadable", [](const SidecarRecording& r) { write(r.sidecar / "manifest.json", "{} x"); }, "",
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar manifest is corrupt"},
        {"format version 3", manifest_change([](auto& m) { m.format_version = 3; }), "",
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar has an unsupported format"},
        {"uri differs in case", manifest_change([](auto& m) { m.sample_artifact_uri[0] = 'A'; }), "",
         "observation_replay_plorimeth_tiles_sidecar_stale",
         "native replay plorimeth tile sidecar does not match the sample artifact revision"},
        {"no levels", manifest_change([](auto& m) { m.levels.clear(); }), "",
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar declares no levels"},
        {"unknown level",
         {},
         R"(,"level_id":"level-99")",
         "observation_replay_plorimeth_tiles_level_unknown",
         "requested plorimeth tile level is not declared by the sidecar"},
        {"unknown channel",
         {},
         R"(,"selected_channel_ids":["zzz"])",
         "observation_replay_plorimeth_tiles_channel_unknown",
         "requested plorimeth tile channel is not declared by the sidecar"},
        {"zero resolution", manifest_change([](auto& m) { m.levels[0].resolution_bucket_us = 0; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar declares an invalid grid"},
        {"tile cap",
         {},
         level0 + R"(,"max_tile_count":3)",
         "observation_replay_plorimeth_tiles_too_large",
         "plorimeth tile request exceeds max_tile_count"},
        {"bucket cap",
         {},
         level0 + R"(,"max_bucket_count":100)",
         "observation_replay_plorimeth_tiles_too_large",
         "plorimeth tile request exceeds max_bucket_count"},
        {"tile reference missing", manifest_change([](auto& m) { m.levels[0].tiles.erase(m.levels[0].tiles.begin()); }),
         level0, "observation_replay_plorimeth_tiles_sidecar_partial",
         "native replay plorimeth tile sidecar is missing a requested tile index"},
        {"tile codec", manifest_change([&](auto& m) { first_ref(m).codec = "gzip"; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar declares an unsupported tile codec"},
        {"body path escapes",
         manifest_change([&](auto& m) { first_ref(m).body_file = "levels/../../descriptor.json"; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar body path escapes its sidecar root"},
        {"drive prefix", manifest_change([&](auto& m) { first_ref(m).body_file = "C:tiles.pltile"; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar body path escapes its sidecar root"},
        {"body folder is a link",
         [](const SidecarRecording& r) {
             fs::rename(r.sidecar / "levels/level-0", r.root / "level-0-elsewhere");
             fs::create_directory_symlink(r.root / "level-0-elsewhere", r.sidecar / "levels/level-0");
         },
         level0, "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile sidecar body path escapes its sidecar root"},
        {"body file missing", [](const SidecarRecording& r) { fs::remove(r.sidecar / "levels/level-0/tiles.pltile"); },
         level0, "observation_replay_plorimeth_tiles_sidecar_partial",
         "native replay plorimeth tile sidecar is missing a requested tile body"},
        {"body truncated", manifest_change([&](auto& m) { first_ref(m).byte_offset = 1ull << 40; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_partial",
         "native replay plorimeth tile sidecar has a truncated tile body"},
        {"empty body", manifest_change([&](auto& m) { first_ref(m).byte_len = 0; }), level0,
         "observation_replay_plorimeth_tiles_sidecar_corrupt", "native replay plorimeth tile body is corrupt"},
        {"body of another tile", manifest_change([](auto& m) {
             m.levels[0].tiles[0].byte_offset = m.levels[0].tiles[1].byte_offset;
             m.levels[0].tiles[0].byte_len = m.levels[0].tiles[1].byte_len;
         }),
         level0, "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile body identity does not match its request"},
        {"body magic",
         [](const SidecarRecording& r) {
             std::fstream f(r.sidecar / "levels/level-0/tiles.pltile", std::ios::in | std::ios::out | std::ios::binary);
             f.write("XXTILE01", 8);
         },
         level0, "observation_replay_plorimeth_tiles_sidecar_corrupt",
         "native replay plorimeth tile body has an unsupported format"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SidecarRecording recording;
        if (c.damage) c.damage(recording);
        const JsonValue out = answer(recording, recording.tiles_request(c.extra));
        const JsonValue* failure = out.find("failure");
        ASSERT_NE(failure, nullptr) << codec::to_json_text(out).substr(0, 300);
        EXPECT_EQ(*at(*failure, "code").as_string(), c.code);
        EXPECT_EQ(*at(*failure, "message").as_string(), c.message);
    }
}

TEST(TileSidecarRoundTrip, AViewFallsBackToRawSamplesOnlyForSidecarFaults) {
    SidecarRecording stale;
    stale.rewrite([](auto& m) { m.descriptor_revision += "-old"; });
    const JsonValue fallback =
        at(answer(stale, stale.view_request(0, 100000, 100)), "observation_replay_plorimeth_view");
    bool found = false;
    for (const auto& d : *at(fallback, "diagnostics").as_array())
        found |= *at(d, "code").as_string() == "observation_replay_plorimeth_tiles_sidecar_stale";
    EXPECT_TRUE(found);

    // Only the 1 ms level: a 3 s view needs 3000 of its buckets, more than
    // a view may hold, so the plan cannot fit and the raw samples answer.
    SidecarRecording fine;
    fine.rewrite([](auto& m) { m.levels.resize(1); });
    const JsonValue wide = at(answer(fine, fine.view_request(0, 3'000'000, 2000)), "observation_replay_plorimeth_view");
    EXPECT_EQ(u64(at(at(wide, "projection"), "bucket_count")), 2000u);
    bool too_large = false;
    for (const auto& d : *at(wide, "diagnostics").as_array())
        too_large |=
            *at(d, "message").as_string() == "native replay plorimeth tile projection cannot fit bounded admission";
    EXPECT_TRUE(too_large);
    const JsonValue narrow =
        at(answer(fine, fine.view_request(0, 1'000'000, 100)), "observation_replay_plorimeth_view");
    EXPECT_EQ(u64(at(at(at(narrow, "projection"), "tile_grid"), "resolution_bucket_us")), 1000u);
    EXPECT_EQ(u64(at(at(narrow, "projection"), "bucket_count")), 1000u);
}

// The parsed manifest is reused only while the file is the same file: a
// sidecar replaced between two reads, in place or by a rename, and whether or
// not its time had settled, is seen by the second read.
TEST(TileSidecarRoundTrip, AReplacedManifestIsSeenByTheNextRead) {
    const auto revision = [](const SidecarRecording& r) {
        const JsonValue tiles =
            at(answer(r, r.tiles_request(R"(,"level_id":"level-15")")), "observation_replay_plorimeth_tiles");
        return *at(at(tiles, "tile_source_revision"), "tile_pyramid_revision").as_string();
    };
    const auto age = [](const fs::path& p) {
        const struct timespec an_hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), an_hour_ago, 0), 0);
    };
    const auto with_revision = [](const SidecarRecording& r, const std::string& text) {
        auto m = r.manifest();
        m.tile_pyramid_revision = text;
        return codec::write_json_pretty(m);
    };
    struct Case {
        const char* what;
        bool settled;
        bool rename;
    };
    for (const Case c : {Case{"in place, just written", false, false}, Case{"in place, settled", true, false},
                         Case{"renamed over, just written", false, true}, Case{"renamed over, settled", true, true}}) {
        SCOPED_TRACE(c.what);
        SidecarRecording recording;
        const fs::path path = recording.sidecar / "manifest.json";
        write(path, with_revision(recording, "pyramid-a"));
        if (c.settled) age(path);
        EXPECT_EQ(revision(recording), "pyramid-a");
        EXPECT_EQ(revision(recording), "pyramid-a");
        // Same size, so only the file's identity or bytes can tell.
        const std::string replaced = with_revision(recording, "pyramid-b");
        if (c.rename) {
            write(recording.sidecar / "manifest.next", replaced);
            if (c.settled) age(recording.sidecar / "manifest.next");
            fs::rename(recording.sidecar / "manifest.next", path);
        } else {
            write(path, replaced);
        }
        EXPECT_EQ(revision(recording), "pyramid-b");
    }
}

// A recording with the writer's sidecar goes out in a package and comes back
// under fresh identities with its sidecar, which answers the same tiles.
TEST(TileSidecarRoundTrip, ExportAndImportKeepTheSidecarAndItsTiles) {
    SidecarRecording recording;
    const auto tiles_of = [](const SidecarRecording& r, const std::string& capture_id) {
        const std::string request = R"({"read_observation_replay_plorimeth_tiles":{"replay":{"replay_id":")" +
                                    capture_id +
                                    R"("},"time_range":{"start_us":0,"end_us_exclusive":1000000},)"
                                    R"("level_id":"level-2"}})";
        const JsonValue tiles = at(answer(r, request), "observation_replay_plorimeth_tiles");
        EXPECT_EQ(*at(tiles, "sidecar_status").as_string(), "healthy");
        return codec::to_json_text(at(tiles, "channels"));
    };
    const std::string before = tiles_of(recording, recording.capture_id);

    auto storage = recording_storage::open_recording_storage_from_path(recording.root);
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    auto store = recording_storage::load_observation_store(recording_storage::observation_store_path(recording.root));
    ASSERT_TRUE(catalog && store);
    const fs::path package = recording.root.parent_path() / (recording.root.filename().string() + ".rcrd");
    auto exported =
        recording_exchange::check_export_destination(storage, *catalog, store->records, recording.capture_id, package);
    ASSERT_TRUE(exported) << exported.error().to_string();
    auto imported = recording_exchange::import_recording_package(storage, *catalog, *store, package);
    fs::remove(package);
    ASSERT_TRUE(imported) << imported.error().to_string();
    ASSERT_NE(imported->capture_id, recording.capture_id);

    std::string after = tiles_of(recording, imported->capture_id);
    // Only the identities the import gave the capture and the artifact differ.
    const auto rename = [&](const std::string& from, const std::string& to) {
        for (std::size_t at = after.find(from); at != std::string::npos; at = after.find(from, at + to.size()))
            after.replace(at, from.size(), to);
    };
    rename(imported->capture_id, recording.capture_id);
    rename(imported->catalog.artifact_order.back(), recording.artifact_id);
    EXPECT_NE(after.find("\"tiles\":[{"), std::string::npos);
    EXPECT_TRUE(after == before) << "tiles differ after the round trip";
}

}  // namespace
