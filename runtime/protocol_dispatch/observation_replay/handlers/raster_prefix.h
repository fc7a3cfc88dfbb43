#pragma once
// The raster frames that lead up to a replay cursor: mapping the cursor from
// display time to the stream's source time (through the replay's segments
// when it has them), and turning one read page into the answer with the
// target packet shown at its display time.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "protocol/envelope/failure.h"
#include "protocol/replay/scene_raster.h"

namespace observation_replay {

// Recorded source time [source start, source end] is shown from display start.
struct RasterReplaySegment {
    std::string segment_id;
    std::uint64_t display_start_us = 0;
    std::uint64_t display_end_us = 0;
    std::uint64_t source_start_us = 0;
    std::uint64_t source_end_us = 0;
};

// One page as the packet index yields it.
struct RasterPage {
    ProtocolRasterCursorCoverage coverage = ProtocolRasterCursorCoverage::in_segment;
    std::optional<std::uint64_t> target_sequence;
    std::optional<std::uint64_t> target_source_timestamp_us;
    std::vector<ProtocolRasterPacket> packets;
    std::optional<std::uint64_t> last_sequence;
    bool has_more = false;
};

// The echoed request keys with coverage "gap" and nothing read yet.
ProtocolObservationReplayRasterPrefix raster_prefix_answer_start(const ProtocolReadObservationReplayRasterPrefix& request);

std::optional<ProtocolFailure> check_raster_revision(std::uint64_t replay_revision,
                                                     const ProtocolReadObservationReplayRasterPrefix& request);

// cursor + display time origin.
std::expected<std::uint64_t, ProtocolFailure> raster_source_time(std::uint64_t cursor_us, std::uint64_t origin_us);

// Where a cursor falls among display segments: the first segment whose
// display range holds it, with the source time to read at; otherwise the
// coverage to answer without reading.
struct RasterCursorPlacement {
    std::optional<std::size_t> segment;
    std::uint64_t source_time_us = 0;
    ProtocolRasterCursorCoverage coverage = ProtocolRasterCursorCoverage::in_segment;
};
std::expected<RasterCursorPlacement, ProtocolFailure> place_raster_cursor(
    const std::vector<RasterReplaySegment>& segments, std::uint64_t cursor_us);

// Copies the page into the answer.  A target whose source time lies outside
// its segment (or before the display origin of a plain replay) is a gap and
// carries none of the page's data.
void apply_raster_page(ProtocolObservationReplayRasterPrefix& answer, RasterPage page,
                       const ProtocolReadObservationReplayRasterPrefix& request,
                       const RasterReplaySegment* segment, std::uint64_t origin_us);

}  // namespace observation_replay
