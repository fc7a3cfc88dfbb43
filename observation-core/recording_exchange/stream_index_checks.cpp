#include "observation-core/recording_exchange/stream_index_checks.h"

#include <zlib.h>

#include <limits>
#include <map>
#include <optional>

#include "observation-core/stream_artifact/catalog.h"
#include "protocol/stored/stored_document.h"

namespace recording_exchange {

namespace {

using stream_artifact::RuntimeStreamArtifactError;
using stream_artifact::RuntimeStreamArtifactFileRole;
namespace artifact_error = stream_artifact::artifact_error;

std::unexpected<RuntimeStreamArtifactError> invalid_index(std::string_view artifact_id, std::string message) {
    return std::unexpected(RuntimeStreamArtifactError(artifact_error::ArtifactFileInvalid{
        std::string(artifact_id), RuntimeStreamArtifactFileRole::PayloadIndex, std::move(message)}));
}

std::string optional_number(const std::optional<std::uint64_t>& n) {
    return n ? "Some(" + std::to_string(*n) + ")" : std::string("None");
}

std::string integrity_name(const RuntimeStreamArtifactIntegrityStatus& status) {
    static constexpr const char* names[] = {"NotChecked", "ChecksumPresent",   "ChecksumVerified",  "ChecksumMismatch",
                                            "Truncated",  "DescriptorInvalid", "PayloadUnitInvalid"};
    std::string out = names[status.value.index()];
    if (const auto* p = std::get_if<RuntimeStreamArtifactIntegrityStatusChecksumPresent>(&status.value))
        out += " { checksum_count: " + std::to_string(p->checksum_count) + " }";
    if (const auto* v = std::get_if<RuntimeStreamArtifactIntegrityStatusChecksumVerified>(&status.value))
        out += " { checksum_count: " + std::to_string(v->checksum_count) + " }";
    return out;
}

std::string publication_name(const RuntimeStreamArtifactPublicationState& state) {
    static constexpr const char* names[] = {"Temporary", "Finalized", "PendingCleanup", "Cleaned", "Aborted", "Rejected"};
    std::string out = names[state.value.index()];
    const std::string* reason = std::visit(
        [](const auto& s) -> const std::string* {
            if constexpr (requires { s.reason; }) return &s.reason;
            return nullptr;
        },
        state.value);
    if (reason) out += " { reason: " + codec::write_json_text(*reason) + " }";
    return out;
}

// A relative path that stays inside the artifact folder.
bool confined_relative_path(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/' || path[i] == '\\') {
            if (path.substr(start, i - start) == "..") return false;
            start = i + 1;
        }
    }
    return true;
}

constexpr std::string_view kLaneId = "sample-lane-000000000000";
constexpr std::string_view kStartEventId = "recording-local-event-000000000000";
constexpr std::string_view kStopEventId = "recording-local-event-000000000001";
constexpr std::string_view kWholeSegmentId = "segment-000000000000";
constexpr std::string_view kContinuousSource = "runtime.continuous_recording";

using EventMap = std::map<std::string_view, const RuntimeSampleStreamRecordingEventIndexEntry*>;

// Later events of a repeated id replace earlier ones.
EventMap build_recording_event_map(const RuntimeSampleStreamPackedFrameIndex& index) {
    EventMap map;
    for (const auto& e : index.recording_events) map[e.event_id] = &e;
    return map;
}

bool is_start_and_stop(const EventMap& events) {
    const auto* start = events.at(kStartEventId);
    const auto* stop = events.at(kStopEventId);
    return start->event_kind_id == "recording.start" && stop->event_kind_id == "recording.stop" &&
           start->event_source_id == kContinuousSource && stop->event_source_id == kContinuousSource;
}

struct WholeSpanTexts {
    const char* policy;
    const char* events;
    const char* metadata_events;  // start/stop kinds and source
    const char* metadata;
    const char* lane_range;
};

// Continuous and rolling-window recordings: one segment over the whole lane,
// opened by the start event and closed by the stop event.
std::optional<std::string> check_whole_span_model(const RuntimeSampleStreamPackedFrameIndex& index,
                                                  const EventMap& events, const WholeSpanTexts& texts) {
    if (index.recording_events.size() != 2 || index.segments.size() != 1) return texts.events;
    if (!events.count(kStartEventId)) return "sample-stream recording start event is missing";
    if (!events.count(kStopEventId)) return "sample-stream recording stop event is missing";
    if (!is_start_and_stop(events)) return texts.metadata_events;
    const auto& s = index.segments.front();
    const bool metadata_ok =
        s.segment_id == kWholeSegmentId && s.start_event_id == kStartEventId && s.end_event_id == kStopEventId &&
        !s.cause_event_id && !s.source_time_us && !s.window_samples && !s.trigger_position_percent &&
        s.capture_policy_id == texts.policy && s.close_reason_id == "stop" && !s.incomplete_pre && !s.incomplete_post &&
        s.absolute_start_time_us == events.at(kStartEventId)->event_time_us &&
        s.absolute_end_time_us == events.at(kStopEventId)->event_time_us;
    if (!metadata_ok) return texts.metadata;
    if (s.lane_range_refs.size() != 1 || s.lane_range_refs[0].sample_lane_id != index.sample_lane_id ||
        s.lane_range_refs[0].first_frame != 0 || s.lane_range_refs[0].frame_count != index.frame_count)
        return texts.lane_range;
    return std::nullopt;
}

std::optional<std::string> check_fixed_window_model(const RuntimeSampleStreamPackedFrameIndex& index,
                                                    const EventMap& events) {
    if (index.recording_events.size() != index.segments.size() + 2)
        return "sample-stream fixed-window recording events are invalid";
    if (!events.count(kStartEventId)) return "sample-stream recording start event is missing";
    if (!events.count(kStopEventId)) return "sample-stream recording stop event is missing";
    if (!is_start_and_stop(events)) return "sample-stream fixed-window event metadata is invalid";
    const std::string& policy = index.segments.front().capture_policy_id;
    if (policy == "fixed_window" && index.segments.size() != 1)
        return "sample-stream single-shot fixed-window segment count is invalid";
    for (const auto& s : index.segments) {
        if (!s.cause_event_id) return "sample-stream fixed-window trigger reference is missing";
        auto cause = events.find(*s.cause_event_id);
        if (cause == events.end()) return "sample-stream recording trigger event is missing";
        if (!s.window_samples) return "sample-stream fixed-window window size is missing";
        if (!s.trigger_position_percent) return "sample-stream fixed-window trigger position is missing";
        const auto& trigger = *cause->second;
        if (s.start_event_id || s.capture_policy_id != policy || trigger.event_kind_id != "recording.trigger" ||
            trigger.event_source_id.empty() || *s.trigger_position_percent > 100 || *s.window_samples < 1 ||
            !s.absolute_end_time_us || s.absolute_start_time_us > trigger.event_time_us ||
            trigger.event_time_us > *s.absolute_end_time_us)
            return "sample-stream fixed-window segment metadata is invalid";
        if (s.incomplete_post) {
            if (s.end_event_id != kStopEventId || s.close_reason_id != "stop")
                return "sample-stream fixed-window partial close metadata is invalid";
        } else if (s.end_event_id || s.close_reason_id != "post_window_complete") {
            return "sample-stream fixed-window complete close metadata is invalid";
        }
        for (const auto& range : s.lane_range_refs) {
            if (range.frame_count == 0) continue;
            if (range.sample_lane_id != index.sample_lane_id || range.first_frame + range.frame_count < range.first_frame ||
                range.first_frame + range.frame_count > index.frame_count)
                return "sample-stream fixed-window segment lane range is invalid";
        }
    }
    return std::nullopt;
}

// How the recording was captured: its events and segments must form one of
// the three capture models.
std::optional<std::string> check_recording_model(const RuntimeSampleStreamPackedFrameIndex& index) {
    if (index.sample_lane_id != kLaneId || index.segments.empty())
        return "sample-stream recording segment model is invalid";
    const EventMap events = build_recording_event_map(index);
    if (events.size() != index.recording_events.size()) return "sample-stream recording event ids are invalid";
    for (const auto& s : index.segments) {
        for (const auto* ref : {&s.start_event_id, &s.end_event_id, &s.cause_event_id}) {
            if (!*ref) continue;
            if (events.empty() || !events.count(**ref)) return "sample-stream recording segment event reference is invalid";
        }
    }
    const std::string& policy = index.segments.front().capture_policy_id;
    if (policy == "continuous")
        return check_whole_span_model(index, events,
                                      {"continuous", "sample-stream continuous recording events are invalid",
                                       "sample-stream recording event metadata is invalid",
                                       "sample-stream continuous segment metadata is invalid",
                                       "sample-stream continuous segment lane range is invalid"});
    if (policy == "rolling_window")
        return check_whole_span_model(index, events,
                                      {"rolling_window", "sample-stream rolling-window recording events are invalid",
                                       "sample-stream rolling-window segment metadata is invalid",
                                       "sample-stream rolling-window segment metadata is invalid",
                                       "sample-stream rolling-window segment lane range is invalid"});
    if (policy == "fixed_window" || policy == "multi_shot_fixed_window") return check_fixed_window_model(index, events);
    return "sample-stream recording capture policy is invalid";
}

}  // namespace

std::expected<void, RuntimeStreamArtifactError> check_sample_stream_packed_frame_index(
    std::string_view artifact_id, const RuntimeSampleStreamPackedFrameIndex& index) {
    if (index.format_id != "runtime.sample_stream_packed_frames" || index.format_version != 2 ||
        index.frame_size_bytes == 0)
        return invalid_index(artifact_id, "sample-stream packed frame index header is invalid");
    std::uint64_t running = 0;
    for (const auto& chunk : index.chunks) {
        if (chunk.first_sample_index != running || chunk.codec != "none" || chunk.body_len > index.chunk_max_bytes)
            return invalid_index(artifact_id, "sample-stream packed frame chunk is invalid");
        if (chunk.frame_count != 0 &&
            index.frame_size_bytes > std::numeric_limits<std::uint64_t>::max() / chunk.frame_count)
            return invalid_index(artifact_id, "sample-stream packed frame chunk length is invalid");
        if (index.frame_size_bytes * chunk.frame_count != chunk.body_len)
            return invalid_index(artifact_id, "sample-stream packed frame chunk length is invalid");
        running = running + chunk.frame_count < running ? std::numeric_limits<std::uint64_t>::max()
                                                        : running + chunk.frame_count;
    }
    if (running != index.frame_count) return invalid_index(artifact_id, "sample-stream packed frame count is invalid");
    if (auto model = check_recording_model(index)) return invalid_index(artifact_id, std::move(*model));
    return {};
}

std::expected<RuntimeEventStreamPackedChunkIndex, std::string> read_gzip_event_chunk_index(std::string_view bytes) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::unexpected(std::string("gzip decoder is unavailable"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buf[0x8000];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            std::string text = z.msg ? z.msg : (rc == Z_BUF_ERROR ? "unexpected end of compressed data" : "invalid gzip data");
            inflateEnd(&z);
            return std::unexpected(text);
        }
        const std::size_t produced = sizeof buf - z.avail_out;
        if (out.size() + produced > kGzipIndexInflateLimit) {
            inflateEnd(&z);
            return std::unexpected(std::string("event index inflates past its limit"));
        }
        out.append(buf, produced);
        if (rc == Z_OK && produced == 0 && z.avail_in == 0) {
            inflateEnd(&z);
            return std::unexpected(std::string("unexpected end of compressed data"));
        }
    }
    const bool trailing = z.avail_in != 0;
    inflateEnd(&z);
    if (trailing) return std::unexpected(std::string("event index has trailing compressed data"));
    auto index = stored::read_event_stream_packed_chunk_index_document(out);
    if (!index) return std::unexpected(index.error().to_string());
    return std::move(*index);
}

std::expected<void, RuntimeStreamArtifactError> check_event_stream_packed_chunk_index(
    std::string_view artifact_id, const RuntimeEventStreamPackedChunkIndex& index) {
    if (index.format_id != "runtime.event_stream_packed_chunks" || index.format_version != 2 ||
        index.chunk_max_bytes == 0)
        return invalid_index(artifact_id, "event-stream packed chunk index header is invalid");
    std::optional<std::uint64_t> latest_end;
    std::map<std::string, std::uint64_t> next_offset;
    for (const auto& chunk : index.chunks) {
        if (chunk.codec != "none" || chunk.body_len != chunk.metadata.body_len || !confined_relative_path(chunk.body_file))
            return invalid_index(artifact_id, "event-stream packed chunk ref is invalid");
        const auto& m = chunk.metadata;
        if (m.record_count != 0) {
            if (m.base_timestamp + m.first_timestamp_delta < m.base_timestamp)
                return std::unexpected(RuntimeStreamArtifactError(
                    artifact_error::Codec{"event-stream chunk start timestamp overflows"}));
            if (m.base_timestamp + m.last_timestamp_delta < m.base_timestamp)
                return std::unexpected(
                    RuntimeStreamArtifactError(artifact_error::Codec{"event-stream chunk end timestamp overflows"}));
            const std::uint64_t start = m.base_timestamp + m.first_timestamp_delta;
            const std::uint64_t end = m.base_timestamp + m.last_timestamp_delta;
            if (start > end) return invalid_index(artifact_id, "event-stream packed chunk time extent is invalid");
            if (latest_end && start < *latest_end)
                return invalid_index(artifact_id, "event-stream packed chunk time order is invalid");
            latest_end = end;
        }
        std::uint64_t& expected = next_offset[chunk.body_file];
        if (chunk.body_offset != expected) return invalid_index(artifact_id, "event-stream packed chunk offsets are invalid");
        if (chunk.body_offset + chunk.body_len < chunk.body_offset)
            return invalid_index(artifact_id, "event-stream packed chunk offset overflows");
        expected = chunk.body_offset + chunk.body_len;
    }
    return {};
}

std::string format_artifact_cache_key(const RuntimeStreamArtifactManifest& m) {
    const auto& p = m.payload_summary;
    return m.format_id + ":" + std::to_string(m.format_version) + ":" + std::to_string(p.unit_count) + ":" +
           std::to_string(p.byte_count) + ":" + optional_number(p.first_timestamp) + ":" +
           optional_number(p.last_timestamp) + ":" + integrity_name(m.integrity_status);
}

std::string format_optional_pair_key(const RuntimeStreamArtifactManifest& m) {
    return m.descriptor_ref.descriptor_summary + ":" + std::to_string(m.descriptor_ref.descriptor_byte_len.value_or(0));
}

std::string format_artifact_revision_text(const RuntimeStreamArtifactManifest& m) {
    if (m.artifact_kind == RuntimeStreamArtifactKind::SampleStream) return format_artifact_cache_key(m);
    const auto& p = m.payload_summary;
    return "capture=" + m.capture_id + ";artifact=" + m.artifact_id + ";kind=" +
           stream_artifact::artifact_kind_text(m.artifact_kind) + ";format=" + m.format_id + ":" +
           std::to_string(m.format_version) + ";descriptor=" + format_optional_pair_key(m) + ";payload=" +
           std::to_string(p.unit_count) + ":" + std::to_string(p.byte_count) + ":" + optional_number(p.first_timestamp) +
           ":" + optional_number(p.last_timestamp) + ";state=" + publication_name(m.publication_state) +
           ";integrity=" + integrity_name(m.integrity_status);
}

}  // namespace recording_exchange
