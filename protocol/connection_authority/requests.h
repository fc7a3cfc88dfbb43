#pragma once
// The two requests addressed to the connection authority: a snapshot of one
// scope (optionally with the receipt of an earlier assignment control) and
// the execution of one assignment control.  Both refuse keys they do not
// declare.

#include <optional>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/presentation.h"

// The flag takes no null; a two-element array carries no receipt query.
struct ProtocolReadConnectionAuthoritySnapshot {
    bool observe_serial_presence = false;
    ConnectionAuthorityScope scope;
    std::optional<ConnectionAssignmentReceiptQuery> assignment_receipt_query;
    friend bool operator==(const ProtocolReadConnectionAuthoritySnapshot&,
                           const ProtocolReadConnectionAuthoritySnapshot&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadConnectionAuthoritySnapshot);
};

struct ProtocolExecuteConnectionAuthorityAssignmentControl {
    Identifier command_id;
    ConnectionAuthorityAssignmentControl control;
    friend bool operator==(const ProtocolExecuteConnectionAuthorityAssignmentControl&,
                           const ProtocolExecuteConnectionAuthorityAssignmentControl&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolExecuteConnectionAuthorityAssignmentControl);
};
