/*
 * Answers which raster packets lie up to a display-time cursor of a replay, one page at a time.
 * The read resolves the recording, checks its revision, opens the selected event artifact and
 * converts the cursor to source time, through a display segment if the replay has segments and
 * otherwise by adding the artifact's origin. A cursor outside the recorded time gets an answer
 * with a coverage value and no page. For the rest, one page is read and its target time is
 * converted back to display time by the reverse of the same mapping, so both directions must
 * change together.
 */
#include "runtime/protocol_dispatch/observation_replay/replay_raster_prefix.h"

#include <algorithm>
#include <limits>

#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/raster_page.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/view_extents.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_tracks.h"

namespace observation_replay {

namespace {

// The end of the recorded display time of a replay without segments: the
// latest end among the extents its event artifacts cover through their event
// and scene views, what its sample side covers, and what its event side
// covers.  The selected event artifact's chunk extent counts only when it has
// no views, whose own extents already say what can be shown.
std::expected<std::optional<std::uint64_t>, ProtocolFailure> plain_replay_end_bound(const ReplayRequestContext& context,
                                                                                    const ReplayRecord& record) {
    // Stays empty when no source reports an extent, which the caller treats like a cursor past the
    // end.
    std::optional<std::uint64_t> end;
    // Keeps the latest end seen. Extents ending at 5,000 and 7,000 give 7,000, and an absent
    // extent changes nothing. An extent ending at 0 still sets a bound, of 0.
    const auto take = [&end](const std::optional<ProtocolPlorimethTimeExtent>& extent) {
        if (extent) end = std::max(end.value_or(0), extent->end_us_exclusive);
    };
    // An empty optional, not an empty list: it tells the two collectors that this replay has no
    // segments.
    const std::optional<std::vector<DisplaySegment>> plain;
    auto event_views = collect_event_view_extents(context, record, plain);
    if (!event_views) return std::unexpected(std::move(event_views.error()));
    take(*event_views);
    auto scene_views = collect_scene_view_extents(context, record, plain);
    if (!scene_views) return std::unexpected(std::move(scene_views.error()));
    take(*scene_views);
    // The extents in the track summaries are only a fallback, used when the sample artifact yields
    // none.
    auto sample_extent = sample_artifact_display_extent(context, record);
    take(sample_extent ? sample_extent : sample_tracks_time_extent(record.summary.tracks));

    // Points into the record's own tracks, so it is valid only while the record is. It stays null
    // when the record names an event artifact that no event track carries, and then the event side
    // adds nothing beyond the view extents.
    const ProtocolObservationArtifactReference* selected = nullptr;
    if (record.event_artifact_id)
        for (const auto& track : record.summary.tracks)
            if (track.stream_kind == ProtocolStreamArtifactSubstrateKind::event_stream && track.artifact &&
                track.artifact->artifact_id.text() == *record.event_artifact_id)
                selected = &*track.artifact;
    if (!record.event_artifact_id) {
        take(event_tracks_time_extent(record.summary.tracks));
    } else if (selected) {
        auto opened = resolve_stream_artifact(context.storage, stream_artifact_identity_by_uri(selected->uri),
                                              ProtocolStreamArtifactSubstrateKind::event_stream);
        if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
        auto documents = stream_artifact::read_stream_descriptor_documents(opened->artifact_id, opened->folder);
        if (!documents) return std::unexpected(stream_artifact_error_failure(documents.error()));
        // One declared view of either sort is enough to leave the chunk extent out, and then its
        // read is skipped as well.
        if (documents->descriptor.views.empty() && documents->descriptor.scene_views.empty()) {
            auto extent = stream_artifact::read_event_stream_time_extent(*opened);
            if (!extent) return std::unexpected(stream_artifact_error_failure(extent.error()));
            take(*extent);
        }
    }
    return end;
}

}  // namespace

// Echoes what identifies the request so that the reply can be matched to it. Coverage starts as
// gap and the packets are empty, so each later path has to set the coverage it means.
ProtocolObservationReplayRasterPrefix raster_prefix_answer_start(
    const ProtocolReadObservationReplayRasterPrefix& request) {
    ProtocolObservationReplayRasterPrefix answer;
    answer.replay = request.replay;
    answer.replay_revision = request.replay_revision;
    answer.event_artifact_id = request.event_artifact_id.text();
    answer.view_id = request.view_id.text();
    answer.cursor_us = request.cursor_us;
    answer.request_generation = request.request_generation;
    answer.coverage = ProtocolRasterCursorCoverage::gap;
    return answer;
}

// A returned failure means the revisions differ, and nullopt means that reading may go on. Pages
// are asked for one after another, and a changed recording must not continue an earlier sequence.
std::optional<ProtocolFailure> check_raster_revision(std::uint64_t replay_revision,
                                                     const ProtocolReadObservationReplayRasterPrefix& request) {
    if (replay_revision != request.replay_revision)
        return new_protocol_failure(FailureCode::raster_replay_revision_changed, "recording revision changed");
    return std::nullopt;
}

// The limit is tested by subtraction, because the sum itself would wrap around. An origin of 1,000
// and a cursor of 250 give 1,250; a sum exactly at the maximum is still accepted.
std::expected<std::uint64_t, ProtocolFailure> raster_source_time(std::uint64_t cursor_us, std::uint64_t origin_us) {
    if (cursor_us > std::numeric_limits<std::uint64_t>::max() - origin_us)
        return std::unexpected(
            new_protocol_failure(FailureCode::raster_cursor_overflow, "raster cursor overflows source time"));
    return cursor_us + origin_us;
}

// Expects the segments in display order, since the coverage outside them is judged from the first
// start and the last end. With display ranges 0 to 100 and 150 to 250, the second starting at
// source time 9,000, a cursor of 160 gives index 1 and source time 9,010. A cursor of 120 is a
// gap.
std::expected<RasterCursorPlacement, ProtocolFailure> place_raster_cursor(const std::vector<DisplaySegment>& segments,
                                                                          std::uint64_t cursor_us) {
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& s = segments[i];
        // The end is exclusive: in the example above, 100 is already in the gap, and 250 falls
        // through to after_last. Where two segments touch, the shared instant belongs to the later
        // one.
        if (s.display_start_us <= cursor_us && cursor_us < s.display_end_us) {
            const std::uint64_t into = cursor_us - s.display_start_us;
            if (into > std::numeric_limits<std::uint64_t>::max() - s.source_start_us)
                return std::unexpected(
                    new_protocol_failure(FailureCode::raster_cursor_overflow, "segment raster cursor overflows"));
            return RasterCursorPlacement{i, into + s.source_start_us, ProtocolRasterCursorCoverage::in_segment};
        }
    }
    RasterCursorPlacement outside;
    // Has to come first, because front and back may not be called on an empty list.
    if (segments.empty())
        outside.coverage = ProtocolRasterCursorCoverage::after_last;
    else if (cursor_us < segments.front().display_start_us)
        outside.coverage = ProtocolRasterCursorCoverage::before_first;
    else if (cursor_us < segments.back().display_end_us)
        outside.coverage = ProtocolRasterCursorCoverage::gap;
    else
        outside.coverage = ProtocolRasterCursorCoverage::after_last;
    return outside;
}

// Fills the answer from a page and maps the target's source time back to display time. The origin
// is used only without a segment. When the target lies outside the range that can be shown, the
// function returns early with coverage gap and copies neither packets nor sequence numbers nor
// has_more.
void apply_raster_page(ProtocolObservationReplayRasterPrefix& answer, stream_artifact::RasterPage page,
                       const DisplaySegment* segment, std::uint64_t origin_us) {
    if (segment) answer.segment_id = segment->segment_id;
    if (const auto t = page.target_source_timestamp_us) {
        if (segment) {
            // The page reader knows nothing of segments, so its target may lie before this segment
            // or after it. The test also keeps the subtraction below from wrapping.
            if (*t < segment->source_start_us || *t > segment->source_end_us) {
                answer.coverage = ProtocolRasterCursorCoverage::gap;
                return;
            }
            // The offset is capped at the segment's display length. For display 100 to 200 and
            // source start 5,000, a target of 5,030 shows at 130, and one of 5,150, if the
            // segment's source reaches that far, shows at 200.
            const std::uint64_t span = segment->display_end_us - segment->display_start_us;
            answer.target_display_timestamp_us =
                segment->display_start_us + std::min(span, *t - segment->source_start_us);
        } else {
            // Both values are unsigned, so a target before the origin would otherwise turn into a
            // huge display time.
            if (*t < origin_us) {
                answer.coverage = ProtocolRasterCursorCoverage::gap;
                return;
            }
            answer.target_display_timestamp_us = *t - origin_us;
        }
        answer.target_source_timestamp_us = *t;
    }
    // Replaces the starting value gap with the page's own finding, also when the page has no
    // target.
    answer.coverage = page.coverage;
    answer.target_sequence = page.target_sequence;
    answer.has_more = page.has_more;
    // The last sequence is passed on only for a cursor inside recorded data, so the other
    // coverages leave it unset.
    if (answer.coverage == ProtocolRasterCursorCoverage::in_segment) answer.last_sequence = page.last_sequence;
    answer.packets.reserve(page.packets.size());
    for (auto& packet : page.packets)
        answer.packets.push_back({packet.sequence, packet.timestamp_us, packet.key, std::move(packet.data_base64)});
}

std::expected<ProtocolObservationReplayRasterPrefix, ProtocolFailure> read_replay_raster_prefix(
    const ReplayRequestContext& context, const ProtocolReadObservationReplayRasterPrefix& request) {
    auto record =
        resolve_observation_replay(context, request.replay.replay_id.text(), ReplaySummaryScope::without_total_size);
    if (!record) return std::unexpected(std::move(record.error()));
    // Checked before an artifact is opened, so a stale request costs no stream access.
    if (auto stale = check_raster_revision(record->summary.revision, request))
        return std::unexpected(std::move(*stale));
    auto artifact = select_event_artifact(*record, request.event_artifact_id.text());
    if (!artifact) return std::unexpected(std::move(artifact.error()));
    // Two layers: the outer one reports a failed selection, the inner one a recording that has no
    // selected event stream.
    if (!*artifact)
        return std::unexpected(
            new_protocol_failure(FailureCode::raster_event_artifact_missing, "recording has no selected event stream"));
    auto opened = resolve_stream_artifact(context.storage, stream_artifact_identity_by_uri((*artifact)->artifact.uri),
                                          ProtocolStreamArtifactSubstrateKind::event_stream);
    if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
    auto origin_read = stream_artifact::readable_artifact_display_time_origin(*opened);
    if (!origin_read) return std::unexpected(stream_artifact_error_failure(origin_read.error()));
    const std::uint64_t origin = *origin_read;
    // Computed for replays with segments too, where the segment's own source time replaces it
    // below. An overflow against the origin therefore fails the request in either case.
    auto source = raster_source_time(request.cursor_us, origin);
    if (!source) return std::unexpected(std::move(source.error()));

    auto answer = raster_prefix_answer_start(request);
    answer.replay_revision = record->summary.revision;
    auto segments = collect_replay_display_segments(context, *record);
    if (!segments) return std::unexpected(std::move(segments.error()));
    // Later points into the local `segments`, which must stay alive until apply_raster_page has
    // used it.
    const DisplaySegment* segment = nullptr;
    // Tests whether the replay has segments at all. A list that is present but empty still enters
    // this branch and comes back as after_last.
    if (*segments) {
        auto placed = place_raster_cursor(**segments, request.cursor_us);
        if (!placed) return std::unexpected(std::move(placed.error()));
        if (!placed->segment) {
            answer.coverage = placed->coverage;
            return answer;
        }
        segment = &(**segments)[*placed->segment];
        *source = placed->source_time_us;
    } else {
        auto end = plain_replay_end_bound(context, *record);
        if (!end) return std::unexpected(std::move(end.error()));
        // The bound is exclusive: with an end of 7,000, a cursor of 6,999 goes on to the page and
        // 7,000 does not. Without a bound there is nothing to show at any cursor.
        if (!*end || request.cursor_us >= **end) {
            answer.coverage = ProtocolRasterCursorCoverage::after_last;
            return answer;
        }
    }
    // The budget is the request's own: one that no page can be read with is
    // a fault of the request, not of the recording that the page reader's
    // failure would blame.
    if (request.max_payload_bytes < 1 || request.max_payload_bytes > stream_artifact::RASTER_PAGE_PAYLOAD_BUDGET_MAX)
        return std::unexpected(new_protocol_failure(FailureCode::raster_payload_budget_invalid,
                                                    "raster page payload budget is outside the supported range"));
    // The source time here already includes the segment or origin mapping, while after_sequence
    // and the budget come straight from the request.
    auto page = stream_artifact::read_raster_page(*opened, request.view_id.text(), *source, request.after_sequence,
                                                  request.max_payload_bytes);
    if (!page) return std::unexpected(stream_artifact_error_failure(page.error()));
    apply_raster_page(answer, std::move(*page), segment, origin);
    return answer;
}

}  // namespace observation_replay
