#pragma once
// Raster pages: what a decoder must receive to show the frame of a raster or
// scene view at a given time (the packets from the target's key packet up to
// the target), in pages bounded by a payload budget and a packet count.
// Only the chunks of the returned packets are read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "observation-core/stream_artifact/opened_artifact.h"
#include "protocol/replay/replay_enumerations.h"

namespace stream_artifact {

inline constexpr std::uint64_t RASTER_PAGE_PAYLOAD_BUDGET_MAX = 262144;
inline constexpr std::size_t RASTER_PAGE_MAX_PACKETS = 64;

struct RasterPagePacket {
    std::uint64_t sequence = 0;
    std::uint64_t timestamp_us = 0;
    bool key = false;
    std::string data_base64;
    friend bool operator==(const RasterPagePacket&, const RasterPagePacket&) = default;
};

struct RasterPage {
    std::optional<std::uint64_t> target_sequence;
    std::optional<std::uint64_t> target_source_timestamp_us;
    // The last packet of this page; without packets, the caller's after_sequence.
    std::optional<std::uint64_t> last_sequence;
    std::vector<RasterPagePacket> packets;
    bool has_more = false;
    // Never "gap": the replay sets that for cursors outside a recorded segment.
    ProtocolRasterCursorCoverage coverage = ProtocolRasterCursorCoverage::after_last;
    friend bool operator==(const RasterPage&, const RasterPage&) = default;
};

ArtifactResult<RasterPage> read_raster_page(const RuntimeOpenedStreamArtifact& artifact, std::string_view view_id,
                                            std::uint64_t target_time_us, std::optional<std::uint64_t> after_sequence,
                                            std::uint64_t payload_budget);

}  // namespace stream_artifact
