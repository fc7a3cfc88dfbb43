/*
 * Models a behavior timeline as plain value types that the codec can handle.
 * ProtocolBehaviorTimelineProjection is the root: it owns the visible time range, a flat list of
 * groups, a flat list of lanes that own their buckets, and optionally the running contexts. Lanes
 * carry a group_id and intervals a context_id instead of pointers, so these links are plain
 * strings that the types do not verify. Two separate index types hold occurrences, one as
 * intervals per context and one as timestamps per state. Equality is memberwise throughout, so the
 * order of vector elements counts.
 */
#pragma once
// Behavior-timeline projections: lanes of discrete states under group
// headings with one occupancy bucket per pixel column, running contexts, and
// the occurrence indexes used for navigation.  Written only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/timeline_mapping.h"

PLORIMETH_ENUM(ProtocolBehaviorTimelineLaneSourceKind, sampled_state, event_transition, event_begin_end);
PLORIMETH_ENUM(ProtocolBehaviorTimelineLaneCategory, categorical);

// Holds no lanes itself. A lane names its group through its own group_id, so an id changed here
// has to change in those lanes as well.
struct ProtocolBehaviorTimelineGroup {
    std::string group_id;
    std::string name;
    std::int32_t order = 0;
    ProtocolBehaviorTimelineGroupStacking stacking = ProtocolBehaviorTimelineGroupStacking::lane_rows;
    friend bool operator==(const ProtocolBehaviorTimelineGroup&, const ProtocolBehaviorTimelineGroup&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineGroup);
};

// The time range and the counts are independent plain fields: the type does not enforce t_start_us
// <= t_end_us or active_sample_count <= total_sample_count, so the code that fills a bucket has to
// keep them consistent.
struct ProtocolBehaviorTimelineOccupancyBucket {
    std::uint32_t x_bucket_index = 0;
    std::uint64_t t_start_us = 0;
    std::uint64_t t_end_us = 0;
    std::uint32_t active_sample_count = 0;
    std::uint32_t total_sample_count = 0;
    // Starts absent rather than 0.0, and equality keeps the two apart. A NaN stored here would
    // make the bucket unequal even to itself.
    std::optional<double> occupancy;
    std::optional<ProtocolPlorimethBucketCoverage> coverage;
    std::vector<std::string> quality_flags;
    friend bool operator==(const ProtocolBehaviorTimelineOccupancyBucket&,
                           const ProtocolBehaviorTimelineOccupancyBucket&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineOccupancyBucket);
};

struct ProtocolBehaviorTimelineLane {
    std::optional<std::string> legend_key;
    std::string lane_id;
    std::string group_id;
    std::string name;
    std::int32_t order = 0;
    ProtocolBehaviorTimelineLaneCategory category = ProtocolBehaviorTimelineLaneCategory::categorical;
    ProtocolBehaviorTimelineLaneSourceKind source_kind = ProtocolBehaviorTimelineLaneSourceKind::sampled_state;
    std::optional<std::string> color_hint;
    std::optional<std::int32_t> display_lane;
    // These four source fields are separate optionals that the type does not tie to source_kind.
    // Changing source_kind leaves them as they were, so set them together.
    std::optional<std::string> source_channel_id;
    std::optional<std::int64_t> source_value;
    std::optional<std::string> source_event_kind_id;
    std::optional<std::int64_t> source_key;
    std::vector<ProtocolBehaviorTimelineLaneDetail> details;
    // Owned by the lane and compared element by element, so the same buckets in another order make
    // two lanes unequal.
    std::vector<ProtocolBehaviorTimelineOccupancyBucket> buckets;
    friend bool operator==(const ProtocolBehaviorTimelineLane&, const ProtocolBehaviorTimelineLane&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineLane);
};

// Describes a context without saying when it ran; the time spans sit in separate interval records
// that repeat its context_id.
struct ProtocolBehaviorTimelineRunningContext {
    std::string context_id;
    std::string name;
    std::int32_t display_lane = 0;
    std::optional<std::string> color_hint;
    std::vector<ProtocolBehaviorTimelineLaneDetail> details;
    friend bool operator==(const ProtocolBehaviorTimelineRunningContext&,
                           const ProtocolBehaviorTimelineRunningContext&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineRunningContext);
};

// One span of one context. Several intervals may share a context_id, which is why the span is not
// part of the context record.
struct ProtocolBehaviorTimelineRunningContextInterval {
    std::string context_id;
    std::uint64_t t_start_us = 0;
    std::uint64_t t_end_us = 0;
    std::uint32_t nesting_depth = 0;
    std::vector<std::string> quality_flags;
    friend bool operator==(const ProtocolBehaviorTimelineRunningContextInterval&,
                           const ProtocolBehaviorTimelineRunningContextInterval&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineRunningContextInterval);
};

// The two vectors are not parallel arrays: intervals[i] belongs to the context whose context_id it
// repeats, not to contexts[i]. Two contexts with five intervals is a normal shape.
struct ProtocolBehaviorTimelineRunningContextProjection {
    std::vector<ProtocolBehaviorTimelineRunningContext> contexts;
    std::vector<ProtocolBehaviorTimelineRunningContextInterval> intervals;
    friend bool operator==(const ProtocolBehaviorTimelineRunningContextProjection&,
                           const ProtocolBehaviorTimelineRunningContextProjection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineRunningContextProjection);
};

struct ProtocolBehaviorTimelineProjection {
    std::optional<std::string> session_id;
    std::uint64_t visible_start_us = 0;
    std::uint64_t visible_end_us = 0;
    std::uint32_t drawable_device_pixel_width = 0;
    // Stored apart from the lanes' bucket vectors and not derived from them, so whoever builds the
    // projection must keep the numbers in step.
    std::uint32_t bucket_count = 0;
    std::optional<ProtocolPlorimethTileGrid> tile_grid;
    std::vector<ProtocolBehaviorTimelineGroup> groups;
    std::vector<ProtocolBehaviorTimelineLane> lanes;
    // Absent and present with two empty lists are different values, and equality tells them apart.
    std::optional<ProtocolBehaviorTimelineRunningContextProjection> running_context;
    std::vector<std::string> display_pressure;
    friend bool operator==(const ProtocolBehaviorTimelineProjection&,
                           const ProtocolBehaviorTimelineProjection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineProjection);
};

// Has the fields of a running context interval except context_id, which is not needed because the
// interval is nested inside the record that holds its context.
struct ProtocolBehaviorTimelineOccurrenceInterval {
    std::uint64_t t_start_us = 0;
    std::uint64_t t_end_us = 0;
    std::uint32_t nesting_depth = 0;
    std::vector<std::string> quality_flags;
    friend bool operator==(const ProtocolBehaviorTimelineOccurrenceInterval&,
                           const ProtocolBehaviorTimelineOccurrenceInterval&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineOccurrenceInterval);
};

// Embeds a whole copy of the context, so an entry can be read without the projection's contexts
// list.
struct ProtocolBehaviorTimelineRunningContextOccurrences {
    ProtocolBehaviorTimelineRunningContext context;
    std::vector<ProtocolBehaviorTimelineOccurrenceInterval> occurrences;
    // Independent of occurrences.size(), so a list shortened to 100 entries can still report a
    // total of 250. The truncated flag is likewise set by the producer, not computed here.
    std::uint64_t total_count = 0;
    bool truncated = false;
    friend bool operator==(const ProtocolBehaviorTimelineRunningContextOccurrences&,
                           const ProtocolBehaviorTimelineRunningContextOccurrences&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineRunningContextOccurrences);
};

struct ProtocolBehaviorTimelineRunningContextOccurrenceIndex {
    std::vector<ProtocolBehaviorTimelineRunningContextOccurrences> contexts;
    std::uint64_t max_occurrences_per_context = 0;
    std::uint64_t total_occurrence_count = 0;
    bool truncated = false;
    friend bool operator==(const ProtocolBehaviorTimelineRunningContextOccurrenceIndex&,
                           const ProtocolBehaviorTimelineRunningContextOccurrenceIndex&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineRunningContextOccurrenceIndex);
};

// Repeats the lane's identity along with the group's name and order, so an entry can be shown and
// sorted without looking up the projection's groups or lanes.
struct ProtocolBehaviorTimelineStateOccurrences {
    // Both durations start absent, which lets a record tell an unset duration from a duration of
    // 0.
    std::optional<std::uint64_t> active_duration_us;
    std::optional<std::uint64_t> observed_duration_us;
    std::optional<std::string> legend_key;
    std::string lane_id;
    std::string group_id;
    std::string group_name;
    std::int32_t group_order = 0;
    std::int32_t order = 0;
    std::string name;
    std::optional<std::string> color_hint;
    std::vector<ProtocolBehaviorTimelineLaneDetail> details;
    // Single points in time, unlike the start and end pairs kept for contexts, so a state's length
    // cannot be read from this list.
    std::vector<std::uint64_t> timestamps_us;
    std::uint64_t total_count = 0;
    bool truncated = false;
    friend bool operator==(const ProtocolBehaviorTimelineStateOccurrences&,
                           const ProtocolBehaviorTimelineStateOccurrences&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineStateOccurrences);
};

// Counterpart of the running context index. Its limit, total and truncated flag describe the index
// as a whole, beside the total and flag that each state carries.
struct ProtocolBehaviorTimelineStateOccurrenceIndex {
    std::vector<ProtocolBehaviorTimelineStateOccurrences> states;
    std::uint64_t max_occurrences_per_state = 0;
    std::uint64_t total_occurrence_count = 0;
    bool truncated = false;
    friend bool operator==(const ProtocolBehaviorTimelineStateOccurrenceIndex&,
                           const ProtocolBehaviorTimelineStateOccurrenceIndex&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolBehaviorTimelineStateOccurrenceIndex);
};
