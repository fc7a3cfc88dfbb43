#pragma once
// The body of the answer kind `connection_authority_snapshot`: the published
// snapshot and, when the request asked after an earlier assignment control,
// the receipt for it.  Only written; nothing in this program produces it.

#include <optional>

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
