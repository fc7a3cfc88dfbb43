#pragma once
// The lists a tile sidecar is built from: the channels it covers and the
// per-channel bucket lists of one tile.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/display_bucket.h"

// The display members of a channel whose sample waveform is drawn.
struct SampleWaveformChannelSummary {
    std::string id;
    std::string name;
    std::string unit;
    std::optional<ProtocolSampleStreamDisplayRange> display_range;
    std::optional<std::string> color_hint;
    std::vector<ProtocolSampleStreamZone> zones;
    sample_stream::SampleChannelKind kind = sample_stream::SampleChannelKind::Continuous;
    std::vector<ProtocolSampleStreamStateValueDescriptor> state_values;
    friend bool operator==(const SampleWaveformChannelSummary&, const SampleWaveformChannelSummary&) = default;
};

// One summary per channel that draws its waveform, in channel order.
std::vector<SampleWaveformChannelSummary> select_waveform_channel_summaries(
    const std::vector<sample_stream::SampleChannelDescriptor>& channels);

// Per channel position, its buckets sorted by index (equal indexes keep their
// order), paired with the channel's identifier, in the table's order.
std::vector<sample_stream::DisplayBucketChannel> sorted_channel_bucket_lists(
    const std::map<std::size_t, std::vector<sample_stream::DisplayBucket>>& table,
    const std::vector<std::string>& channel_ids);
