/*
 * Builds two lists from channel data: the display members of channels whose waveform flag is set,
 * and each table entry's buckets sorted by bucket index. Both results follow the order of their
 * input.
 */
#include "observation-core/sample_stream/selection_rules.h"

#include <algorithm>

std::vector<SampleWaveformChannelSummary> select_waveform_channel_summaries(
    const std::vector<sample_stream::SampleChannelDescriptor>& channels) {
    std::vector<SampleWaveformChannelSummary> out;
    for (const auto& c : channels) {
        if (!c.sample_waveform) continue;
        out.push_back({c.id, c.name, c.unit, c.display_range, c.color_hint, c.zones, c.kind, c.state_values});
    }
    return out;
}

std::vector<sample_stream::DisplayBucketChannel> sorted_channel_bucket_lists(
    const std::map<std::size_t, std::vector<sample_stream::DisplayBucket>>& table,
    const std::vector<std::string>& channel_ids) {
    std::vector<sample_stream::DisplayBucketChannel> out;
    for (const auto& [position, buckets] : table) {
        auto sorted = buckets;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.bucket_index < b.bucket_index; });
        // The map key is a position in channel_ids; at() throws std::out_of_range for a key past
        // its end.
        out.push_back({channel_ids.at(position), std::move(sorted)});
    }
    return out;
}
