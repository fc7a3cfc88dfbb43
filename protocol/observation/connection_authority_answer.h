#pragma once
// The bodies of the answer kinds `connection_authority_snapshot` (the
// published snapshot and, when the request asked after an earlier assignment
// control, the receipt for it) and `connection_authority_assignment_control`
// (what one executed control came to, with the snapshot after it).  Only
// written; nothing in this program produces them.

#include <optional>
#include <string>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/snapshot.h"

struct ProtocolConnectionAuthoritySnapshotAnswer {
    ConnectionAuthoritySnapshot snapshot;
    // Left out when the request named no earlier control.
    std::optional<ConnectionAssignmentReceipt> assignment_receipt;
    friend bool operator==(const ProtocolConnectionAuthoritySnapshotAnswer&,
                           const ProtocolConnectionAuthoritySnapshotAnswer&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolConnectionAuthoritySnapshotAnswer);
};

// Internally tagged by "kind".
struct ProtocolConnectionAuthorityAssignmentControlOutcome {
    struct Applied {
        ConnectionAuthorityAssignmentControlResult result;
        friend bool operator==(const Applied&, const Applied&) = default;
    };
    struct Rejected {
        std::string code;
        friend bool operator==(const Rejected&, const Rejected&) = default;
    };
    std::variant<Applied, Rejected> value;
    friend bool operator==(const ProtocolConnectionAuthorityAssignmentControlOutcome&,
                           const ProtocolConnectionAuthorityAssignmentControlOutcome&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolConnectionAuthorityAssignmentControlOutcome);
};

// Every key is written; an absent presentation as null.
struct ProtocolConnectionAuthorityAssignmentControlResponse {
    ProtocolConnectionAuthorityAssignmentControlOutcome outcome;
    std::optional<ConnectionPresentationReference> outcome_presentation;
    ConnectionAuthoritySnapshot snapshot;
    friend bool operator==(const ProtocolConnectionAuthorityAssignmentControlResponse&,
                           const ProtocolConnectionAuthorityAssignmentControlResponse&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolConnectionAuthorityAssignmentControlResponse);
};
