/*
 * Binds the keys of behavior-timeline output to struct members, for two kinds of result. The
 * projection describes a visible window with groups, lanes holding occupancy buckets, and an
 * optional running context. The occurrence indexes instead list individual occurrences per context
 * or per state, with totals and truncation flags. Several fields recur with different omit rules,
 * so check each record before copying an entry from another.
 */
#include "protocol/sample_stream/timeline_projection.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolBehaviorTimelineGroup, required("group_id", &T::group_id), required("name", &T::name),
                 required("order", &T::order), required("stacking", &T::stacking));

// occupancy is taken from its own member and not computed from the two sample counts while
// writing. It carries omit_absent, but coverage passes no omit rule, the reverse of leaving both
// to the same treatment.
PLORIMETH_RECORD(ProtocolBehaviorTimelineOccupancyBucket, required("x_bucket_index", &T::x_bucket_index),
                 required("t_start_us", &T::t_start_us), required("t_end_us", &T::t_end_us),
                 required("active_sample_count", &T::active_sample_count),
                 required("total_sample_count", &T::total_sample_count),
                 optional("occupancy", &T::occupancy, WriteRule::omit_absent), optional("coverage", &T::coverage),
                 required("quality_flags", &T::quality_flags));

// The source fields are independently optional because a lane can come from a channel value or
// from an event kind; source_kind is required and tells a reader which to expect.
PLORIMETH_RECORD(ProtocolBehaviorTimelineLane, optional("legend_key", &T::legend_key, WriteRule::omit_absent),
                 required("lane_id", &T::lane_id), required("group_id", &T::group_id), required("name", &T::name),
                 required("order", &T::order), required("category", &T::category),
                 required("source_kind", &T::source_kind),
                 optional("color_hint", &T::color_hint, WriteRule::omit_absent),
                 optional("display_lane", &T::display_lane, WriteRule::omit_absent),
                 optional("source_channel_id", &T::source_channel_id, WriteRule::omit_absent),
                 optional("source_value", &T::source_value, WriteRule::omit_absent),
                 optional("source_event_kind_id", &T::source_event_kind_id, WriteRule::omit_absent),
                 optional("source_key", &T::source_key, WriteRule::omit_absent),
                 defaulted("details", &T::details, WriteRule::omit_empty), required("buckets", &T::buckets));

// Describes a context once. Its times are in the interval record below, joined to it through
// context_id.
PLORIMETH_RECORD(ProtocolBehaviorTimelineRunningContext, required("context_id", &T::context_id),
                 required("name", &T::name), required("display_lane", &T::display_lane),
                 optional("color_hint", &T::color_hint, WriteRule::omit_absent),
                 defaulted("details", &T::details, WriteRule::omit_empty));

// nesting_depth is required even at 0. quality_flags is omitted when empty, unlike in the
// occupancy bucket, where the key is required.
PLORIMETH_RECORD(ProtocolBehaviorTimelineRunningContextInterval, required("context_id", &T::context_id),
                 required("t_start_us", &T::t_start_us), required("t_end_us", &T::t_end_us),
                 required("nesting_depth", &T::nesting_depth),
                 defaulted("quality_flags", &T::quality_flags, WriteRule::omit_empty));

// Both lists are required, so an empty running context still has two lists; leaving the whole
// object out is up to the projection.
PLORIMETH_RECORD(ProtocolBehaviorTimelineRunningContextProjection, required("contexts", &T::contexts),
                 required("intervals", &T::intervals));

// session_id uses omit_absent here, while the plot-view projections pass no omit rule for theirs.
// Readers that handle both must cope with the difference.
PLORIMETH_RECORD(ProtocolBehaviorTimelineProjection, optional("session_id", &T::session_id, WriteRule::omit_absent),
                 required("visible_start_us", &T::visible_start_us), required("visible_end_us", &T::visible_end_us),
                 required("drawable_device_pixel_width", &T::drawable_device_pixel_width),
                 required("bucket_count", &T::bucket_count),
                 optional("tile_grid", &T::tile_grid, WriteRule::omit_absent), required("groups", &T::groups),
                 required("lanes", &T::lanes), optional("running_context", &T::running_context, WriteRule::omit_absent),
                 required("display_pressure", &T::display_pressure));

// Has no context_id, because the record below already groups its occurrences under one context.
PLORIMETH_RECORD(ProtocolBehaviorTimelineOccurrenceInterval, required("t_start_us", &T::t_start_us),
                 required("t_end_us", &T::t_end_us), required("nesting_depth", &T::nesting_depth),
                 defaulted("quality_flags", &T::quality_flags, WriteRule::omit_empty));

// truncated and total_count apply to this one context; the enclosing index has its own pair.
PLORIMETH_RECORD(ProtocolBehaviorTimelineRunningContextOccurrences, required("context", &T::context),
                 required("occurrences", &T::occurrences), required("total_count", &T::total_count),
                 required("truncated", &T::truncated));

// The limit applied per context is written too, so a reader can tell how long a list could have
// become.
PLORIMETH_RECORD(ProtocolBehaviorTimelineRunningContextOccurrenceIndex, required("contexts", &T::contexts),
                 required("max_occurrences_per_context", &T::max_occurrences_per_context),
                 required("total_occurrence_count", &T::total_occurrence_count), required("truncated", &T::truncated));

// Unlike a lane, this record requires details even when empty and gives color_hint no omit rule.
// It also repeats the group's name and order, so a state can be placed without a separate group
// list. The two durations are omitted separately, so one may appear without the other.
PLORIMETH_RECORD(ProtocolBehaviorTimelineStateOccurrences,
                 optional("active_duration_us", &T::active_duration_us, WriteRule::omit_absent),
                 optional("observed_duration_us", &T::observed_duration_us, WriteRule::omit_absent),
                 optional("legend_key", &T::legend_key, WriteRule::omit_absent), required("lane_id", &T::lane_id),
                 required("group_id", &T::group_id), required("group_name", &T::group_name),
                 required("group_order", &T::group_order), required("order", &T::order), required("name", &T::name),
                 optional("color_hint", &T::color_hint), required("details", &T::details),
                 required("timestamps_us", &T::timestamps_us), required("total_count", &T::total_count),
                 required("truncated", &T::truncated));

// Mirrors the running-context index, but its limit is counted per state, under a different key.
PLORIMETH_RECORD(ProtocolBehaviorTimelineStateOccurrenceIndex, required("states", &T::states),
                 required("max_occurrences_per_state", &T::max_occurrences_per_state),
                 required("total_occurrence_count", &T::total_occurrence_count), required("truncated", &T::truncated));
