#pragma once
// The text terminal an adapter session may expose, what became of one
// submitted input, and one chunk of its output.  Only written.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/observation/adapter_action.h"

PLORIMETH_ENUM(ProtocolTerminalInputBehavior, line, stream);
PLORIMETH_ENUM(ProtocolTerminalOutputPresentation, plain, terminal);
// "unknown" is the fifth name: an input whose fate was lost, not a default.
PLORIMETH_ENUM(ProtocolTerminalInputStatus, queued, written, accepted, rejected, unknown, not_sent);

struct ProtocolObservationTerminal {
    std::string terminal_id;
    std::string label;
    ProtocolTerminalInputBehavior input_behavior = ProtocolTerminalInputBehavior::line;
    ProtocolTerminalOutputPresentation output_presentation = ProtocolTerminalOutputPresentation::plain;
    ProtocolObservationAdapterActionClass action_class = ProtocolObservationAdapterActionClass::benign;
    friend bool operator==(const ProtocolObservationTerminal&, const ProtocolObservationTerminal&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationTerminal);
};

struct ProtocolObservationTerminalInputOutcome {
    std::uint64_t input_sequence = 0;
    ProtocolTerminalInputStatus status = ProtocolTerminalInputStatus::queued;
    std::optional<std::string> reason;
    friend bool operator==(const ProtocolObservationTerminalInputOutcome&,
                           const ProtocolObservationTerminalInputOutcome&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationTerminalInputOutcome);
};

struct ProtocolObservationTerminalOutput {
    std::uint64_t sequence = 0;
    std::string text;
    friend bool operator==(const ProtocolObservationTerminalOutput&,
                           const ProtocolObservationTerminalOutput&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationTerminalOutput);
};
