#pragma once
// The runtime form of a sample-stream descriptor: validated once, then used
// by every frame decode, time conversion and projection without re-checking.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "observation-core/sample_stream/error.h"
#include "observation-core/sample_stream/sample.h"
#include "observation-core/sample_stream/wide_arithmetic.h"
#include "protocol/sample_stream/descriptor.h"

namespace sample_stream {

enum class SampleChannelKind : std::uint8_t { Continuous, State };

struct SampleBehaviorTimelineLane {
    std::string lane_id;
    std::string name;
    std::int64_t value = 0;
    std::int32_t order = 0;
    std::optional<std::string> legend_key;
    std::optional<std::int32_t> display_lane;
    std::optional<std::string> color_hint;
    std::vector<ProtocolBehaviorTimelineLaneDetail> details;
    friend bool operator==(const SampleBehaviorTimelineLane&, const SampleBehaviorTimelineLane&) = default;
};

struct SampleBehaviorTimelineMapping {
    std::string group_id;
    std::string group_name;
    std::int32_t group_order = 0;
    std::vector<SampleBehaviorTimelineLane> lanes;
    friend bool operator==(const SampleBehaviorTimelineMapping&, const SampleBehaviorTimelineMapping&) = default;
};

struct SampleChannelDescriptor {
    std::string id;
    std::string name;
    std::string unit;
    std::optional<ProtocolSampleStreamDisplayRange> display_range;
    std::optional<std::string> color_hint;  // only "#" and six hex digits survive conversion
    std::vector<ProtocolSampleStreamZone> zones;
    SampleChannelKind kind = SampleChannelKind::Continuous;
    std::vector<ProtocolSampleStreamStateValueDescriptor> state_values;
    std::optional<SampleBehaviorTimelineMapping> behavior_timeline;
    bool sample_waveform = true;
    SampleType sample_type = SampleType::I16;
    std::int64_t scale_num = 1;
    std::int64_t scale_den = 1;
    friend bool operator==(const SampleChannelDescriptor&, const SampleChannelDescriptor&) = default;
};

struct SampleStreamDescriptor {
    std::optional<std::uint64_t> expected_duration_ms;
    std::vector<ProtocolSampleStreamView> views;
    std::string format_id;
    std::string series_start_time;
    std::vector<SampleChannelDescriptor> channels;
    std::optional<std::string> series_id;
    std::uint64_t rate_numerator = 0;
    std::uint64_t rate_denominator = 0;
    std::uint16_t format_version = 0;
    friend bool operator==(const SampleStreamDescriptor&, const SampleStreamDescriptor&) = default;
};

inline RateScale rate_of(const SampleStreamDescriptor& d) { return {d.rate_numerator, d.rate_denominator}; }

// 2 + the widths of the channels; OffsetOverflow when the sum leaves 64 bits.
Result<std::uint64_t> frame_size_of_channels(const std::vector<SampleChannelDescriptor>& channels);

std::vector<SampleChannelDescriptor> convert_sample_channel_descriptor_list(
    const std::vector<ProtocolSampleStreamChannelDescriptor>& channels);
std::vector<ProtocolSampleStreamChannelDescriptor> project_sample_channel_descriptor_list(
    const std::vector<SampleChannelDescriptor>& channels);
SampleBehaviorTimelineMapping convert_behavior_timeline_channel_mapping(
    const ProtocolBehaviorTimelineChannelMapping& mapping);
std::set<std::int64_t> collect_state_value_set(const SampleChannelDescriptor& channel);

// Converts without validating (callers validate separately); fails only on
// the format, the frame size overflow and a version-2 frame size mismatch.
Result<SampleStreamDescriptor> convert_sample_stream_descriptor_from_protocol(
    const ProtocolSampleStreamDescriptor& descriptor);
// Reads a descriptor document and converts it; a reading failure becomes
// DescriptorCodec with the reader's message and position.
Result<SampleStreamDescriptor> parse_sample_stream_descriptor_text(std::string_view bytes);

Result<void> validate_sample_stream_descriptor(const SampleStreamDescriptor& descriptor);
// Validates, then builds the protocol record with the computed frame size.
Result<ProtocolSampleStreamDescriptor> project_sample_stream_descriptor(const SampleStreamDescriptor& descriptor);

// Legends shared across lanes must agree on name and colour everywhere.
struct SharedLegendRegistry {
    struct Entry {
        std::string name;
        std::string color_hint;
    };
    std::map<std::string, Entry, std::less<>> entries;
};
std::optional<std::string> register_shared_legend(SharedLegendRegistry& registry,
                                                  const std::optional<std::string>& legend_key, std::string_view name,
                                                  const std::optional<std::string>& color_hint);

}  // namespace sample_stream
