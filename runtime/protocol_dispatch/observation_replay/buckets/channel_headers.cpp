/*
 * Builds tile channels without tiles by copying the header fields of each descriptor, one output
 * per input in the same order; an empty descriptor list gives an empty result.
 */
#include "runtime/protocol_dispatch/observation_replay/buckets/channel_headers.h"

namespace observation_replay {

std::vector<ProtocolObservationReplayPlorimethTileChannel> copy_channel_headers(
    const std::vector<ProtocolSampleStreamChannelDescriptor>& channels) {
    std::vector<ProtocolObservationReplayPlorimethTileChannel> out;
    out.reserve(channels.size());
    for (const auto& channel : channels)
        out.push_back(copy_channel_header<ProtocolObservationReplayPlorimethTileChannel>(channel));
    return out;
}

}  // namespace observation_replay
