/*
 * Carries scene frames and raster packets from the code that serves them to the page. A request
 * names its source, a view and a request_generation; the answer repeats these and adds a frame or
 * a list of packets. Live records name a live session and an ingestion session, while replay
 * records name a replay, its revision and an event artifact. Requests hold their plain ids as
 * Identifier and answers hold them as std::string, so filling an answer involves a change of type.
 * The structs hold data only: they compare member by member and check no relation between members.
 */
#pragma once
// Scene frames and raster packets of a replay (and their live twins): the four
// read requests, the view sources that descriptions list, the packets and the
// four answers.  The scene and raster view records themselves belong to the
// event-stream descriptor family.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/event_stream/event_stream_views.h"

// The scene-frame requests refuse undeclared keys; the raster requests skip
// them.  `event_artifact_id` is required: the page always names the stream.
struct ProtocolReadObservationLiveSceneFrame {
    Identifier live_session_id;
    Identifier ingestion_session_id;
    Identifier view_id;
    // The answer has a member of the same name and type, so a page that raises this number per
    // request can recognise an answer to an older one.
    std::uint64_t request_generation = 0;
    // The generation takes part in equality, so the same view asked for under generations 1 and 2
    // gives two unequal requests.
    friend bool operator==(const ProtocolReadObservationLiveSceneFrame&,
                           const ProtocolReadObservationLiveSceneFrame&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadObservationLiveSceneFrame);
};

// Differs from the live request in naming a position: the cursor selects the moment, and the
// revision says which state of the replay is meant.
struct ProtocolReadObservationReplaySceneFrame {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    Identifier event_artifact_id;
    Identifier view_id;
    // Unsigned, so stepping back must be checked before subtracting: 0 minus 1 would wrap to
    // 18446744073709551615.
    std::uint64_t cursor_us = 0;
    std::uint64_t request_generation = 0;
    friend bool operator==(const ProtocolReadObservationReplaySceneFrame&,
                           const ProtocolReadObservationReplaySceneFrame&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadObservationReplaySceneFrame);
};

struct ProtocolReadObservationLiveRasterPackets {
    Identifier live_session_id;
    Identifier ingestion_session_id;
    Identifier view_id;
    std::uint64_t request_generation = 0;
    // No value and 0 are different requests: the first names no earlier packet, the second names
    // sequence 0. They also compare unequal.
    std::optional<std::uint64_t> after_sequence;
    // This is 32 bits wide, unlike the 64-bit counters. A larger budget must be clamped before it
    // is stored, since 4294967296 would become 0.
    std::uint32_t max_payload_bytes = 0;
    friend bool operator==(const ProtocolReadObservationLiveRasterPackets&,
                           const ProtocolReadObservationLiveRasterPackets&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadObservationLiveRasterPackets);
};

// Combines the cursor of the replay scene request with the paging pair of the live raster request,
// so both a position and a resume point can be given.
struct ProtocolReadObservationReplayRasterPrefix {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    Identifier event_artifact_id;
    Identifier view_id;
    std::uint64_t cursor_us = 0;
    std::uint64_t request_generation = 0;
    // Has the same type as last_sequence in the answer, so that value can be handed back here
    // without conversion.
    std::optional<std::uint64_t> after_sequence;
    std::uint32_t max_payload_bytes = 0;
    friend bool operator==(const ProtocolReadObservationReplayRasterPrefix&,
                           const ProtocolReadObservationReplayRasterPrefix&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadObservationReplayRasterPrefix);
};

// Pairs a view with the ingestion session it comes from, which the view requests need beside the
// view id.
struct ProtocolObservationLiveSceneView {
    std::string ingestion_session_id;
    ProtocolSceneView view;
    friend bool operator==(const ProtocolObservationLiveSceneView&, const ProtocolObservationLiveSceneView&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLiveSceneView);
};
struct ProtocolObservationReplaySceneView {
    std::string event_artifact_id;
    ProtocolSceneView view;
    // Only the replay views have this member; the live views carry no display timestamp.
    std::optional<std::uint64_t> first_frame_display_timestamp_us;
    friend bool operator==(const ProtocolObservationReplaySceneView&,
                           const ProtocolObservationReplaySceneView&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplaySceneView);
};
struct ProtocolObservationLiveRasterView {
    std::string ingestion_session_id;
    // Raster sources use the event stream's view record, whereas scene sources use
    // ProtocolSceneView, so the two lists cannot share one element type.
    ProtocolEventStreamView view;
    friend bool operator==(const ProtocolObservationLiveRasterView&,
                           const ProtocolObservationLiveRasterView&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLiveRasterView);
};
struct ProtocolObservationReplayRasterView {
    std::string event_artifact_id;
    ProtocolEventStreamView view;
    std::optional<std::uint64_t> first_frame_display_timestamp_us;
    friend bool operator==(const ProtocolObservationReplayRasterView&,
                           const ProtocolObservationReplayRasterView&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayRasterView);
};

struct ProtocolSceneFramePacket {
    std::uint64_t sequence = 0;
    std::uint64_t timestamp_us = 0;
    // Holds base64 text, not raw bytes. Three bytes take four characters, so a payload of 300
    // bytes needs 400 characters, and size() is not the payload size.
    std::string data_base64;
    friend bool operator==(const ProtocolSceneFramePacket&, const ProtocolSceneFramePacket&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSceneFramePacket);
};
// Adds the key flag to the members of a scene frame packet; the two types are separate and do not
// convert into each other.
struct ProtocolRasterPacket {
    std::uint64_t sequence = 0;
    std::uint64_t timestamp_us = 0;
    bool key = false;
    std::string data_base64;
    friend bool operator==(const ProtocolRasterPacket&, const ProtocolRasterPacket&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolRasterPacket);
};

// Answers: every absent optional member is written as null, so the page can
// compare the echoed request keys without guessing.
struct ProtocolObservationLiveSceneFrame {
    std::string live_session_id;
    std::string ingestion_session_id;
    std::string view_id;
    std::uint64_t request_generation = 0;
    // No value means that the answer has no frame, which differs from a packet whose data_base64
    // is empty.
    std::optional<ProtocolSceneFramePacket> frame;
    friend bool operator==(const ProtocolObservationLiveSceneFrame&,
                           const ProtocolObservationLiveSceneFrame&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLiveSceneFrame);
};

// Repeats the six request members first, then says where the cursor fell and which frame was found
// for it.
struct ProtocolObservationReplaySceneFrame {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    std::string event_artifact_id;
    std::string view_id;
    std::uint64_t cursor_us = 0;
    std::uint64_t request_generation = 0;
    // An answer that never sets this reports in_segment, so code that builds one must set it for
    // each other case.
    ProtocolRasterCursorCoverage coverage = ProtocolRasterCursorCoverage::in_segment;
    std::optional<std::string> segment_id;
    // Kept outside frame, so a target time can be reported even when frame has no value.
    std::optional<std::uint64_t> target_display_timestamp_us;
    std::optional<ProtocolSceneFramePacket> frame;
    friend bool operator==(const ProtocolObservationReplaySceneFrame&,
                           const ProtocolObservationReplaySceneFrame&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplaySceneFrame);
};

// The request's after_sequence and max_payload_bytes are not repeated here, so a caller that needs
// them must keep them itself.
struct ProtocolObservationLiveRasterPackets {
    std::string live_session_id;
    std::string ingestion_session_id;
    std::string view_id;
    std::uint64_t request_generation = 0;
    // Defaults to false, so a builder must set it expressly to announce a reset.
    bool reset = false;
    std::vector<ProtocolRasterPacket> packets;
    // Optional because an empty packet list has no last sequence; 0 would look like a real one.
    std::optional<std::uint64_t> last_sequence;
    // Separate from last_sequence, so the answer can name a newer packet than the last one it
    // carries.
    std::optional<std::uint64_t> latest_sequence;
    bool has_more = false;
    friend bool operator==(const ProtocolObservationLiveRasterPackets&,
                           const ProtocolObservationLiveRasterPackets&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationLiveRasterPackets);
};

// Names a target by sequence, source time and display time, each of which may be absent without
// the others.
struct ProtocolObservationReplayRasterPrefix {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    std::string event_artifact_id;
    std::string view_id;
    std::uint64_t cursor_us = 0;
    std::uint64_t request_generation = 0;
    // Starts as in_segment, as in the replay scene answer, so an unset value reads as a cursor
    // inside a segment.
    ProtocolRasterCursorCoverage coverage = ProtocolRasterCursorCoverage::in_segment;
    std::optional<std::string> segment_id;
    std::optional<std::uint64_t> target_sequence;
    std::optional<std::uint64_t> target_source_timestamp_us;
    std::optional<std::uint64_t> target_display_timestamp_us;
    std::vector<ProtocolRasterPacket> packets;
    std::optional<std::uint64_t> last_sequence;
    // Tells that the list stops short of the end, which the packet count alone cannot show.
    bool has_more = false;
    friend bool operator==(const ProtocolObservationReplayRasterPrefix&,
                           const ProtocolObservationReplayRasterPrefix&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayRasterPrefix);
};
