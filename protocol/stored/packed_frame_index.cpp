#include "protocol/stored/packed_frame_index.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<RuntimeSampleStreamPackedFrameChunk> {
    using T = RuntimeSampleStreamPackedFrameChunk;
    static constexpr std::string_view type_name = "RuntimeSampleStreamPackedFrameChunk";
    static constexpr auto fields = codec::fields(
        codec::required("body_file", &T::body_file),
        codec::required("first_sample_index", &T::first_sample_index),
        codec::required("frame_count", &T::frame_count), codec::required("body_len", &T::body_len),
        codec::required("codec", &T::codec));
};

template <> struct codec::RecordSpec<RuntimeSampleStreamRecordingEventIndexEntry> {
    using T = RuntimeSampleStreamRecordingEventIndexEntry;
    static constexpr std::string_view type_name = "RuntimeSampleStreamRecordingEventIndexEntry";
    static constexpr auto fields = codec::fields(
        codec::required("event_id", &T::event_id),
        codec::required("event_time_us", &T::event_time_us),
        codec::required("event_kind_id", &T::event_kind_id),
        codec::required("event_source_id", &T::event_source_id),
        codec::optional("reason_code", &T::reason_code));
};

template <> struct codec::RecordSpec<RuntimeSampleStreamLaneRangeRefIndexEntry> {
    using T = RuntimeSampleStreamLaneRangeRefIndexEntry;
    static constexpr std::string_view type_name = "RuntimeSampleStreamLaneRangeRefIndexEntry";
    static constexpr auto fields = codec::fields(
        codec::required("sample_lane_id", &T::sample_lane_id),
        codec::required("first_frame", &T::first_frame),
        codec::required("frame_count", &T::frame_count));
};

template <> struct codec::RecordSpec<RuntimeSampleStreamRecordingSegmentIndexEntry> {
    using T = RuntimeSampleStreamRecordingSegmentIndexEntry;
    static constexpr std::string_view type_name = "RuntimeSampleStreamRecordingSegmentIndexEntry";
    static constexpr auto fields = codec::fields(
        codec::required("segment_id", &T::segment_id),
        codec::required("lane_range_refs", &T::lane_range_refs),
        codec::required("absolute_start_time_us", &T::absolute_start_time_us),
        codec::optional("absolute_end_time_us", &T::absolute_end_time_us),
        // Declared with a default: an array ending here moves on to the next slot.
        codec::defaulted("source_time_us", &T::source_time_us),
        codec::optional("start_event_id", &T::start_event_id),
        codec::optional("end_event_id", &T::end_event_id),
        codec::optional("cause_event_id", &T::cause_event_id),
        codec::optional("window_samples", &T::window_samples),
        codec::optional("trigger_position_percent", &T::trigger_position_percent),
        codec::required("capture_policy_id", &T::capture_policy_id),
        codec::required("close_reason_id", &T::close_reason_id),
        codec::required("incomplete_pre", &T::incomplete_pre),
        codec::required("incomplete_post", &T::incomplete_post));
};

template <> struct codec::RecordSpec<RuntimeSampleStreamPackedFrameIndex> {
    using T = RuntimeSampleStreamPackedFrameIndex;
    static constexpr std::string_view type_name = "RuntimeSampleStreamPackedFrameIndex";
    static constexpr auto fields = codec::fields(
        codec::required("format_id", &T::format_id),
        codec::required("format_version", &T::format_version),
        codec::required("sample_lane_id", &T::sample_lane_id),
        codec::required("frame_size_bytes", &T::frame_size_bytes),
        codec::required("frame_count", &T::frame_count),
        codec::required("chunk_max_bytes", &T::chunk_max_bytes),
        codec::required("chunks", &T::chunks),
        codec::required("recording_events", &T::recording_events),
        codec::required("segments", &T::segments));
};

template struct codec::Codec<RuntimeSampleStreamPackedFrameChunk>;
template struct codec::Codec<RuntimeSampleStreamRecordingEventIndexEntry>;
template struct codec::Codec<RuntimeSampleStreamLaneRangeRefIndexEntry>;
template struct codec::Codec<RuntimeSampleStreamRecordingSegmentIndexEntry>;
template struct codec::Codec<RuntimeSampleStreamPackedFrameIndex>;
