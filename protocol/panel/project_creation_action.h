#pragma once
// What the user does on the project-creation surface, and what the client
// reports back about an effect it was asked to carry out.  Both travel inside
// a panel control event; nothing acts on them once read.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/command_envelope.h"

PLORIMETH_ENUM(ProtocolProjectCreationActionKind, create_here, choose_target_folder, create_at_selected_folder,
    adopt_existing, create_migrated_copy, open_existing_workspace, repair_runtime_location, cancel);

// Spelled "cancelled" with two l, unlike the protocol's other "canceled":
// each vocabulary accepts only its own spelling.
PLORIMETH_ENUM(ProtocolProjectCreationClientEffectStatus, completed, cancelled, failed);

// No field constrains another: any kind may come with or without each
// optional member.
struct ProtocolProjectCreationAction {
    Identifier action_id;
    ProtocolProjectCreationActionKind action_kind = ProtocolProjectCreationActionKind::create_here;
    std::optional<Identifier> source_project_id;
    std::optional<ObjectReference> target_root_ref;
    std::optional<Identifier> file_plan_id;
    std::vector<Identifier> requested_effect_ids;  // may be empty
    ObjectReference correlation_target;
    friend bool operator==(const ProtocolProjectCreationAction&, const ProtocolProjectCreationAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProjectCreationAction);
};

struct ProtocolProjectCreationClientEffectError {
    std::string code;     // the empty text included
    std::string message;  // the empty text included
    std::optional<std::string> details;
    friend bool operator==(const ProtocolProjectCreationClientEffectError&,
                           const ProtocolProjectCreationClientEffectError&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProjectCreationClientEffectError);
};

// The status and the error are not tied: a completed effect may carry an
// error and a failed one may lack it.
struct ProtocolProjectCreationEffectResult {
    Identifier effect_request_id;
    Identifier surface_id;
    OrderingToken surface_revision;
    Identifier action_attempt_id;
    ProtocolProjectCreationClientEffectStatus status = ProtocolProjectCreationClientEffectStatus::completed;
    std::optional<std::string> payload;  // not interpreted
    std::optional<ProtocolProjectCreationClientEffectError> error;
    friend bool operator==(const ProtocolProjectCreationEffectResult&,
                           const ProtocolProjectCreationEffectResult&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProjectCreationEffectResult);
};
