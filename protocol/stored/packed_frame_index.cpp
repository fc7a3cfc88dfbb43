/*
 * Ties the packed frame index and its nested records to their stored keys. The index holds three
 * lists: chunks, recording events and segments, and a segment holds its own list of lane ranges.
 * The declarations describe shape alone: no member here has a text rule or a cross-check attached,
 * so agreement between counts, ids and ranges is left to the code that reads the result.
 */
#include "protocol/stored/packed_frame_index.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(RuntimeSampleStreamPackedFrameChunk, required("body_file", &T::body_file),
                 required("first_sample_index", &T::first_sample_index), required("frame_count", &T::frame_count),
                 required("body_len", &T::body_len), required("codec", &T::codec));

// reason_code stands last and is optional, so an event without a reason is still a complete entry.
PLORIMETH_RECORD(RuntimeSampleStreamRecordingEventIndexEntry, required("event_id", &T::event_id),
                 required("event_time_us", &T::event_time_us), required("event_kind_id", &T::event_kind_id),
                 required("event_source_id", &T::event_source_id), optional("reason_code", &T::reason_code));

PLORIMETH_RECORD(RuntimeSampleStreamLaneRangeRefIndexEntry, required("sample_lane_id", &T::sample_lane_id),
                 required("first_frame", &T::first_frame), required("frame_count", &T::frame_count));

// End time, event ids, window size and trigger position may be missing, but the capture policy,
// the close reason and both incomplete flags may not. Keep the member order when editing, because
// in the array form a moved member changes the meaning of every slot between its old and new
// place.
PLORIMETH_RECORD(RuntimeSampleStreamRecordingSegmentIndexEntry, required("segment_id", &T::segment_id),
                 required("lane_range_refs", &T::lane_range_refs),
                 required("absolute_start_time_us", &T::absolute_start_time_us),
                 optional("absolute_end_time_us", &T::absolute_end_time_us),
                 // Declared with a default: an array ending here moves on to the next slot.
                 defaulted("source_time_us", &T::source_time_us), optional("start_event_id", &T::start_event_id),
                 optional("end_event_id", &T::end_event_id), optional("cause_event_id", &T::cause_event_id),
                 optional("window_samples", &T::window_samples),
                 optional("trigger_position_percent", &T::trigger_position_percent),
                 required("capture_policy_id", &T::capture_policy_id), required("close_reason_id", &T::close_reason_id),
                 required("incomplete_pre", &T::incomplete_pre), required("incomplete_post", &T::incomplete_post));

// All nine members are required, so an index without events or segments still has to carry those
// keys, with empty lists.
PLORIMETH_RECORD(RuntimeSampleStreamPackedFrameIndex, required("format_id", &T::format_id),
                 required("format_version", &T::format_version), required("sample_lane_id", &T::sample_lane_id),
                 required("frame_size_bytes", &T::frame_size_bytes), required("frame_count", &T::frame_count),
                 required("chunk_max_bytes", &T::chunk_max_bytes), required("chunks", &T::chunks),
                 required("recording_events", &T::recording_events), required("segments", &T::segments));
