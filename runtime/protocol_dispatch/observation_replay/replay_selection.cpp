#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"

#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "observation-core/stream_artifact/sample_stream_access.h"

namespace observation_replay {

namespace {

std::vector<ProtocolObservationReplayArtifact> candidates(const ReplayRecord& record,
                                                          ProtocolStreamArtifactSubstrateKind kind) {
    std::vector<ProtocolObservationReplayArtifact> out;
    for (const auto& track : record.summary.tracks)
        if (track.stream_kind == kind)
            if (auto artifact = replay_track_artifact(track)) out.push_back(std::move(*artifact));
    return out;
}

}  // namespace

std::expected<ProtocolObservationReplayArtifact, ProtocolFailure> select_sample_artifact(
    const ReplayRecord& record, const std::optional<std::string>& requested_id) {
    auto list = candidates(record, ProtocolStreamArtifactSubstrateKind::sample_stream);
    if (requested_id) {
        if (auto found = find_replay_stream_artifact_by_id(std::move(list), *requested_id)) return std::move(*found);
        return std::unexpected(new_protocol_failure("observation_replay_sample_artifact_unknown",
                                                     "sample stream artifact id is not present in observation replay"));
    }
    if (list.empty())
        return std::unexpected(
            new_protocol_failure("observation_replay_stream_unavailable", "sample replay stream is unavailable"));
    return list.back();
}

std::expected<std::optional<ProtocolObservationReplayArtifact>, ProtocolFailure> select_event_artifact(
    const ReplayRecord& record, const std::optional<std::string>& requested_id) {
    auto list = candidates(record, ProtocolStreamArtifactSubstrateKind::event_stream);
    if (requested_id) {
        if (auto found = find_replay_stream_artifact_by_id(std::move(list), *requested_id)) return std::move(*found);
        return std::unexpected(new_protocol_failure("observation_replay_event_artifact_unknown",
                                                    "event stream artifact id is not present in observation replay"));
    }
    if (list.empty()) return std::nullopt;
    if (record.event_artifact_id)
        if (auto found = find_replay_stream_artifact_by_id(list, *record.event_artifact_id)) return std::move(*found);
    return list.back();
}

std::expected<std::optional<std::vector<DisplaySegment>>, ProtocolFailure> collect_replay_display_segments(
    const ReplayRequestContext&, const ReplayRecord& record) {
    if (record.replay_clock) {
        const auto [start, end] = *record.replay_clock;
        return std::vector<DisplaySegment>{DisplaySegment{"segment-000000000000", 0, end - start, start, end}};
    }
    // Segment-aware sample artifacts lay their own segments out; until their
    // model is read here, such a replay is shown on its recorded axis.
    return std::nullopt;
}

std::expected<ProtocolSampleStreamDescriptor, ProtocolFailure> read_replay_sample_descriptor(
    const ReplayRequestContext& context, const std::string& artifact_id) {
    auto opened = resolve_readable_stream_artifact(context, artifact_lookup_request_by_id(artifact_id));
    if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
    auto descriptor = read_sample_stream_descriptor(*opened);
    if (!descriptor) return std::unexpected(stream_artifact_error_failure(descriptor.error()));
    return std::move(*descriptor);
}

}  // namespace observation_replay
