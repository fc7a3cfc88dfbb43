#pragma once
// The raster frames that lead up to a replay cursor: mapping the cursor from
// display time to the stream's source time (through the replay's segments
// when it has them), and turning one read page into the answer with the
// target packet shown at its display time. The raster prefix read answers
// with it, and the scene frame read finds its frame with it.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "protocol/envelope/failure.h"
#include "observation-core/stream_artifact/raster_page.h"
#include "protocol/replay/scene_raster.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"

namespace observation_replay {

// The echoed request keys with coverage "gap" and nothing read yet.
ProtocolObservationReplayRasterPrefix raster_prefix_answer_start(
    const ProtocolReadObservationReplayRasterPrefix& request);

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
std::expected<RasterCursorPlacement, ProtocolFailure> place_raster_cursor(const std::vector<DisplaySegment>& segments,
                                                                          std::uint64_t cursor_us);

// Copies the page into the answer.  A target whose source time lies outside
// its segment (or before the display origin of a plain replay) is a gap and
// carries none of the page's data.
void apply_raster_page(ProtocolObservationReplayRasterPrefix& answer, stream_artifact::RasterPage page,
                       const DisplaySegment* segment, std::uint64_t origin_us);

std::expected<ProtocolObservationReplayRasterPrefix, ProtocolFailure> read_replay_raster_prefix(
    const ReplayRequestContext& context, const ProtocolReadObservationReplayRasterPrefix& request);

}  // namespace observation_replay
