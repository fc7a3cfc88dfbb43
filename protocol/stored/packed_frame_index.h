/*
 * Holds the frame index as plain owned values that can be copied and compared without the source
 * text. Segments refer to events and lanes by text id rather than by pointer, so reordering or
 * copying the lists breaks no link, but an id has to be looked up before use. Numbers start at
 * zero and flags at false, which makes a default-built record well defined but not a meaningful
 * index.
 */
#pragma once
// "frames/packed-index.json" of a sample-stream artifact: how the frames are
// packed into body files, the recording events and the recording segments.
// Read only; the artifact store checks the values after reading.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"

// Each chunk carries its own first index and count, so a chunk can be located without adding up
// the counts of those before it. Nothing in the type makes neighbouring chunks contiguous.
struct RuntimeSampleStreamPackedFrameChunk {
    std::string body_file;
    std::uint64_t first_sample_index = 0;
    std::uint64_t frame_count = 0;
    std::uint64_t body_len = 0;
    std::string codec;
    friend bool operator==(const RuntimeSampleStreamPackedFrameChunk&,
                           const RuntimeSampleStreamPackedFrameChunk&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeSampleStreamPackedFrameChunk);
};

struct RuntimeSampleStreamRecordingEventIndexEntry {
    std::string event_id;
    std::uint64_t event_time_us = 0;
    std::string event_kind_id;
    std::string event_source_id;
    std::optional<std::string> reason_code;
    friend bool operator==(const RuntimeSampleStreamRecordingEventIndexEntry&,
                           const RuntimeSampleStreamRecordingEventIndexEntry&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeSampleStreamRecordingEventIndexEntry);
};

// A run of consecutive frames of one sample lane.
struct RuntimeSampleStreamLaneRangeRefIndexEntry {
    // Names the lane that the run belongs to. With first_frame 100 and frame_count 50 the run
    // covers frames 100 to 149; a count of 0 covers none.
    std::string sample_lane_id;
    std::uint64_t first_frame = 0;
    std::uint64_t frame_count = 0;
    friend bool operator==(const RuntimeSampleStreamLaneRangeRefIndexEntry&,
                           const RuntimeSampleStreamLaneRangeRefIndexEntry&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeSampleStreamLaneRangeRefIndexEntry);
};

struct RuntimeSampleStreamRecordingSegmentIndexEntry {
    std::string segment_id;
    std::vector<RuntimeSampleStreamLaneRangeRefIndexEntry> lane_range_refs;
    std::uint64_t absolute_start_time_us = 0;
    // Empty when no end time was stored. Test for presence before computing a duration, since a
    // plain 0 would put the end before the start.
    std::optional<std::uint64_t> absolute_end_time_us;
    std::optional<std::uint64_t> source_time_us;
    std::optional<std::string> start_event_id;
    std::optional<std::string> end_event_id;
    std::optional<std::string> cause_event_id;
    std::optional<std::uint64_t> window_samples;
    // The type admits 0 to 255, so a stored 120 fits it, and fitting the type says nothing about
    // being a valid percentage.
    std::optional<std::uint8_t> trigger_position_percent;
    std::string capture_policy_id;
    std::string close_reason_id;
    bool incomplete_pre = false;
    bool incomplete_post = false;
    friend bool operator==(const RuntimeSampleStreamRecordingSegmentIndexEntry&,
                           const RuntimeSampleStreamRecordingSegmentIndexEntry&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeSampleStreamRecordingSegmentIndexEntry);
};

struct RuntimeSampleStreamPackedFrameIndex {
    std::string format_id;
    std::uint16_t format_version = 0;
    std::string sample_lane_id;
    std::uint64_t frame_size_bytes = 0;
    // This total stands beside the per-chunk counts and is not derived from them, so the record
    // can hold a total that differs from their sum.
    std::uint64_t frame_count = 0;
    std::uint64_t chunk_max_bytes = 0;
    std::vector<RuntimeSampleStreamPackedFrameChunk> chunks;
    std::vector<RuntimeSampleStreamRecordingEventIndexEntry> recording_events;
    std::vector<RuntimeSampleStreamRecordingSegmentIndexEntry> segments;
    friend bool operator==(const RuntimeSampleStreamPackedFrameIndex&,
                           const RuntimeSampleStreamPackedFrameIndex&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeSampleStreamPackedFrameIndex);
};
