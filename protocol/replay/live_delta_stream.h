#pragma once
// Following a live session through a delta stream: the stream as opened, an
// acknowledgment of what the client consumed, one delta, and the crossings of
// a live channel through a level.  A batch of deltas carries the session's
// projection and sits with it (live_projection.h).
// Written only; the viewer answers every live operation as unsupported.
//
// Two counters appear: live sequences (`latest_sequence`,
// `retained_sequence_start`, a delta's `sequence`, `through_live_sequence`)
// and stream sequences (`next_stream_sequence`, `through_stream_sequence`).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/replay/live_crossings_discovery.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/sample_stream_dumps.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_projection.h"

struct ProtocolObservationLivePlorimethDeltaStreamOpened {
    Identifier stream_session_id;
    std::optional<std::string> live_session_id;
    std::uint64_t next_stream_sequence = 0;
    std::uint64_t latest_sequence = 0;
    std::uint64_t retained_sequence_start = 0;
    bool drop_oldest_allowed = false;
    std::uint32_t max_queue_depth = 0;
    friend bool operator==(const ProtocolObservationLivePlorimethDeltaStreamOpened&,
                           const ProtocolObservationLivePlorimethDeltaStreamOpened&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLivePlorimethDeltaStreamOpened);
};

struct ProtocolObservationLivePlorimethDeltaStreamAcked {
    Identifier stream_session_id;
    std::uint64_t through_stream_sequence = 0;
    std::uint64_t through_live_sequence = 0;
    friend bool operator==(const ProtocolObservationLivePlorimethDeltaStreamAcked&,
                           const ProtocolObservationLivePlorimethDeltaStreamAcked&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLivePlorimethDeltaStreamAcked);
};

// One step of the session: its sequence and revision and, each only when
// it changed, the newest sample frame, the extents and the projections.
struct ProtocolObservationLivePlorimethDelta {
    std::optional<ProtocolSampleStreamJsonFrame> latest_sample_frame;
    std::uint64_t sequence = 0;
    std::uint64_t revision = 0;
    std::optional<ProtocolPlorimethTimeExtent> sample_time_extent;
    std::optional<ProtocolPlorimethTimeExtent> retained_sample_time_extent;
    std::optional<ProtocolPlorimethTimeExtent> replay_time_extent;
    std::optional<std::uint64_t> display_time_origin_us;
    std::optional<ProtocolPlorimethViewProjection> sample_view;
    std::optional<ProtocolPlorimethEventOverlayProjection> event_overlay;
    std::optional<ProtocolBehaviorTimelineProjection> behavior_timeline;
    std::optional<ProtocolPlorimethEventMarkerIndex> event_marker_index;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationLivePlorimethDelta&,
                           const ProtocolObservationLivePlorimethDelta&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLivePlorimethDelta);
};

// Repeats the request's session, channel, range, level and slope.  The
// retained extent is written as null when unknown, never left out, and a
// level that is not finite is written as null.
struct ProtocolObservationLiveSampleCrossings {
    std::optional<std::string> live_session_id;
    Identifier channel_id;
    ProtocolPlorimethTimeExtent time_range;
    std::optional<ProtocolPlorimethTimeExtent> retained_time_extent;
    double level = 0;
    ProtocolObservationSampleCrossingSlope slope = ProtocolObservationSampleCrossingSlope::rising;
    std::vector<ProtocolObservationSampleCrossing> crossings;
    bool capped = false;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationLiveSampleCrossings&,
                           const ProtocolObservationLiveSampleCrossings&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLiveSampleCrossings);
};
