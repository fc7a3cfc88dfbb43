/*
 * Writes a described recording into a storage root, hands a stored capture on for export, and
 * supplies ready-made descriptions to start from. Building goes from a spec through the artifact
 * writers, which give back one manifest per stream; the manifests then become the capture's
 * tracks, the observation records and the catalog entries. Export shares no memory with building:
 * it loads the catalog and the store again from the folder and needs only the capture id. The
 * small helpers for padded numbers, files, manifests and gzip serve the stored formats.
 */
#include "tools/recording_fixture/recording_fixture.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "observation-core/recording_exchange/export.h"
#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "tools/recording_fixture/fixture_writers.h"

namespace recording_fixture {

namespace fs = std::filesystem;
using stream_artifact::RuntimeStreamArtifactCatalog;

// `width` is a minimum: 7 at width 3 gives "007", 1234 stays "1234". The buffer holds 31
// characters and the terminator, so larger widths are cut. With one width wide enough for all
// numbers, text order equals numeric order.
std::string zero_padded(std::uint64_t n, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*llu", width, static_cast<unsigned long long>(n));
    return buf;
}

// Creates the folders above the file as needed and replaces a file that is already there.
std::expected<void, std::string> write_file(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return std::unexpected(ec.message());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what is still buffered, so the one test below catches a failed open, write
    // or flush alike.
    out.close();
    if (!out) return std::unexpected("could not write " + path.string());
    return {};
}

// Fills in what follows from the id and the kind alone; a kind other than SampleStream gets the
// event-stream values. Payload byte counts are not set here, though write_recording_fixture later
// sums them.
RuntimeStreamArtifactManifest new_manifest(const std::string& id, const std::string& capture_id,
                                           RuntimeStreamArtifactKind kind) {
    const bool sample = kind == RuntimeStreamArtifactKind::SampleStream;
    RuntimeStreamArtifactManifest m;
    m.artifact_id = id;
    m.capture_id = capture_id;
    m.artifact_kind = kind;
    m.format_id = sample ? "sample-stream" : "event-stream";
    m.format_version = sample ? 2 : 1;
    m.artifact_uri = std::string(sample ? "artifact://sample-streams/" : "artifact://event-streams/") + id;
    m.descriptor_ref.descriptor_uri = *m.artifact_uri + "/descriptor.json";
    m.payload_summary.unit_vocabulary = sample ? "frames" : "events";
    m.publication_state.value = RuntimeStreamArtifactPublicationStateFinalized{};
    m.retention_class = RuntimeStreamArtifactRetentionClass::RawRetained;
    m.integrity_status.value = RuntimeStreamArtifactIntegrityStatusNotChecked{};
    return m;
}

// Writes the artifact folders first, then the observation store and the catalog last. An error
// returns at once, before the catalog is saved, and artifact folders written up to then stay on
// disk.
std::expected<BuiltRecording, std::string> write_recording_fixture(const fs::path& storage_root,
                                                                   const RecordingFixtureSpec& spec) {
    const auto storage = recording_storage::open_recording_storage_from_path(storage_root);
    auto loaded = stream_artifact::load_stream_artifact_catalog(storage);
    if (!loaded) return std::unexpected(loaded.error().to_string());
    RuntimeStreamArtifactCatalog catalog = std::move(*loaded);
    const auto records_path = recording_storage::observation_store_path(storage_root);
    auto store = recording_storage::new_empty_observation_store();
    std::error_code ec;
    // A store that is already in the folder is extended, so a root can take several recordings.
    // One that exists but cannot be read is an error, since going on with the empty store would
    // overwrite it.
    if (fs::exists(records_path, ec)) {
        auto existing = recording_storage::load_observation_store(records_path);
        if (!existing) return std::unexpected(store::debugging_form(existing.error()));
        store = std::move(*existing);
    }

    BuiltRecording built;
    RuntimeStreamCaptureRecord capture = stream_artifact::allocate_capture_record(catalog, std::nullopt, std::nullopt);
    built.capture_id = capture.capture_id;
    capture.name = spec.name;
    capture.recorded_at = spec.recorded_at;
    std::vector<std::pair<std::string, RuntimeStreamArtifactManifest>> written;  // track id, manifest
    for (const auto& s : spec.sample_streams) {
        auto m = write_sample_artifact(
            storage_root, stream_artifact::allocate_artifact_id(catalog, RuntimeStreamArtifactKind::SampleStream),
            built.capture_id, s);
        if (!m) return std::unexpected(s.track_id + ": " + m.error());
        written.emplace_back(s.track_id, std::move(*m));
    }
    // Event, raster and scene streams are all event-stream artifacts; only
    // what they hold differs.
    std::vector<std::pair<std::string, std::expected<EventArtifactContent, std::string>>> contents;
    // All contents are made before the first event artifact is written. A failed one is carried
    // along as its error and reported in the loop below, where the track id is put in front of it.
    for (const auto& e : spec.event_streams) contents.emplace_back(e.track_id, event_stream_content(e));
    for (const auto& r : spec.raster_streams) contents.emplace_back(r.track_id, raster_stream_content(r));
    for (const auto& s : spec.scene_streams) contents.emplace_back(s.track_id, scene_stream_content(s));
    for (const auto& [track_id, content] : contents) {
        if (!content) return std::unexpected(track_id + ": " + content.error());
        auto m = write_event_artifact(
            storage_root, stream_artifact::allocate_artifact_id(catalog, RuntimeStreamArtifactKind::EventStream),
            built.capture_id, *content);
        if (!m) return std::unexpected(track_id + ": " + m.error());
        written.emplace_back(track_id, std::move(*m));
    }

    std::vector<ProtocolObservationRecord> records;
    // The order of `written` (samples, events, rasters, scenes) becomes the order of the artifact
    // ids, the tracks and the records. Each artifact counts as prepared and finalized at once, as
    // its writer has already returned.
    for (auto& [track_id, m] : written) {
        built.artifact_ids.push_back(m.artifact_id);
        ++capture.prepared_artifact_count;
        ++capture.finalized_artifact_count;
        capture.finalized_payload_bytes += m.payload_summary.byte_count;
        RuntimeStreamCaptureTrackGeneration generation;
        generation.generation_id = "generation-000000000000";
        generation.artifact_id = m.artifact_id;
        // Taken from the manifest as the writer returned it. The track repeats the revision of its
        // only generation, and copies it before that generation is moved away.
        generation.content_revision = stream_artifact::format_artifact_revision_text(m);
        RuntimeStreamCaptureLogicalTrack track;
        track.track_id = track_id;
        track.stream_kind = m.artifact_kind;
        track.content_revision = generation.content_revision;
        track.generations.push_back(std::move(generation));
        capture.logical_tracks.push_back(std::move(track));

        ProtocolObservationRecord r;
        r.record_id = "fixture-" + m.artifact_id;
        r.session_id = "fixture-session-" + built.capture_id;
        // The size before the push is the record's position from zero, so the third record ends in
        // 2. Twenty digits hold the largest 64-bit number, which keeps the tokens sortable as
        // text.
        r.ordering_token = zero_padded(records.size(), 20);
        r.record_kind = ProtocolObservationRecordKind::artifact_reference;
        ProtocolObservationArtifactReference ref;
        ref.artifact_id = m.artifact_id;
        ref.uri = *m.artifact_uri;
        r.payload.value = ref;
        records.push_back(std::move(r));
        // The order list and the map must name the same artifacts, so both are extended together.
        catalog.artifact_order.push_back(m.artifact_id);
        catalog.artifacts.emplace(m.artifact_id, m);
    }
    *stream_artifact::find_capture_record_by_id(catalog, built.capture_id) = capture;

    // The records join the store in memory first; the folder may not exist yet in a new root, so
    // it is created before the save.
    if (auto ok = recording_storage::append_observation_records(store, std::move(records)); !ok)
        return std::unexpected(store::debugging_form(ok.error()));
    fs::create_directories(records_path.parent_path(), ec);
    if (auto ok = recording_storage::save_observation_store(store, records_path); !ok)
        return std::unexpected(store::debugging_form(ok.error()));
    if (auto ok = stream_artifact::persist_stream_artifact_catalog(storage, catalog); !ok)
        return std::unexpected(ok.error().to_string());
    return built;
}

std::expected<std::uint64_t, std::string> export_recording_fixture(const fs::path& storage_root,
                                                                   std::string_view capture_id,
                                                                   const fs::path& destination) {
    const auto storage = recording_storage::open_recording_storage_from_path(storage_root);
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog) return std::unexpected(catalog.error().to_string());
    auto store = recording_storage::load_observation_store(recording_storage::observation_store_path(storage_root));
    if (!store) return std::unexpected(store::debugging_form(store.error()));
    std::error_code ec;
    // A relative destination is resolved against the current directory, not against the storage
    // root.
    const fs::path absolute = fs::absolute(destination, ec);
    if (ec) return std::unexpected(ec.message());
    auto size = recording_exchange::check_export_destination(storage, *catalog, store->records, capture_id, absolute);
    if (!size) return std::unexpected(size.error().to_string());
    return *size;
}

namespace {

// Lanes for the values 1 and 2 only, with ids "state.1" and "state.2"; 0 gets no lane. The names
// repeat those of the state channel's values in complete_recording_fixture_spec, so change them
// together. The identifiers are dereferenced untested because their texts are fixed.
ProtocolBehaviorTimelineChannelMapping state_lanes() {
    ProtocolBehaviorTimelineChannelMapping m;
    m.group_id = *Identifier::make("state");
    m.group_name = "State";
    for (std::int64_t v : {1, 2}) {
        ProtocolBehaviorTimelineLaneMapping lane;
        lane.value = v;
        lane.lane_id = *Identifier::make("state." + std::to_string(v));
        lane.name = v == 1 ? "Armed" : "Firing";
        lane.order = static_cast<std::int32_t>(v);
        m.lanes.push_back(std::move(lane));
    }
    return m;
}

}  // namespace

// The order of the streams is relied upon: main.cpp and sized_recording_fixture_spec adjust the
// first sample stream and the first event stream, which must stay the continuous samples and the
// markers.
RecordingFixtureSpec complete_recording_fixture_spec() {
    RecordingFixtureSpec spec;
    spec.name = "Complete fixture recording";
    const std::pair<const char*, CapturePolicy> policies[] = {{"samples", CapturePolicy::continuous},
                                                              {"rolling", CapturePolicy::rolling_window},
                                                              {"triggered", CapturePolicy::triggered}};
    for (const auto& [track, policy] : policies) {
        SampleStreamSpec s;
        s.track_id = track;
        s.policy = policy;
        s.channel_count = 2;
        s.frame_count = 2000;
        // 2000 is not a multiple of 512: cut evenly, it leaves three full chunks and one of 464
        // frames, so a short last chunk is covered too.
        s.frames_per_chunk = 512;
        spec.sample_streams.push_back(s);
    }
    {
        // Valid frames and every service flag, and a state channel whose
        // values drive behavior lanes of their own.
        auto& s = spec.sample_streams[1];
        // Eight entries repeat over the frames, so frames 0, 7, 8 and 15 are valid and frames 1 to
        // 6 carry one flag each.
        s.service_bytes = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x00};
        // The order of the channels must match the columns of the rows below. Level has the scale
        // 1/1000, so a value of 0.5 is stored as 500 and the sine's full swing stays well within
        // i16.
        s.channels = {{"level", "Level", "V", ProtocolSampleStreamSampleType::i16, 1, 1000},
                      {"state",
                       "State",
                       "",
                       ProtocolSampleStreamSampleType::i16,
                       1,
                       1,
                       ProtocolSampleStreamChannelKind::state,
                       {{1, "Armed"}, {2, "Firing"}},
                       state_lanes(),
                       false},
                      {"raw",
                       "Raw counts",
                       "count",
                       ProtocolSampleStreamSampleType::u16,
                       1,
                       1,
                       ProtocolSampleStreamChannelKind::continuous,
                       {},
                       std::nullopt,
                       false}};
        // One row for each of the 2000 frames. The integer division holds a state for 250 frames:
        // 0 up to frame 249, then 1, then 2, and 0 again from frame 750. The last run, from frame
        // 1750, is state 1, so that state is still open when the recording ends. The raw counts
        // return to 0 at frame 1024.
        for (std::uint64_t k = 0; k < 2000; ++k)
            s.values.push_back({std::sin(static_cast<double>(k) / 50.0), static_cast<double>(k / 250 % 3),
                                static_cast<double>(k % 1024)});
    }
    // Appending may move the vector's elements, which is why the reference `s` is confined to the
    // block above.
    spec.sample_streams.push_back(spatial_sample_stream_spec(box_model_glb()));
    EventStreamSpec markers;
    markers.event_count = 40;
    // 40 events make chunks of 16, 16 and 8.
    markers.events_per_chunk = 16;
    markers.annotated = true;
    markers.display_time_origin_us = 1000;
    spec.event_streams.push_back(markers);
    EventStreamSpec behavior;
    behavior.track_id = "behavior";
    behavior.event_count = 60;
    behavior.events_per_chunk = 7;  // so states stay open across chunk boundaries
    behavior.behavior_timeline = true;
    spec.event_streams.push_back(behavior);
    spec.raster_streams.push_back(RasterStreamSpec{});
    spec.scene_streams.push_back(SceneStreamSpec{});
    return spec;
}

// Doubles the chunk length until the whole-number quotient falls below 1024, which leaves at most
// 1024 chunks with the partial one. For 10,000,000 frames and a shortest length of 4096 the
// quotients are 2441, 1220 and 610, so the result is 16384. A shortest length of 0 is raised to 1,
// which avoids a division by zero, and the loop's second condition keeps the doubling from
// wrapping.
std::uint64_t frames_per_chunk_for(std::uint64_t frame_count, std::uint64_t shortest) {
    constexpr std::uint64_t kMostChunks = 1024;
    std::uint64_t frames = std::max<std::uint64_t>(1, shortest);
    while (frame_count / frames >= kMostChunks && frames <= UINT64_MAX / 2) frames *= 2;
    return frames;
}

// Starts from a new complete spec, so nothing a caller set on another spec carries over. The size
// is that of the first stream's uncompressed frames; the rest comes on top.
RecordingFixtureSpec sized_recording_fixture_spec(std::uint64_t approximate_bytes) {
    RecordingFixtureSpec spec = complete_recording_fixture_spec();
    spec.name = "Sized fixture recording";
    // The other streams stay small; the first one takes the size.
    SampleStreamSpec& samples = spec.sample_streams.front();
    samples.channel_count = 8;
    samples.rate_hz = 10000;
    samples.frames_per_chunk = 65536;
    // A frame takes two service bytes and two bytes per i16 channel, 18 with 8 channels, so 1 MiB
    // gives 58254 frames. The channel count has to be set before this line reads it. Sizes below
    // one frame still give one.
    samples.frame_count = std::max<std::uint64_t>(1, approximate_bytes / (2 + 2 * samples.channel_count));
    spec.event_streams.front().event_count = 1000;
    return spec;
}

// Compresses the input in a single call into one complete gzip member. The length is passed to
// zlib as a uInt, so the input must fit that type.
std::expected<std::string, std::string> gzip_member(std::string_view bytes) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::unexpected(std::string("could not start deflate"));
    // The bound depends on the stream's settings, so it is asked for after the initialisation. A
    // buffer of that size lets the one deflate call finish without a loop for more output.
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // Runs before the result is tested, so the deflate state is released on failure as well. Only
    // Z_STREAM_END means that all input and the trailer were written.
    deflateEnd(&z);
    if (done != Z_STREAM_END) return std::unexpected(std::string("could not deflate the chunk index"));
    return out;
}

}  // namespace recording_fixture
