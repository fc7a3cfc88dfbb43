#include "observation-core/sample_stream/descriptor.h"

#include <limits>
#include <numeric>

#include "observation-core/spatial/spatial_views.h"
#include "protocol/envelope/value_checks.h"

namespace sample_stream {
namespace {

constexpr std::string_view kFormatId = "sample-stream";

SampleType runtime_sample_type(ProtocolSampleStreamSampleType t) {
    switch (t) {
        case ProtocolSampleStreamSampleType::i16: return SampleType::I16;
        case ProtocolSampleStreamSampleType::u16: return SampleType::U16;
        case ProtocolSampleStreamSampleType::i32: return SampleType::I32;
        case ProtocolSampleStreamSampleType::f32: return SampleType::F32;
    }
    return SampleType::I16;
}

ProtocolSampleStreamSampleType protocol_sample_type(SampleType t) {
    switch (t) {
        case SampleType::I16: return ProtocolSampleStreamSampleType::i16;
        case SampleType::U16: return ProtocolSampleStreamSampleType::u16;
        case SampleType::I32: return ProtocolSampleStreamSampleType::i32;
        case SampleType::F32: return ProtocolSampleStreamSampleType::f32;
    }
    return ProtocolSampleStreamSampleType::i16;
}

ProtocolSampleStreamChannelKind protocol_channel_kind(SampleChannelKind kind) {
    return kind == SampleChannelKind::State ? ProtocolSampleStreamChannelKind::state
                                            : ProtocolSampleStreamChannelKind::continuous;
}

std::string_view kind_name(SampleChannelKind kind) {
    return kind == SampleChannelKind::Continuous ? "Continuous" : "State";
}

std::string format_text(std::string_view id, std::uint16_t version) {
    return std::string(id) + ":" + std::to_string(version);
}

bool is_blank(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n\r\f\v");
    return first == std::string_view::npos;
}

SampleStreamError sample_type_refused(const SampleChannelDescriptor& c, std::uint16_t version) {
    return SampleStreamError{SampleStreamError::InvalidFormat{
        c.id + ": sample type " + std::string(sample_type_name(c.sample_type)) + " is invalid for " +
        std::string(kind_name(c.kind)) + " in version " + std::to_string(version)}};
}

SampleStreamError display_metadata(const SampleChannelDescriptor& c, std::string field, std::string reason) {
    return SampleStreamError{
        SampleStreamError::InvalidChannelDisplayMetadata{c.id, std::move(field), std::move(reason)}};
}

Result<void> validate_channel(const SampleChannelDescriptor& c, std::uint16_t version) {
    if (version == 1 && c.sample_type != SampleType::I16 && c.sample_type != SampleType::U16)
        return std::unexpected(sample_type_refused(c, version));
    if (c.kind == SampleChannelKind::Continuous) {
        if (c.display_range) {
            const auto& r = *c.display_range;
            if (!(r.min < r.max) || !std::isfinite(r.max - r.min))
                return std::unexpected(display_metadata(c, "display_range", "requires min < max and a finite span"));
        }
        for (std::size_t i = 0; i < c.zones.size(); ++i) {
            const auto& z = c.zones[i];
            const std::string field = "zones[" + std::to_string(i) + "]";
            if (z.min && z.max && *z.min >= *z.max)
                return std::unexpected(display_metadata(c, field, "requires min < max"));
            if (i >= 1) {
                const auto& prev = c.zones[i - 1];
                if (!prev.max || !z.min || *z.min < *prev.max)
                    return std::unexpected(display_metadata(c, field, "intervals must be ordered and non-overlapping"));
            }
        }
    } else {
        if (c.sample_type == SampleType::F32) return std::unexpected(sample_type_refused(c, version));
        if (c.display_range || !c.zones.empty())
            return std::unexpected(display_metadata(c, "display_range/zones", "requires a continuous channel"));
    }
    if (c.scale_num == 0) return fail(SampleStreamError::ZeroScaleNumerator{c.id});
    if (c.scale_den == 0) return fail(SampleStreamError::ZeroScaleDenominator{c.id});
    return {};
}

struct GroupSeen {
    std::string name;
    std::int32_t order;
    std::string channel_id;
};

Result<void> validate_mappings(const SampleStreamDescriptor& d) {
    std::set<std::string, std::less<>> channel_ids;
    for (const auto& c : d.channels) channel_ids.insert(c.id);
    std::map<std::string, GroupSeen, std::less<>> groups;
    std::set<std::string, std::less<>> lane_ids;
    SharedLegendRegistry legends;
    for (const auto& c : d.channels) {
        if (!c.behavior_timeline) continue;
        const auto& m = *c.behavior_timeline;
        auto refuse = [&](std::string reason) {
            return fail(SampleStreamError::InvalidBehaviorTimelineMapping{c.id, std::move(reason)});
        };
        if (c.kind != SampleChannelKind::State) return refuse("behavior timeline mapping requires a state channel");
        if (c.sample_waveform)
            return refuse("behavior timeline source channel must suppress sample waveform presentation");
        if (m.group_id.empty()) return refuse("behavior timeline group id must be non-empty");
        if (m.group_name.empty()) return refuse("behavior timeline group name must be non-empty");
        if (auto it = groups.find(m.group_id); it != groups.end()) {
            if (it->second.name != m.group_name || it->second.order != m.group_order)
                return refuse("behavior timeline group id '" + m.group_id + "' conflicts with mapping on channel '" +
                              it->second.channel_id + "'");
        } else {
            groups.emplace(m.group_id, GroupSeen{m.group_name, m.group_order, c.id});
        }
        if (m.lanes.empty()) return refuse("behavior timeline mapping must declare at least one lane");
        const std::set<std::int64_t> states = collect_state_value_set(c);
        std::set<std::int64_t> values;
        for (const auto& lane : m.lanes) {
            const std::string value = std::to_string(lane.value);
            if (lane.name.empty()) return refuse("behavior timeline lane name must be non-empty");
            if (!states.contains(lane.value))
                return refuse("behavior timeline lane value " + value + " is not declared as a state value");
            if (!values.insert(lane.value).second)
                return refuse("behavior timeline lane value " + value + " is duplicated");
            if (channel_ids.contains(lane.lane_id))
                return refuse("behavior timeline lane id '" + lane.lane_id + "' collides with a sample channel id");
            if (auto reason = register_shared_legend(legends, lane.legend_key, lane.name, lane.color_hint))
                return refuse(std::move(*reason));
            if (!lane_ids.insert(lane.lane_id).second)
                return refuse("behavior timeline lane id '" + lane.lane_id + "' is duplicated");
        }
    }
    return {};
}

std::uint64_t gcd_u64(std::uint64_t a, std::uint64_t b) { return std::gcd(a, b); }

// The spatial rules look at a channel's id, unit, kind, sample type and
// scale only, so the views are checked against those fields alone rather than
// a full projection of every channel; a descriptor without views (nearly all)
// builds nothing.
std::optional<std::string> check_spatial_views(const SampleStreamDescriptor& d) {
    if (d.views.empty()) return std::nullopt;
    std::vector<ProtocolSampleStreamChannelDescriptor> channels(d.channels.size());
    for (std::size_t i = 0; i < d.channels.size(); ++i) {
        const auto& c = d.channels[i];
        auto& p = channels[i];
        p.id = c.id;
        p.unit = c.unit;
        p.kind = protocol_channel_kind(c.kind);
        p.sample_type = protocol_sample_type(c.sample_type);
        p.scale = {c.scale_num, c.scale_den};
    }
    return ::validate_sample_stream_views(d.views, channels);
}

}  // namespace

Result<std::uint64_t> frame_size_of_channels(const std::vector<SampleChannelDescriptor>& channels) {
    std::uint64_t size = 2;
    for (const auto& c : channels) {
        const std::uint64_t w = sample_type_width(c.sample_type);
        if (size > std::numeric_limits<std::uint64_t>::max() - w) return fail(SampleStreamError::OffsetOverflow{});
        size += w;
    }
    return size;
}

SampleBehaviorTimelineMapping convert_behavior_timeline_channel_mapping(
    const ProtocolBehaviorTimelineChannelMapping& mapping) {
    SampleBehaviorTimelineMapping out{mapping.group_id, mapping.group_name, mapping.group_order, {}};
    out.lanes.reserve(mapping.lanes.size());
    for (const auto& l : mapping.lanes)
        out.lanes.push_back(
            {l.lane_id, l.name, l.value, l.order, l.legend_key, l.display_lane, l.color_hint, l.details});
    return out;
}

std::vector<SampleChannelDescriptor> convert_sample_channel_descriptor_list(
    const std::vector<ProtocolSampleStreamChannelDescriptor>& channels) {
    std::vector<SampleChannelDescriptor> out;
    out.reserve(channels.size());
    for (const auto& c : channels) {
        SampleChannelDescriptor r;
        r.id = c.id;
        r.name = c.name;
        r.unit = c.unit;
        r.display_range = c.display_range;
        if (c.color_hint && is_hex_rgb_color(*c.color_hint)) r.color_hint = std::string(*c.color_hint);
        r.zones = c.zones;
        r.kind =
            c.kind == ProtocolSampleStreamChannelKind::state ? SampleChannelKind::State : SampleChannelKind::Continuous;
        r.state_values = c.state_values;
        if (c.behavior_timeline) r.behavior_timeline = convert_behavior_timeline_channel_mapping(*c.behavior_timeline);
        r.sample_waveform = c.presentation.sample_waveform;
        r.sample_type = runtime_sample_type(c.sample_type);
        r.scale_num = c.scale.num;
        r.scale_den = c.scale.den;
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<ProtocolSampleStreamChannelDescriptor> project_sample_channel_descriptor_list(
    const std::vector<SampleChannelDescriptor>& channels) {
    std::vector<ProtocolSampleStreamChannelDescriptor> out;
    out.reserve(channels.size());
    for (const auto& c : channels) {
        ProtocolSampleStreamChannelDescriptor p;
        p.id = c.id;
        p.name = c.name;
        p.unit = c.unit;
        p.display_range = c.display_range;
        if (c.color_hint) p.color_hint = ProtocolSampleStreamColorHintText(*c.color_hint);
        p.zones = c.zones;
        p.kind = protocol_channel_kind(c.kind);
        p.state_values = c.state_values;
        if (c.behavior_timeline) {
            const auto& m = *c.behavior_timeline;
            ProtocolBehaviorTimelineChannelMapping pm;
            pm.group_id = m.group_id;
            pm.group_name = m.group_name;
            pm.group_order = m.group_order;
            for (const auto& l : m.lanes)
                pm.lanes.push_back(
                    {l.legend_key, l.value, l.lane_id, l.name, l.order, l.display_lane, l.color_hint, l.details});
            p.behavior_timeline = std::move(pm);
        }
        p.presentation.sample_waveform = c.sample_waveform;
        p.sample_type = protocol_sample_type(c.sample_type);
        p.scale = {c.scale_num, c.scale_den};
        out.push_back(std::move(p));
    }
    return out;
}

std::set<std::int64_t> collect_state_value_set(const SampleChannelDescriptor& channel) {
    std::set<std::int64_t> out;
    for (const auto& s : channel.state_values) out.insert(s.value);
    return out;
}

Result<SampleStreamDescriptor> convert_sample_stream_descriptor_from_protocol(const ProtocolSampleStreamDescriptor& p) {
    if (p.format_id != kFormatId || (p.format_version != 1 && p.format_version != 2))
        return fail(SampleStreamError::InvalidFormat{format_text(p.format_id, p.format_version)});
    SampleStreamDescriptor d;
    d.expected_duration_ms = p.expected_duration_ms;
    d.views = p.views;
    d.format_id = p.format_id;
    d.series_start_time = p.series_start_time;
    d.channels = convert_sample_channel_descriptor_list(p.channels);
    d.series_id = p.series_id;
    d.rate_numerator = p.timebase.samples_per_second.numerator;
    d.rate_denominator = p.timebase.samples_per_second.denominator;
    d.format_version = p.format_version;
    auto size = frame_size_of_channels(d.channels);
    if (!size) return std::unexpected(std::move(size.error()));
    if (d.format_version == 2 && *size != p.frame_size_bytes)
        return fail(SampleStreamError::ProtocolAdmissionFrameMetadataMismatch{"descriptor.frame_size_bytes", *size,
                                                                              p.frame_size_bytes});
    return d;
}

Result<SampleStreamDescriptor> parse_sample_stream_descriptor_text(std::string_view bytes) {
    auto p = read_wire_descriptor_document(bytes);
    if (!p) return fail(SampleStreamError::DescriptorCodec{p.error().to_string()});
    return convert_sample_stream_descriptor_from_protocol(*p);
}

std::optional<std::string> register_shared_legend(SharedLegendRegistry& registry,
                                                  const std::optional<std::string>& legend_key, std::string_view name,
                                                  const std::optional<std::string>& color_hint) {
    if (!legend_key) return std::nullopt;
    const std::string& key = *legend_key;
    if (!color_hint || is_blank(*color_hint)) return "shared legend '" + key + "' requires an explicit color_hint";
    if (is_blank(key) || is_blank(name)) return "shared legend key and name must be non-empty";
    if (auto it = registry.entries.find(key); it != registry.entries.end()) {
        if (it->second.name != name || it->second.color_hint != *color_hint)
            return "shared legend '" + key + "' must use the same name and color_hint on every lane";
        return std::nullopt;
    }
    registry.entries.emplace(key, SharedLegendRegistry::Entry{std::string(name), *color_hint});
    return std::nullopt;
}

Result<void> validate_sample_stream_descriptor(const SampleStreamDescriptor& d) {
    if (auto reason = check_spatial_views(d)) return fail(SampleStreamError::InvalidSpatialView{*reason});
    if (d.format_id != kFormatId || (d.format_version != 1 && d.format_version != 2))
        return fail(SampleStreamError::InvalidFormat{format_text(d.format_id, d.format_version)});
    if (d.channels.empty()) return fail(SampleStreamError::EmptyChannels{});
    if (d.rate_numerator == 0)
        return fail(SampleStreamError::InvalidTimebase{"samples_per_second numerator must be non-zero"});
    if (d.rate_denominator == 0)
        return fail(SampleStreamError::InvalidTimebase{"samples_per_second denominator must be non-zero"});
    if (gcd_u64(d.rate_numerator, d.rate_denominator) != 1)
        return fail(SampleStreamError::InvalidTimebase{"samples_per_second must be reduced to lowest terms"});
    std::set<std::string, std::less<>> ids;
    for (const auto& c : d.channels) {
        if (auto r = validate_channel(c, d.format_version); !r) return r;
        if (!ids.insert(c.id).second) return fail(SampleStreamError::DuplicateChannelId{c.id});
    }
    return validate_mappings(d);
}

Result<ProtocolSampleStreamDescriptor> project_sample_stream_descriptor(const SampleStreamDescriptor& d) {
    if (auto r = validate_sample_stream_descriptor(d); !r) return std::unexpected(std::move(r.error()));
    auto size = frame_size_of_channels(d.channels);
    if (!size) return std::unexpected(std::move(size.error()));
    ProtocolSampleStreamDescriptor p;
    p.views = d.views;
    p.format_id = std::string(kFormatId);
    p.format_version = d.format_version;
    p.series_id = d.series_id;
    p.series_start_time = d.series_start_time;
    p.timebase.samples_per_second = {d.rate_numerator, d.rate_denominator};
    p.expected_duration_ms = d.expected_duration_ms;
    p.frame_size_bytes = *size;
    p.channels = project_sample_channel_descriptor_list(d.channels);
    return p;
}

}  // namespace sample_stream
