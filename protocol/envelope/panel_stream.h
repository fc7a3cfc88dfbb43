#pragma once
// Following the panel as a stream: the request that opens it and the
// acknowledgement of the items handled so far, by sequence number.

#include <cstdint>
#include <optional>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

// Every member may be left out, from an object or from the end of an array.
struct ProtocolPanelStreamOpen {
    std::optional<Identifier> surface_id;
    std::optional<std::uint64_t> last_seen_stream_sequence;
    std::optional<std::uint32_t> requested_panel_contract_version;
    friend bool operator==(const ProtocolPanelStreamOpen&, const ProtocolPanelStreamOpen&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelStreamOpen);
};

// Read from the request and written back as the answer.
struct ProtocolPanelStreamSequenceAck {
    Identifier stream_session_id;
    std::uint64_t through_stream_sequence = 0;
    friend bool operator==(const ProtocolPanelStreamSequenceAck&, const ProtocolPanelStreamSequenceAck&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelStreamSequenceAck);
};
