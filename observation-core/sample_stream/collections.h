#pragma once
// One-pass list builders of the stream core: picking channels by id, reading
// a frame's values, clipping intervals to a window, and the scene document's
// numeric elements.  All keep their input order and stop at the first failure.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/error.h"
#include "observation-core/sample_stream/sample.h"
#include "protocol/sample_stream/timeline_projection.h"
#include "protocol/event_stream/event_stream_descriptor.h"

namespace sample_stream {

// One channel's raw value in a frame.
struct SampleChannelReading {
    enum class Kind : std::uint8_t { Integer, FiniteFloat, NonFiniteFloat };
    std::string channel_id;
    Kind kind = Kind::Integer;
    std::int64_t integer = 0;  // Integer
    double number = 0;         // FiniteFloat, NonFiniteFloat (bits kept)
    friend bool operator==(const SampleChannelReading& a, const SampleChannelReading& b);
};

// Positions of the requested ids in descriptor order (first match); the first
// unknown id fails with UnknownViewChannel.  The ids may be any texts that
// read as a std::string, identifiers of a request included.
template <class Ids>
Result<std::vector<std::size_t>> select_sample_channels(const std::vector<SampleChannelDescriptor>& channels,
                                                        const Ids& requested) {
    std::vector<std::size_t> positions;
    positions.reserve(std::size(requested));
    for (const auto& requested_id : requested) {
        const std::string& id = requested_id;
        std::size_t p = 0;
        while (p < channels.size() && channels[p].id != id) ++p;
        if (p == channels.size()) return fail(SampleStreamError::UnknownViewChannel{id});
        positions.push_back(p);
    }
    return positions;
}
Result<std::vector<std::size_t>> select_sample_channels(const std::vector<SampleChannelDescriptor>& channels,
                                                        std::span<const std::string> requested);

// The readings of the given positions.  A position beyond the channels or the
// frame's samples fails with ChannelIndexOutOfRange instead of reading past them.
Result<std::vector<SampleChannelReading>> read_sample_channel_values(
    const SampleFrame& frame, const std::vector<SampleChannelDescriptor>& channels,
    std::span<const std::size_t> positions);

struct ClippedInterval {
    std::string id;
    std::vector<std::string> quality_flags;
    std::uint64_t start_us = 0;
    std::uint64_t end_us = 0;
    std::uint32_t depth = 0;
    friend bool operator==(const ClippedInterval&, const ClippedInterval&) = default;
};
// Clips each interval to [window_start, window_end) and drops those left empty.
void clip_intervals_to_window(std::vector<ClippedInterval>& intervals, std::uint64_t window_start,
                              std::uint64_t window_end);

bool list_contains_string(std::span<const std::string> list, std::string_view text);

// Keeps the projections that have a lane or a running context.
void keep_projections_with_content(std::vector<ProtocolBehaviorTimelineProjection>& projections);

// The groups of one projection by id; a later group with the same id wins.
std::map<std::string, ProtocolBehaviorTimelineGroup, std::less<>> index_groups_by_id(
    const ProtocolBehaviorTimelineProjection& projection);

struct KeyedEntry {
    std::string key;
    std::string id;
    std::string value;
};
// Inserts id -> value for every entry of `key` whose id the index knows; a
// later entry with the same id wins.
template <class IndexValue>
void copy_known_entries_for_key(std::span<const KeyedEntry> entries, std::string_view key,
                                const std::map<std::string, IndexValue, std::less<>>& index,
                                std::map<std::string, std::string, std::less<>>& result) {
    for (const auto& e : entries) {
        if (e.key == key && index.contains(e.id)) result.insert_or_assign(e.id, e.value);
    }
}

// The ids of the given flag indexes; the first index without a flag fails.
std::expected<std::vector<std::string>, EventStreamError> resolve_event_flag_ids(
    std::span<const std::uint64_t> indexes, std::span<const ProtocolEventStreamEventFlagDescriptor> flags);

// The elements of a numeric array of a scene document: "f64", "f32", "i16"
// little-endian, any other dtype one unsigned byte; value = raw x scale, then
// + offset.  A value that is not finite fails with the scene document message
// "timed_scene: numeric value overflow/nonfinite".
struct SceneNumericError {
    std::string message;
};
std::expected<std::vector<double>, SceneNumericError> decode_numeric_elements(std::span<const std::uint8_t> bytes,
                                                                              std::string_view dtype, double scale,
                                                                              double offset);

}  // namespace sample_stream
