#pragma once
// Requests of the live views and live captures: the live plot projection, the
// delta reads and delta streams, sample crossings, and connecting to,
// capturing from and saving a live session.  None of them is served by the
// viewer; they are read in full so that a malformed body is refused as such.
//
// The readers check shapes, types and identifiers only: any level, a zero
// count or byte limit, a reversed time range and sequence numbers in any
// order are taken unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/sample_stream/plot_view_request.h"

// An absent `filter` or `bounds` is the empty selection and no limit; null
// for either is refused rather than taken as that default.
struct ProtocolObservationLiveViewRequest {
    std::optional<Identifier> live_session_id;
    ProtocolPlorimethViewViewport viewport;
    ProtocolPlorimethEventOverlayFilter filter;
    ProtocolPlorimethEventOverlayBounds bounds;
    std::optional<std::uint64_t> request_revision;
    friend bool operator==(const ProtocolObservationLiveViewRequest&,
                           const ProtocolObservationLiveViewRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLiveViewRequest);
};

// The delta read and the delta stream share their members; only the names in
// their error texts differ.  `latest_sample_frame_channel_ids` keeps the
// request's order and repeats.
struct ProtocolReadObservationLivePlorimethDeltas {
    std::vector<Identifier> latest_sample_frame_channel_ids;
    std::optional<Identifier> live_session_id;
    std::optional<std::uint64_t> after_sequence;
    ProtocolPlorimethViewViewport viewport;
    ProtocolPlorimethEventOverlayFilter filter;
    ProtocolPlorimethEventOverlayBounds bounds;
    friend bool operator==(const ProtocolReadObservationLivePlorimethDeltas&,
                           const ProtocolReadObservationLivePlorimethDeltas&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadObservationLivePlorimethDeltas);
};
struct ProtocolOpenObservationLivePlorimethDeltaStream {
    std::vector<Identifier> latest_sample_frame_channel_ids;
    std::optional<Identifier> live_session_id;
    std::optional<std::uint64_t> after_sequence;
    ProtocolPlorimethViewViewport viewport;
    ProtocolPlorimethEventOverlayFilter filter;
    ProtocolPlorimethEventOverlayBounds bounds;
    friend bool operator==(const ProtocolOpenObservationLivePlorimethDeltaStream&,
                           const ProtocolOpenObservationLivePlorimethDeltaStream&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolOpenObservationLivePlorimethDeltaStream);
};

struct ProtocolReadObservationLiveSampleCrossings {
    std::optional<Identifier> live_session_id;
    Identifier channel_id;
    ProtocolPlorimethTimeExtent time_range;
    double level = 0;
    ProtocolObservationSampleCrossingSlope slope = ProtocolObservationSampleCrossingSlope::rising;
    std::optional<std::uint32_t> max_crossing_count;
    friend bool operator==(const ProtocolReadObservationLiveSampleCrossings&,
                           const ProtocolReadObservationLiveSampleCrossings&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadObservationLiveSampleCrossings);
};

struct ProtocolAckObservationLivePlorimethDeltaStream {
    Identifier stream_session_id;
    std::uint64_t through_stream_sequence = 0;
    std::uint64_t through_live_sequence = 0;
    friend bool operator==(const ProtocolAckObservationLivePlorimethDeltaStream&,
                           const ProtocolAckObservationLivePlorimethDeltaStream&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolAckObservationLivePlorimethDeltaStream);
};

// Connecting and starting a capture share their members.  A record always
// holds a limit policy: "rolling_window" when the request leaves it out
// (null is refused, not taken as that default).
struct ProtocolConnectObservationLiveSession {
    std::optional<Identifier> backend_id;
    ProtocolSampleStreamRecordingLimitPolicy recording_limit_policy =
        ProtocolSampleStreamRecordingLimitPolicy::rolling_window;
    std::optional<std::uint64_t> recording_limit_bytes;
    ProtocolObservationLiveViewRequest projection;
    friend bool operator==(const ProtocolConnectObservationLiveSession&,
                           const ProtocolConnectObservationLiveSession&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolConnectObservationLiveSession);
};
struct ProtocolStartObservationLiveCapture {
    std::optional<Identifier> backend_id;
    ProtocolSampleStreamRecordingLimitPolicy recording_limit_policy =
        ProtocolSampleStreamRecordingLimitPolicy::rolling_window;
    std::optional<std::uint64_t> recording_limit_bytes;
    ProtocolObservationLiveViewRequest projection;
    friend bool operator==(const ProtocolStartObservationLiveCapture&,
                           const ProtocolStartObservationLiveCapture&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolStartObservationLiveCapture);
};

// Disconnecting and stopping share their one member; the empty body names
// no session.
struct ProtocolDisconnectObservationLiveSession {
    std::optional<Identifier> live_session_id;
    friend bool operator==(const ProtocolDisconnectObservationLiveSession&,
                           const ProtocolDisconnectObservationLiveSession&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDisconnectObservationLiveSession);
};
struct ProtocolStopObservationLiveCapture {
    std::optional<Identifier> live_session_id;
    friend bool operator==(const ProtocolStopObservationLiveCapture&,
                           const ProtocolStopObservationLiveCapture&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolStopObservationLiveCapture);
};

// `name` and `description` are free texts (the empty one included);
// `folder_id` is validated.
struct ProtocolSaveObservationLiveCapture {
    ProtocolObservationReplayIdentity replay;
    std::optional<std::string> name;
    std::optional<std::string> description;
    std::optional<Identifier> folder_id;
    friend bool operator==(const ProtocolSaveObservationLiveCapture&,
                           const ProtocolSaveObservationLiveCapture&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSaveObservationLiveCapture);
};
