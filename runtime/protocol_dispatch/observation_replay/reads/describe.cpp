/*
 * Answers a describe request by resolving the replay record, then gathering what its sample
 * stream, event stream and event tracks contribute and merging the parts into one answer. The
 * display segments are collected before the event stream and the views are read, because those
 * steps branch on them: with segments, source times are mapped onto the display axis; without
 * them, the recordings' own times are used. State lanes from both streams meet in one sorted
 * index. Extents stay apart until the end, where they are widened into one. The first step that
 * fails ends the request with its failure, so no partial answer is returned.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/describe.h"

#include <algorithm>

#include "observation-core/event_stream/recording.h"
#include "observation-core/event_stream/replay_summaries.h"
#include "observation-core/sample_stream/timing.h"
#include "observation-core/stream_artifact/event_stream_access.h"
#include "observation-core/stream_artifact/replay_streams.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay/sample_state_occurrences.h"
#include "runtime/protocol_dispatch/observation_replay/view_extents.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"
#include "runtime/protocol_dispatch/observation_replay/replay_tracks.h"

namespace observation_replay {

namespace {

// Passed as the bound for event markers, running contexts and behavior lanes of the event stream.
// State channels of the sample stream are bounded by kOccurrenceIndexLimit instead, so the two
// limits can be changed independently.
constexpr std::uint64_t kDescriptionIndexLimit = 4096;

ProtocolFailure event_core_failure(const EventStreamError& error) {
    return event_admission_error_failure(stream_artifact::event_stream_admission_error(error));
}

// Holds what one event stream adds to the answer until the handler has merged states and extents.
// An empty extent means there was no event to measure. The handler reads declares_views to decide
// whether that extent counts towards the replay's time extent.
struct ReplayEventDescription {
    ProtocolEventStreamDescriptor descriptor;
    bool declares_views = false;
    ProtocolPlorimethEventMarkerIndex markers;
    std::optional<ProtocolBehaviorTimelineRunningContextOccurrenceIndex> running_contexts;
    std::vector<ProtocolBehaviorTimelineStateOccurrences> states;
    std::uint64_t display_time_origin_us = 0;
    std::optional<ProtocolPlorimethTimeExtent> extent;
};

// Opens the artifact, loads its recording and fills the description along one of two paths,
// depending on whether display segments exist. The display time origin and the descriptor are read
// the same way for both.
std::expected<ReplayEventDescription, ProtocolFailure> describe_replay_event_stream(
    const ReplayRequestContext& context, const std::string& artifact_id,
    const std::optional<std::vector<DisplaySegment>>& segments) {
    auto opened = open_replay_stream_artifact(context, artifact_lookup_request_by_id(artifact_id));
    if (!opened) return std::unexpected(std::move(opened.error()));
    auto loaded = stream_artifact::open_event_stream_recording(*opened);
    if (!loaded) return std::unexpected(stream_artifact_error_failure(loaded.error()));
    const EventStreamRecording& recording = loaded->recording;

    ReplayEventDescription out;
    // With segments, only events that fall inside one are kept for the markers and the extent.
    // Each is a copy carrying its display time, so the recording keeps its source times for the
    // lane summary below.
    if (segments) {
        std::vector<EventRecord> shown;
        for (const auto& event : recording.events)
            if (auto t = display_time_in_segments(*segments, event.timestamp)) {
                shown.push_back(event);
                shown.back().timestamp = *t;
            }
        // The lane summary is given the unmapped events together with these ranges, unlike the
        // markers, which are built from events already moved to display time. Passing the shown
        // events here would apply the mapping twice.
        std::vector<BehaviorSummaryRange> ranges;
        for (const auto& s : *segments) ranges.push_back({s.source_start_us, s.source_end_us, s.display_start_us});
        auto markers = collect_event_markers(recording.descriptor, shown, kDescriptionIndexLimit);
        if (!markers) return std::unexpected(event_core_failure(markers.error()));
        out.markers = std::move(*markers);
        auto contexts = recording_running_context_segments(recording, kDescriptionIndexLimit);
        if (!contexts) return std::unexpected(event_core_failure(contexts.error()));
        out.running_contexts = std::move(*contexts);
        auto states = summarise_behavior_lanes(recording.descriptor, recording.events, recording.behavior_timeline,
                                               kDescriptionIndexLimit, ranges);
        if (!states) return std::unexpected(event_core_failure(states.error()));
        out.states = std::move(*states);
        if (!shown.empty()) {
            // The extent is half-open, so its end lies one microsecond past the last event: events
            // shown at 100 and 250 give 100 to 251. An event at UINT64_MAX keeps that value as the
            // end, since adding one would wrap to zero. The starting values of lo and hi are only
            // sound because shown is not empty.
            std::uint64_t lo = UINT64_MAX, hi = 0;
            for (const auto& e : shown) {
                lo = std::min(lo, e.timestamp);
                hi = std::max(hi, e.timestamp);
            }
            out.extent = ProtocolPlorimethTimeExtent{lo, hi == UINT64_MAX ? hi : hi + 1};
        }
    } else {
        auto markers = recording_event_markers(recording, kDescriptionIndexLimit);
        if (!markers) return std::unexpected(event_core_failure(markers.error()));
        out.markers = std::move(*markers);
        auto contexts = recording_running_context_segments(recording, kDescriptionIndexLimit);
        if (!contexts) return std::unexpected(event_core_failure(contexts.error()));
        out.running_contexts = std::move(*contexts);
        auto states = summarise_behavior_lanes_over_events(recording.descriptor, recording.events,
                                                           recording.behavior_timeline, kDescriptionIndexLimit);
        if (!states) return std::unexpected(event_core_failure(states.error()));
        out.states = std::move(*states);
        if (auto extent = event_stream_recording_time_extent(recording))
            out.extent = ProtocolPlorimethTimeExtent{extent->start, extent->end_exclusive};
    }
    auto origin = stream_artifact::readable_artifact_display_time_origin(*opened);
    if (!origin) return std::unexpected(stream_artifact_error_failure(origin.error()));
    out.display_time_origin_us = *origin;
    out.descriptor = convert_event_stream_recording_descriptor_to_protocol(recording);
    // Must follow the conversion on the line above, as it reads the view lists of the converted
    // descriptor. Either kind of view is enough.
    out.declares_views = !out.descriptor.views.empty() || !out.descriptor.scene_views.empty();
    return out;
}

// The first playable packet of a view at its display time: per segment over
// its source range, else from the display time origin on.
std::expected<std::optional<std::uint64_t>, ProtocolFailure> first_frame_display_time(
    const stream_artifact::RuntimeOpenedStreamArtifact& opened, std::string_view view_id,
    const std::optional<std::vector<DisplaySegment>>& segments, std::uint64_t origin) {
    // Without segments the search starts at the origin and has no upper bound, and the result is
    // made relative to that origin: with an origin of 1000000, a packet at 1250000 is shown at
    // 250000. The subtraction is unsigned, so it relies on the search returning nothing before its
    // start. A view with no packet gives an empty value, not a failure.
    if (!segments) {
        auto t = stream_artifact::find_first_view_packet_time(opened, view_id, origin, false, 0);
        if (!t) return std::unexpected(stream_artifact_error_failure(t.error()));
        if (!*t) return std::nullopt;
        return **t - origin;
    }
    std::optional<std::uint64_t> first;
    for (const auto& s : *segments) {
        // The source range is inclusive of its end.
        const bool bounded = s.source_end_us != UINT64_MAX;
        // The search takes an exclusive end, hence the added one. A segment ending at UINT64_MAX
        // is searched without a bound, because adding one there would wrap to zero.
        auto t = stream_artifact::find_first_view_packet_time(opened, view_id, s.source_start_us, bounded,
                                                              bounded ? s.source_end_us + 1 : 0);
        if (!t) return std::unexpected(stream_artifact_error_failure(t.error()));
        if (!*t) continue;
        // The packet keeps its offset from the segment's source start, but the offset is capped at
        // the segment's display length. For a segment shown from 500 to 800 whose source starts at
        // 2000, a packet at 2100 is shown at 600, while one at 2400 is held at 800 instead of
        // running on to 900.
        const std::uint64_t shown =
            s.display_start_us + std::min(s.display_end_us - s.display_start_us, **t - s.source_start_us);
        // The smallest display time wins over all segments, so the result does not depend on the
        // order in which the segments are listed.
        first = first ? std::min(*first, shown) : shown;
    }
    return first;
}

// The sources of one view kind together with the time extent that the artifacts holding them
// cover. The extent stays empty when no track has such a view.
template <class Source> struct ViewSources {
    std::vector<Source> sources;
    std::optional<ProtocolPlorimethTimeExtent> extent;
};

// Raster views (Source = ProtocolObservationReplayRasterView) or scene views
// of every event track, in track order, with their first frames.
template <class Source, class ReadViews>
std::expected<ViewSources<Source>, ProtocolFailure> collect_replay_view_sources(
    const ReplayRequestContext& context, const std::vector<ProtocolObservationReplayTrack>& tracks,
    const std::optional<std::vector<DisplaySegment>>& segments, ReadViews read_views) {
    ViewSources<Source> out;
    for (const auto& track : tracks) {
        if (track.stream_kind != ProtocolStreamArtifactSubstrateKind::event_stream || !track.artifact) continue;
        const std::string artifact_id = track.artifact->artifact_id.text();
        auto opened = open_replay_stream_artifact(context, artifact_lookup_request_by_id(artifact_id));
        if (!opened) return std::unexpected(std::move(opened.error()));
        auto views = read_views(*opened);
        if (!views) return std::unexpected(stream_artifact_error_failure(views.error()));
        // A track without views of this kind is left before its extent is taken, so view extents
        // come only from artifacts that really supply a view. The caller widens the event extent
        // separately.
        if (views->empty()) continue;
        auto origin = stream_artifact::readable_artifact_display_time_origin(*opened);
        if (!origin) return std::unexpected(stream_artifact_error_failure(origin.error()));
        for (auto& view : *views) {
            auto first = first_frame_display_time(*opened, view.view_id.text(), segments, *origin);
            if (!first) return std::unexpected(std::move(first.error()));
            // The fields are filled by position: artifact id, view, first frame time. The id is
            // copied because each view of the track needs it, and the view is moved only after its
            // view_id was used for the first frame lookup above.
            out.sources.push_back(Source{artifact_id, std::move(view), *first});
        }
        // The returned value is a failure, so an empty result means success. The extent itself is
        // widened in place through the last argument.
        if (auto failure = widen_by_artifact_extent(*opened, segments, *origin, out.extent))
            return std::unexpected(std::move(*failure));
    }
    return out;
}

// Tells whether at least one track is something other than an event stream that supplies views. A
// track of another kind, a track without an artifact, or an event track whose id is in neither
// source list is enough for true. With two event tracks, one having raster views and the other
// none, the answer is true; if the second has a scene view, it is false.
template <class A, class B>
bool sample_displays_applicable_for_tracks(const std::vector<ProtocolObservationReplayTrack>& tracks,
                                           const std::vector<A>& raster, const std::vector<B>& scene) {
    for (const auto& track : tracks) {
        if (track.stream_kind != ProtocolStreamArtifactSubstrateKind::event_stream || !track.artifact) return true;
        const std::string& id = track.artifact->artifact_id.text();
        const auto is_source = [&](const auto& s) { return s.event_artifact_id == id; };
        if (std::none_of(raster.begin(), raster.end(), is_source) &&
            std::none_of(scene.begin(), scene.end(), is_source))
            return true;
    }
    return false;
}

}  // namespace

ReplayAnswer<ProtocolObservationReplayDescription> handle_describe_observation_replay(
    const ReplayRequestContext& context, const ProtocolObservationReplayDescribeRequest& request) {
    auto record = resolve_observation_replay(context, request.replay.replay_id.text());
    if (!record) return std::unexpected(std::move(record.error()));
    ProtocolObservationReplayDescription answer;
    answer.summary = record->summary;
    // The problem is cleared first and set again only if it belongs to this very replay and is not
    // withheld, so whatever the resolved summary carried does not reach the answer.
    answer.summary.observation_problem.reset();
    if (!context.observation_problem_withheld &&
        context.observation_problem_replay_id == record->summary.replay_id.text())
        answer.summary.observation_problem = context.observation_problem;

    if (record->sample_artifact_id) {
        auto descriptor = read_replay_sample_descriptor(context, *record->sample_artifact_id);
        if (!descriptor) return std::unexpected(std::move(descriptor.error()));
        answer.sample_descriptor = std::move(*descriptor);
    }
    // The result has two levels: the outer one reports failure, the inner one is empty when the
    // replay has no display segments. Code below passes or tests the inner value.
    auto segments = collect_replay_display_segments(context, *record);
    if (!segments) return std::unexpected(std::move(segments.error()));

    std::optional<ReplayEventDescription> events;
    if (record->event_artifact_id) {
        auto described = describe_replay_event_stream(context, *record->event_artifact_id, *segments);
        if (!described) return std::unexpected(std::move(described.error()));
        events = std::move(*described);
    }

    std::vector<ProtocolBehaviorTimelineStateOccurrences> states;
    if (events) states = events->states;
    if (record->sample_artifact_id && answer.sample_descriptor) {
        // Sample states are added only when the descriptor maps behavior lanes. The segment-aware
        // model is tried first, and the packed frames are read only if there is none. Both ways
        // end in the same list of state occurrences, appended after the event stream's states.
        if (stream_artifact::maps_behavior_lanes(*answer.sample_descriptor)) {
            auto model = load_replay_segment_aware_model(context, *record->sample_artifact_id);
            if (!model) return std::unexpected(std::move(model.error()));
            std::vector<ProtocolBehaviorTimelineStateOccurrences> sample_states;
            if (*model) {
                sample_states = summarise_cached_sample_state_channels(**model, kOccurrenceIndexLimit);
            } else {
                auto opened = resolve_readable_stream_artifact(
                    context, artifact_lookup_request_by_id(*record->sample_artifact_id));
                if (!opened) return std::unexpected(remap_artifact_access_failure(std::move(opened.error())));
                // Through the session's sample-data cache, so that the plot
                // that follows the description decodes nothing again.
                ProtocolObservationArtifactReference reference;
                reference.artifact_id = opened->manifest.artifact_id;
                reference.uri = opened->manifest.artifact_uri.value_or("");
                const auto key = make_replay_cache_key(record->summary.replay_id.text(), reference, opened->manifest);
                auto frames = observation_replay_cache::get_or_load_replay_sample_data(*context.replay_cache, key, [&] {
                    return stream_artifact::read_sample_stream_packed_frames(*opened, frame_checks_of(context));
                });
                if (!frames) return std::unexpected(sample_admission_error_failure(frames.error()));
                // Without a known duration the end passed on is zero.
                const auto duration = sample_stream::sample_stream_duration_us(**frames);
                sample_states = summarise_sample_state_channels(**frames, duration ? duration->end_us_exclusive : 0,
                                                                kOccurrenceIndexLimit);
            }
            states.insert(states.end(), std::make_move_iterator(sample_states.begin()),
                          std::make_move_iterator(sample_states.end()));
        }
    }
    // Lanes of both streams are interleaved by group order, then group id, then lane order, then
    // lane id. The ids break ties between equal order numbers, so the order is repeatable. Lanes
    // equal in all four keep their insertion order, event stream before sample stream.
    std::stable_sort(states.begin(), states.end(), [](const auto& a, const auto& b) {
        if (a.group_order != b.group_order) return a.group_order < b.group_order;
        if (a.group_id != b.group_id) return a.group_id < b.group_id;
        if (a.order != b.order) return a.order < b.order;
        return a.lane_id < b.lane_id;
    });
    // With no states at all the index stays unset, so a reader can tell that apart from an index
    // with counts. The totals are added up before the list is moved into the index, and one
    // truncated state marks the whole index as truncated.
    if (!states.empty()) {
        ProtocolBehaviorTimelineStateOccurrenceIndex index;
        index.max_occurrences_per_state = kOccurrenceIndexLimit;
        for (const auto& s : states) {
            index.total_occurrence_count += s.total_count;
            index.truncated = index.truncated || s.truncated;
        }
        index.states = std::move(states);
        answer.state_occurrence_index = std::move(index);
    }

    // This refers into the answer, so the summary must stay in place until the last use of tracks
    // below.
    const auto& tracks = answer.summary.tracks;
    auto raster = collect_replay_view_sources<ProtocolObservationReplayRasterView>(
        context, tracks, *segments,
        [](const auto& opened) { return stream_artifact::read_event_stream_raster_views(opened); });
    if (!raster) return std::unexpected(std::move(raster.error()));
    auto scene = collect_replay_view_sources<ProtocolObservationReplaySceneView>(
        context, tracks, *segments,
        [](const auto& opened) { return stream_artifact::read_event_stream_scene_views(opened); });
    if (!scene) return std::unexpected(std::move(scene.error()));
    std::optional<ProtocolPlorimethTimeExtent> view_extent = raster->extent;
    widen_time_extent(view_extent, scene->extent);
    // When there are tracks but no views, the helper already returns true, so the first test
    // matters for an empty track list, where the helper would return false. Both source lists are
    // read here and must not be moved into the answer earlier.
    answer.sample_displays_applicable = (raster->sources.empty() && scene->sources.empty()) ||
                                        sample_displays_applicable_for_tracks(tracks, raster->sources, scene->sources);
    answer.raster_views = std::move(raster->sources);
    answer.scene_views = std::move(scene->sources);

    answer.sample_time_extent = sample_artifact_display_extent(context, *record);
    // The tracks' own extent is a fallback, used only when the sample artifact yields none.
    if (!answer.sample_time_extent) answer.sample_time_extent = sample_tracks_time_extent(tracks);
    std::optional<ProtocolPlorimethTimeExtent> event_extent;
    // An event stream that declares views leaves its event extent out, and the view extent is
    // merged instead. The tracks are consulted only if no event stream was described and there are
    // no segments, as their times are not mapped to the display axis here.
    if (events) {
        if (!events->declares_views) event_extent = events->extent;
    } else if (!*segments) {
        event_extent = event_tracks_time_extent(tracks);
    }
    widen_time_extent(answer.replay_time_extent, answer.sample_time_extent);
    widen_time_extent(answer.replay_time_extent, event_extent);
    widen_time_extent(answer.replay_time_extent, view_extent);
    // The page takes this extent as the whole recording: every track that
    // holds data must lie inside it, also where no generation says how far
    // it reaches.  Display segments bound the axis by themselves.
    if (!*segments) widen_time_extent(answer.replay_time_extent, uncovered_track_data_extent(context, tracks));

    // A replay with its own clock starts at zero, whatever origin the event stream reports. With
    // neither a clock nor an event stream the field keeps its default.
    if (record->replay_clock)
        answer.display_time_origin_us = 0;
    else if (events)
        answer.display_time_origin_us = events->display_time_origin_us;
    // The parts are moved out last, after the extent, the view flag and the origin have been read
    // from events.
    if (events) {
        answer.event_descriptor = std::move(events->descriptor);
        answer.event_marker_index = std::move(events->markers);
        answer.running_context_occurrence_index = std::move(events->running_contexts);
    }
    return answer;
}

}  // namespace observation_replay
