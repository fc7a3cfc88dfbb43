#pragma once
// The header of a channel (id, name, unit, display range, colour hint, zones,
// kind and state values) as tile and view channel records repeat it, copied
// from the stream's channel descriptors in one place.

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "protocol/replay/replay_tiles.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/plot_view_projection.h"

namespace observation_replay {

inline const std::string& channel_id_text(const std::string& id) { return id; }
inline const std::string& channel_id_text(const Identifier& id) { return id.text(); }
inline ProtocolSampleStreamChannelKind channel_kind_of(ProtocolSampleStreamChannelKind kind) { return kind; }
inline ProtocolSampleStreamChannelKind channel_kind_of(sample_stream::SampleChannelKind kind) {
    return kind == sample_stream::SampleChannelKind::State ? ProtocolSampleStreamChannelKind::state
                                                           : ProtocolSampleStreamChannelKind::continuous;
}

// `Record` is a tile or view channel record; its data (tiles, buckets) is
// left empty.  `Channel` is any channel description with the header fields:
// a stored or validated channel descriptor, or a tile sidecar's channel.
template <class Record, class Channel> Record copy_channel_header(const Channel& channel) {
    Record out;
    if constexpr (std::is_same_v<decltype(out.channel_id), std::string>)
        out.channel_id = channel_id_text(channel.id);
    else
        out.channel_id = Identifier(channel_id_text(channel.id));
    out.name = channel.name;
    out.unit = channel.unit;
    out.display_range = channel.display_range;
    if (channel.color_hint) out.color_hint = std::string(*channel.color_hint);
    out.zones = channel.zones;
    out.kind = channel_kind_of(channel.kind);
    out.state_values = channel.state_values;
    return out;
}

// One tile channel per descriptor, in descriptor order, with no tiles yet.
std::vector<ProtocolObservationReplayPlorimethTileChannel> copy_channel_headers(
    const std::vector<ProtocolSampleStreamChannelDescriptor>& channels);

template <class Record> struct SelectedChannelHeader {
    Record channel;
    std::size_t position = 0;  // into the descriptors the header was copied from
};

// One header per position, in the order of `positions`; every position lies
// inside `channels` (the caller found it there).
template <class Record, class Descriptor>
std::vector<SelectedChannelHeader<Record>> copy_selected_channel_headers(const std::vector<Descriptor>& channels,
                                                                         const std::vector<std::size_t>& positions) {
    std::vector<SelectedChannelHeader<Record>> out;
    out.reserve(positions.size());
    for (const std::size_t position : positions)
        out.push_back({copy_channel_header<Record>(channels.at(position)), position});
    return out;
}

}  // namespace observation_replay
