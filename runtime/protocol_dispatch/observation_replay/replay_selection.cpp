/*
 * Chooses which artifact of a resolved replay a read should use, and places source times on the
 * replay's display axis. The select functions filter the summary's tracks by kind and honour a
 * requested id before falling back to a default. collect_replay_display_segments supplies the
 * segments for the time mapping, either as one span made from the replay clock or from the
 * segment-aware model of the sample artifact. An empty result stands for "nothing of this kind"
 * and is kept apart from a failure.
 */
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"

#include <algorithm>

#include "observation-core/stream_artifact/opened_artifact.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "observation-core/stream_artifact/sample_stream_access.h"

namespace observation_replay {

namespace {

// Keeps the order of the summary's tracks, which the selections below depend on when they take the
// last entry as the default. Tracks without an artifact are skipped.
std::vector<ProtocolObservationReplayArtifact> candidates(const ReplayRecord& record,
                                                          ProtocolStreamArtifactSubstrateKind kind) {
    std::vector<ProtocolObservationReplayArtifact> out;
    for (const auto& track : record.summary.tracks)
        if (track.stream_kind == kind)
            if (auto artifact = replay_track_artifact(track)) out.push_back(std::move(*artifact));
    return out;
}

}  // namespace

// Both ends of a source range are inclusive and the first match wins, so a time shared by two
// adjoining segments belongs to the earlier one. The offset is capped at the display length: with
// source 1000 to 1150 shown at 0 to 100, time 1050 maps to 50 and time 1120 maps to 100. A time in
// no segment gives nothing.
std::optional<std::uint64_t> display_time_in_segments(const std::vector<DisplaySegment>& segments, std::uint64_t t) {
    for (const auto& s : segments)
        if (s.source_start_us <= t && t <= s.source_end_us)
            return s.display_start_us + std::min(s.display_end_us - s.display_start_us, t - s.source_start_us);
    return std::nullopt;
}

// Follows the same rule for an event, using absolute times and changing only the timestamp of its
// own copy. With absolute 5000 to 5400 shown at 200 to 600, an event at 5100 moves to 300. An
// event outside the segments gives nothing.
std::optional<EventRecord> map_event_time_onto_display_axis(const std::vector<SegmentSpan>& segments,
                                                            EventRecord event) {
    for (const auto& s : segments)
        if (s.absolute_start_us <= event.timestamp && event.timestamp <= s.absolute_end_us) {
            // The range test above guarantees that the subtraction from the unsigned timestamp
            // cannot wrap.
            event.timestamp = s.display_start_us +
                              std::min(s.display_end_us - s.display_start_us, event.timestamp - s.absolute_start_us);
            return event;
        }
    return std::nullopt;
}

std::expected<ProtocolObservationReplayArtifact, ProtocolFailure> select_sample_artifact(
    const ReplayRecord& record, const std::optional<std::string>& requested_id) {
    auto list = candidates(record, ProtocolStreamArtifactSubstrateKind::sample_stream);
    // An explicit id must belong to this replay's sample tracks. It fails rather than falling
    // back, so a caller is not handed a different stream from the one it asked for.
    if (requested_id) {
        if (auto found = find_replay_stream_artifact_by_id(std::move(list), *requested_id)) return std::move(*found);
        return std::unexpected(new_protocol_failure(FailureCode::replay_sample_artifact_unknown,
                                                    "sample stream artifact id is not present in observation replay"));
    }
    if (list.empty())
        return std::unexpected(
            new_protocol_failure(FailureCode::replay_stream_unavailable, "sample replay stream is unavailable"));
    return list.back();
}

// Unlike the sample selection, a replay without event streams is a normal empty result here; only
// an explicit id that is not found is a failure.
std::expected<std::optional<ProtocolObservationReplayArtifact>, ProtocolFailure> select_event_artifact(
    const ReplayRecord& record, const std::optional<std::string>& requested_id) {
    auto list = candidates(record, ProtocolStreamArtifactSubstrateKind::event_stream);
    if (requested_id) {
        if (auto found = find_replay_stream_artifact_by_id(std::move(list), *requested_id)) return std::move(*found);
        return std::unexpected(new_protocol_failure(FailureCode::replay_event_artifact_unknown,
                                                    "event stream artifact id is not present in observation replay"));
    }
    if (list.empty()) return std::nullopt;
    // The artifact settled during resolution is preferred. The list is passed without a move
    // because the last entry is still needed if that id is not among the candidates.
    if (record.event_artifact_id)
        if (auto found = find_replay_stream_artifact_by_id(list, *record.event_artifact_id)) return std::move(*found);
    return list.back();
}

// May return a reference to the caller's scratch cache, which must therefore outlive every use of
// the result.
observation_replay_cache::ObservationReplayCache& replay_cache_or_scratch(
    const ReplayRequestContext& context, observation_replay_cache::ObservationReplayCache& scratch) {
    return context.replay_cache ? *context.replay_cache : scratch;
}

std::expected<SharedSegmentAwareReplay, ProtocolFailure> load_replay_segment_aware_model(
    const ReplayRequestContext& context, const std::string& sample_artifact_id,
    const SegmentReplayClock& replay_clock) {
    auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!catalog)
        return std::unexpected(new_protocol_failure(FailureCode::replay_authority_unavailable,
                                                    "observation replay stream artifact catalog is unavailable"));
    const auto* manifest = stream_artifact::get_artifact_manifest(*catalog, sample_artifact_id);
    if (!manifest)
        return std::unexpected(
            new_protocol_failure(FailureCode::replay_sample_artifact_unknown,
                                 "sample stream artifact uri is not present in the runtime catalog"));
    // A null model with no failure means the artifact is not a sample stream; callers have to test
    // the pointer as well as the result.
    if (manifest->artifact_kind != RuntimeStreamArtifactKind::SampleStream) return nullptr;
    auto opened = stream_artifact::open_stream_artifact(context.storage, *catalog, sample_artifact_id);
    if (!opened) return std::unexpected(stream_artifact_error_failure(opened.error()));
    // Without a cache in the context, this one serves the single load and is destroyed on return,
    // so nothing is kept for the next request.
    observation_replay_cache::ObservationReplayCache scratch;
    return load_segment_aware_sample_replay(replay_cache_or_scratch(context, scratch), opened->manifest, opened->folder,
                                            replay_clock);
}

// Keeps the segment order and fills the fields by position: the display range comes first, then
// the model's absolute range as the source range.
std::vector<DisplaySegment> display_segments_of(const SegmentAwareSampleReplay& model) {
    std::vector<DisplaySegment> out;
    out.reserve(model.segments.size());
    for (const auto& s : model.segments)
        out.push_back({s.segment_id, s.display_start_us, s.display_end_us, s.absolute_start_us, s.absolute_end_us});
    return out;
}

std::expected<std::optional<std::vector<DisplaySegment>>, ProtocolFailure> collect_replay_display_segments(
    const ReplayRequestContext& context, const ReplayRecord& record) {
    // A replay clock takes precedence and spares loading the model. The whole recording becomes
    // one segment starting at zero: a clock from 4000000 to 9000000 gives display 0 to 5000000
    // over that source range.
    if (record.replay_clock) {
        const auto [start, end] = *record.replay_clock;
        return std::vector<DisplaySegment>{DisplaySegment{"segment-000000000000", 0, end - start, start, end}};
    }
    if (!record.sample_artifact_id) return std::nullopt;
    auto model = load_replay_segment_aware_model(context, *record.sample_artifact_id);
    if (!model) return std::unexpected(std::move(model.error()));
    // A null model is passed on as "no segments", not as an empty list.
    if (!*model) return std::nullopt;
    return display_segments_of(**model);
}

// Opens the artifact through the readable-artifact check and returns its descriptor in protocol
// form. Access failures and read failures are translated separately, so both arrive as protocol
// failures.
std::expected<ProtocolSampleStreamDescriptor, ProtocolFailure> read_replay_sample_descriptor(
    const ReplayRequestContext& context, const std::string& artifact_id) {
    auto opened = resolve_readable_stream_artifact(context, artifact_lookup_request_by_id(artifact_id));
    if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
    auto descriptor = stream_artifact::read_sample_stream_descriptor(*opened);
    if (!descriptor) return std::unexpected(stream_artifact_error_failure(descriptor.error()));
    return std::move(*descriptor);
}

}  // namespace observation_replay
