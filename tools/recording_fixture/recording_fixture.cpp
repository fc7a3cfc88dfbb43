#include "tools/recording_fixture/recording_fixture.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "observation-core/recording_exchange/export.h"
#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/stream_artifact/catalog.h"
#include "tools/recording_fixture/tile_sidecars.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/codec/codec.h"
#include "protocol/stored/event_stream_descriptor.h"
#include "protocol/stored/packed_chunk_index.h"
#include "protocol/stored/packed_frame_index.h"

namespace recording_fixture {

namespace fs = std::filesystem;
using stream_artifact::RuntimeStreamArtifactCatalog;

namespace {

constexpr const char* kLaneId = "sample-lane-000000000000";
constexpr const char* kStartEventId = "recording-local-event-000000000000";
constexpr const char* kStopEventId = "recording-local-event-000000000001";
constexpr const char* kContinuousSource = "runtime.continuous_recording";

std::string zero_padded(std::uint64_t n, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*llu", width, static_cast<unsigned long long>(n));
    return buf;
}

std::expected<void, std::string> write_file(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return std::unexpected(ec.message());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return std::unexpected("could not write " + path.string());
    return {};
}

void append_leb128(std::string& out, std::uint64_t v) {
    do {
        std::uint8_t byte = v & 0x7F;
        v >>= 7;
        if (v) byte |= 0x80;
        out.push_back(static_cast<char>(byte));
    } while (v);
}

// A cheap deterministic generator: sample values that deflate cannot shrink
// much, so a package's size follows the recording's size.
struct Noise {
    std::uint64_t state;
    std::uint16_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint16_t>(state);
    }
};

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

std::string sample_descriptor_text(const SampleStreamSpec& spec) {
    std::string channels;
    for (std::uint32_t c = 0; c < spec.channel_count; ++c) {
        if (c) channels += ",";
        channels += R"({"id":"ch)" + std::to_string(c) + R"(","name":"Channel )" + std::to_string(c) +
                    R"(","unit":"V","sample_type":"i16","scale":{"num":1,"den":1}})";
    }
    return R"({"format_id":"sample-stream","format_version":2,"series_start_time":"t0",)"
           R"("timebase":{"samples_per_second":{"numerator":)" +
           std::to_string(spec.rate_hz) + R"(,"denominator":1}},"frame_size_bytes":)" +
           std::to_string(2 + 2 * std::uint64_t{spec.channel_count}) + R"(,"channels":[)" + channels + "]}";
}

std::uint64_t frame_time_us(const SampleStreamSpec& spec, std::uint64_t frame) {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(frame) * 1000000u / spec.rate_hz);
}

// Events and segments of the capture model the fixture asks for.
void set_recording_model(const SampleStreamSpec& spec, RuntimeSampleStreamPackedFrameIndex& index) {
    const std::uint64_t stop_us = frame_time_us(spec, spec.frame_count);
    index.recording_events = {{kStartEventId, 0, "recording.start", kContinuousSource, std::nullopt},
                              {kStopEventId, stop_us, "recording.stop", kContinuousSource, std::nullopt}};
    if (spec.policy != CapturePolicy::triggered) {
        RuntimeSampleStreamRecordingSegmentIndexEntry s;
        s.segment_id = "segment-000000000000";
        s.lane_range_refs = {{kLaneId, 0, spec.frame_count}};
        s.absolute_start_time_us = 0;
        s.absolute_end_time_us = stop_us;
        s.start_event_id = kStartEventId;
        s.end_event_id = kStopEventId;
        s.capture_policy_id = spec.policy == CapturePolicy::continuous ? "continuous" : "rolling_window";
        s.close_reason_id = "stop";
        index.segments = {s};
        return;
    }
    const std::uint64_t windows = std::max<std::uint64_t>(1, spec.trigger_count);
    const std::uint64_t width = std::max<std::uint64_t>(1, spec.frame_count / windows);
    for (std::uint64_t w = 0; w < windows; ++w) {
        const std::uint64_t first = std::min(w * width, spec.frame_count);
        const std::uint64_t count = w + 1 == windows ? spec.frame_count - first : std::min(width, spec.frame_count - first);
        const std::string trigger_id = "recording-local-event-" + zero_padded(w + 2, 12);
        const std::uint64_t start_us = frame_time_us(spec, first);
        const std::uint64_t end_us = frame_time_us(spec, first + count);
        index.recording_events.push_back(
            {trigger_id, start_us + (end_us - start_us) / 2, "recording.trigger", "fixture.threshold", std::nullopt});
        RuntimeSampleStreamRecordingSegmentIndexEntry s;
        s.segment_id = "segment-" + zero_padded(w, 12);
        s.lane_range_refs = {{kLaneId, first, count}};
        s.absolute_start_time_us = start_us;
        s.absolute_end_time_us = end_us;
        s.cause_event_id = trigger_id;
        s.window_samples = std::max<std::uint64_t>(1, count);
        s.trigger_position_percent = 50;
        s.capture_policy_id = "multi_shot_fixed_window";
        s.close_reason_id = "post_window_complete";
        index.segments.push_back(s);
    }
}

std::expected<RuntimeStreamArtifactManifest, std::string> write_sample_artifact(
    const fs::path& root, const std::string& id, const std::string& capture_id, const SampleStreamSpec& spec) {
    if (spec.rate_hz == 0 || spec.channel_count == 0 || spec.frames_per_chunk == 0)
        return std::unexpected(std::string("sample stream needs a rate, a channel and a chunk size"));
    const fs::path folder = stream_artifact::sample_stream_artifact_folder(root, id);
    const std::string descriptor = sample_descriptor_text(spec);
    if (auto ok = write_file(folder / "descriptor.json", descriptor); !ok) return std::unexpected(ok.error());

    const std::uint64_t frame_size = 2 + 2 * std::uint64_t{spec.channel_count};
    RuntimeSampleStreamPackedFrameIndex index;
    index.format_id = "runtime.sample_stream_packed_frames";
    index.format_version = 2;
    index.sample_lane_id = kLaneId;
    index.frame_size_bytes = frame_size;
    index.frame_count = spec.frame_count;
    index.chunk_max_bytes = frame_size * spec.frames_per_chunk;
    Noise noise{0x9E3779B97F4A7C15ull ^ std::hash<std::string>{}(id)};
    std::string body;
    for (std::uint64_t first = 0, n = 0; first < spec.frame_count; first += spec.frames_per_chunk, ++n) {
        const std::uint64_t count = std::min(spec.frames_per_chunk, spec.frame_count - first);
        body.clear();
        body.reserve(count * frame_size);
        for (std::uint64_t k = 0; k < count; ++k) {
            body.push_back('\x00');  // service byte and its complement
            body.push_back('\xff');
            for (std::uint32_t c = 0; c < spec.channel_count; ++c) {
                const std::uint16_t v = noise.next();
                body.push_back(static_cast<char>(v & 0xFF));
                body.push_back(static_cast<char>(v >> 8));
            }
        }
        const std::string name = "frames/chunk-" + zero_padded(n, 6) + ".bin";
        if (auto ok = write_file(folder / name, body); !ok) return std::unexpected(ok.error());
        index.chunks.push_back({name, first, count, count * frame_size, "none"});
    }
    set_recording_model(spec, index);
    if (auto ok = stream_artifact::check_sample_stream_packed_frame_index(id, index); !ok)
        return std::unexpected(ok.error().to_string());
    if (auto ok = write_file(folder / "frames" / "packed-index.json", codec::write_json_text(index)); !ok)
        return std::unexpected(ok.error());

    auto m = new_manifest(id, capture_id, RuntimeStreamArtifactKind::SampleStream);
    m.descriptor_ref.descriptor_summary = "sample stream of " + std::to_string(spec.channel_count) + " channels";
    m.descriptor_ref.descriptor_byte_len = descriptor.size();
    m.payload_summary.unit_count = spec.frame_count;
    m.payload_summary.byte_count = spec.frame_count * frame_size;
    if (spec.frame_count) {
        m.payload_summary.first_timestamp = 0;
        m.payload_summary.last_timestamp = frame_time_us(spec, spec.frame_count - 1);
    }
    if (spec.tile_sidecar)
        if (auto ok = write_fixture_tile_sidecar(folder, m); !ok) return std::unexpected(ok.error());
    return m;
}

std::expected<RuntimeStreamArtifactManifest, std::string> write_event_artifact(
    const fs::path& root, const std::string& id, const std::string& capture_id, const EventStreamSpec& spec) {
    if (spec.events_per_chunk == 0) return std::unexpected(std::string("event stream needs a chunk size"));
    const fs::path folder = stream_artifact::event_stream_artifact_folder(root, id);
    ProtocolEventStreamDescriptor d;
    d.format_id = "event-stream";
    d.format_version = 1;
    d.producer_id = "fixture";
    d.timebase.timestamp_unit = "us";
    ProtocolEventStreamEventKindDescriptor kind;
    kind.index = 0;
    kind.id = "marker";
    kind.display_label = "Marker";
    kind.payload_layout.value = ProtocolEventStreamPayloadLayoutNone{};
    d.event_kinds.push_back(kind);
    const std::string descriptor = codec::write_json_text(d);
    if (auto ok = write_file(folder / "descriptor.json", descriptor); !ok) return std::unexpected(ok.error());

    RuntimeEventStreamPackedChunkIndex index;
    index.format_id = "runtime.event_stream_packed_chunks";
    index.format_version = 2;
    index.chunk_max_bytes = 0;
    std::string body;
    for (std::uint64_t first = 0, n = 0; first < spec.event_count; first += spec.events_per_chunk, ++n) {
        const std::uint64_t count = std::min(spec.events_per_chunk, spec.event_count - first);
        const std::uint64_t base = first * spec.spacing_us;
        const std::size_t offset = body.size();
        for (std::uint64_t k = 0; k < count; ++k) {
            append_leb128(body, k == 0 ? 0 : spec.spacing_us);  // time since the previous event
            append_leb128(body, 0);                              // event kind index
        }
        RuntimeEventStreamPackedChunkRef ref;
        ref.metadata.chunk_kind = ProtocolEventStreamChunkKind::event_batch;
        ref.metadata.chunk_kind_code = 16;
        ref.metadata.sequence = n;
        ref.metadata.record_count = count;
        ref.metadata.body_len = body.size() - offset;
        ref.metadata.base_timestamp = base;
        ref.metadata.last_timestamp_delta = (count - 1) * spec.spacing_us;
        ref.body_file = "chunks/body-000000.bin";
        ref.body_offset = offset;
        ref.body_len = body.size() - offset;
        ref.codec = "none";
        index.chunk_max_bytes = std::max(index.chunk_max_bytes, ref.body_len);
        index.chunks.push_back(ref);
    }
    index.chunk_max_bytes = std::max<std::uint64_t>(index.chunk_max_bytes, 1);
    if (auto ok = stream_artifact::check_event_stream_packed_chunk_index(id, index); !ok)
        return std::unexpected(ok.error().to_string());
    if (auto ok = write_file(folder / "chunks" / "body-000000.bin", body); !ok) return std::unexpected(ok.error());
    auto packed = gzip_member(codec::write_json_text(index));
    if (!packed) return std::unexpected(packed.error());
    if (auto ok = write_file(folder / "chunks" / "packed-index.json.gz", *packed); !ok) return std::unexpected(ok.error());

    auto m = new_manifest(id, capture_id, RuntimeStreamArtifactKind::EventStream);
    m.descriptor_ref.descriptor_summary = "marker events";
    m.descriptor_ref.descriptor_byte_len = descriptor.size();
    m.payload_summary.unit_count = spec.event_count;
    m.payload_summary.byte_count = body.size();
    if (spec.event_count) {
        m.payload_summary.first_timestamp = 0;
        m.payload_summary.last_timestamp = (spec.event_count - 1) * spec.spacing_us;
    }
    return m;
}

}  // namespace

std::expected<BuiltRecording, std::string> write_recording_fixture(const fs::path& storage_root,
                                                                   const RecordingFixtureSpec& spec) {
    const auto storage = recording_storage::open_recording_storage_from_path(storage_root);
    auto loaded = stream_artifact::load_stream_artifact_catalog(storage);
    if (!loaded) return std::unexpected(loaded.error().to_string());
    RuntimeStreamArtifactCatalog catalog = std::move(*loaded);
    const auto records_path = recording_storage::observation_store_path(storage_root);
    auto store = recording_storage::new_empty_observation_store();
    std::error_code ec;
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
        auto m = write_sample_artifact(storage_root, stream_artifact::allocate_artifact_id(catalog, RuntimeStreamArtifactKind::SampleStream),
                                       built.capture_id, s);
        if (!m) return std::unexpected(m.error());
        written.emplace_back(s.track_id, std::move(*m));
    }
    for (const auto& e : spec.event_streams) {
        auto m = write_event_artifact(storage_root, stream_artifact::allocate_artifact_id(catalog, RuntimeStreamArtifactKind::EventStream),
                                      built.capture_id, e);
        if (!m) return std::unexpected(m.error());
        written.emplace_back(e.track_id, std::move(*m));
    }

    std::vector<ProtocolObservationRecord> records;
    for (auto& [track_id, m] : written) {
        built.artifact_ids.push_back(m.artifact_id);
        ++capture.prepared_artifact_count;
        ++capture.finalized_artifact_count;
        capture.finalized_payload_bytes += m.payload_summary.byte_count;
        RuntimeStreamCaptureTrackGeneration generation;
        generation.generation_id = "generation-000000000000";
        generation.artifact_id = m.artifact_id;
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
        r.ordering_token = zero_padded(records.size(), 20);
        r.record_kind = ProtocolObservationRecordKind::artifact_reference;
        ProtocolObservationArtifactReference ref;
        ref.artifact_id = m.artifact_id;
        ref.uri = *m.artifact_uri;
        r.payload.value = ref;
        records.push_back(std::move(r));
        catalog.artifact_order.push_back(m.artifact_id);
        catalog.artifacts.emplace(m.artifact_id, m);
    }
    *stream_artifact::find_capture_record_by_id(catalog, built.capture_id) = capture;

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
    const fs::path absolute = fs::absolute(destination, ec);
    if (ec) return std::unexpected(ec.message());
    return recording_exchange::check_export_destination(storage, *catalog, store->records, capture_id, absolute);
}

RecordingFixtureSpec sized_recording_fixture_spec(std::uint64_t approximate_bytes) {
    RecordingFixtureSpec spec;
    spec.name = "Sized fixture recording";
    SampleStreamSpec samples;
    samples.channel_count = 8;
    samples.rate_hz = 10000;
    samples.frames_per_chunk = 65536;
    samples.frame_count = std::max<std::uint64_t>(1, approximate_bytes / (2 + 2 * samples.channel_count));
    spec.sample_streams.push_back(samples);
    EventStreamSpec events;
    events.event_count = 1000;
    spec.event_streams.push_back(events);
    return spec;
}

std::expected<std::string, std::string> gzip_member(std::string_view bytes) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::unexpected(std::string("could not start deflate"));
    std::string out(deflateBound(&z, bytes.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int done = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (done != Z_STREAM_END) return std::unexpected(std::string("could not deflate the chunk index"));
    return out;
}

}  // namespace recording_fixture
