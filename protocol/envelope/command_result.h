#pragma once
// How a submitted command ended.  Only written; every key is always there,
// an absent value as null.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/envelope/runtime_vocabularies.h"

PLORIMETH_ENUM(CommandResultClass, accepted, rejected, failed, no_change, queued, requires_interaction);

struct CommandResult {
    std::string command_id;
    CommandResultClass result_class = CommandResultClass::accepted;
    std::vector<ObjectReference> correlation_ids;
    ExplanationReference trace_or_explanation_reference;
    std::optional<ObjectReference> projection_reference;
    std::optional<std::string> rejection_or_blocker_reason;
    std::optional<std::string> interaction_id;
    friend bool operator==(const CommandResult&, const CommandResult&) = default;
    PLORIMETH_CODEC_TYPE(CommandResult);
};

// The body of the answer kind `command_result`.
struct ProtocolCommandResult {
    CommandResult envelope;
    friend bool operator==(const ProtocolCommandResult&, const ProtocolCommandResult&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolCommandResult);
};
