#include "observation-core/sample_stream/collections.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace sample_stream {

bool operator==(const SampleChannelReading& a, const SampleChannelReading& b) {
    if (a.channel_id != b.channel_id || a.kind != b.kind) return false;
    if (a.kind == SampleChannelReading::Kind::Integer) return a.integer == b.integer;
    return std::bit_cast<std::uint64_t>(a.number) == std::bit_cast<std::uint64_t>(b.number);
}

Result<std::vector<std::size_t>> select_sample_channels(const std::vector<SampleChannelDescriptor>& channels,
                                                        std::span<const std::string> requested) {
    return select_sample_channels<std::span<const std::string>>(channels, requested);
}

Result<std::vector<SampleChannelReading>> read_sample_channel_values(
    const SampleFrame& frame, const std::vector<SampleChannelDescriptor>& channels,
    std::span<const std::size_t> positions) {
    std::vector<SampleChannelReading> out;
    out.reserve(positions.size());
    const std::size_t count = std::min(channels.size(), frame.samples.size());
    for (std::size_t p : positions) {
        if (p >= count) return fail(SampleStreamError::ChannelIndexOutOfRange{p, count});
        const SampleValue v = frame.samples[p];
        SampleChannelReading r;
        r.channel_id = channels[p].id;
        if (v.type == SampleType::F32) {
            r.number = v.as_f64();
            r.kind = std::isfinite(r.number) ? SampleChannelReading::Kind::FiniteFloat
                                             : SampleChannelReading::Kind::NonFiniteFloat;
        } else {
            r.integer = v.as_i64();
        }
        out.push_back(std::move(r));
    }
    return out;
}

void clip_intervals_to_window(std::vector<ClippedInterval>& intervals, std::uint64_t window_start,
                              std::uint64_t window_end) {
    std::erase_if(intervals, [&](ClippedInterval& i) {
        i.start_us = std::max(i.start_us, window_start);
        i.end_us = std::min(i.end_us, window_end);
        return i.start_us >= i.end_us;
    });
}

bool list_contains_string(std::span<const std::string> list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

void keep_projections_with_content(std::vector<ProtocolBehaviorTimelineProjection>& projections) {
    std::erase_if(projections, [](const auto& p) { return p.lanes.empty() && !p.running_context; });
}

std::map<std::string, ProtocolBehaviorTimelineGroup, std::less<>> index_groups_by_id(
    const ProtocolBehaviorTimelineProjection& projection) {
    std::map<std::string, ProtocolBehaviorTimelineGroup, std::less<>> out;
    for (const auto& g : projection.groups) out.insert_or_assign(g.group_id, g);
    return out;
}

std::expected<std::vector<std::string>, EventStreamError> resolve_event_flag_ids(
    std::span<const std::uint64_t> indexes, std::span<const ProtocolEventStreamEventFlagDescriptor> flags) {
    std::vector<std::string> out;
    out.reserve(indexes.size());
    for (std::uint64_t index : indexes) {
        auto it = std::find_if(flags.begin(), flags.end(), [&](const auto& f) { return f.index == index; });
        if (it == flags.end()) return std::unexpected(EventStreamError{EventStreamError::UnknownEventFlagIndex{index}});
        out.push_back(it->id);
    }
    return out;
}

std::expected<std::vector<double>, SceneNumericError> decode_numeric_elements(std::span<const std::uint8_t> bytes,
                                                                              std::string_view dtype, double scale,
                                                                              double offset) {
    const std::size_t width = dtype == "f64" ? 8 : dtype == "f32" ? 4 : dtype == "i16" ? 2 : 1;
    std::vector<double> out;
    out.reserve(bytes.size() / width);
    for (std::size_t i = 0; i + width <= bytes.size(); i += width) {
        const std::uint8_t* p = bytes.data() + i;
        double raw;
        if (width == 8) {
            std::uint64_t b = 0;
            for (int k = 7; k >= 0; --k) b = (b << 8) | p[k];
            raw = std::bit_cast<double>(b);
        } else if (width == 4) {
            const std::uint32_t b = std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
                                    (std::uint32_t{p[3]} << 24);
            raw = static_cast<double>(std::bit_cast<float>(b));
        } else if (width == 2) {
            raw = static_cast<double>(static_cast<std::int16_t>(p[0] | (p[1] << 8)));
        } else {
            raw = static_cast<double>(p[0]);
        }
        const double product = raw * scale;
        const double value = product + offset;
        if (!std::isfinite(value))
            return std::unexpected(SceneNumericError{"timed_scene: numeric value overflow/nonfinite"});
        out.push_back(value);
    }
    return out;
}

}  // namespace sample_stream
