#pragma once
// Reading an adapter session's terminal and submitting input to it.  Both
// bodies skip keys they do not declare; in the array form every member
// takes its element, null for none.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/observation/adapter_action.h"

// Both members optional: `{}` reads the terminal of no named session from
// its start.
struct ProtocolReadObservationTerminal {
    std::optional<Identifier> adapter_session_id;
    std::optional<std::uint64_t> after_sequence;
    friend bool operator==(const ProtocolReadObservationTerminal&, const ProtocolReadObservationTerminal&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadObservationTerminal);
};

struct ProtocolSubmitObservationTerminalInput {
    Identifier adapter_session_id;
    Identifier terminal_id;
    std::uint64_t interaction_generation = 0;
    std::uint64_t input_sequence = 0;
    std::string text;  // the empty text included
    std::optional<ProtocolObservationAdapterHardwareConfirmationAcknowledgment> hardware_confirmation_acknowledgment;
    friend bool operator==(const ProtocolSubmitObservationTerminalInput&,
                           const ProtocolSubmitObservationTerminalInput&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSubmitObservationTerminalInput);
};
