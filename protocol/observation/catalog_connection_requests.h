#pragma once
// Requests about the project catalog, the choice of an observation adapter
// and the connection authority: archiving a catalog entry, applying an
// adapter selection, reading the connection-authority snapshot and
// refreshing connection discovery.  The viewer serves none of them; they
// are read in full so that a malformed body is refused.
//
// The catalog entry, the snapshot read and the discovery refresh refuse keys
// they do not declare, at the key and before its value: a misspelt member of
// an authority request must not pass as its default.

#include <optional>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/presentation.h"

// The kind of project catalog entry that is archived or restored.
PLORIMETH_ENUM(ProtocolCatalogArchiveKind, build_variant, observation_adapter, flash_adapter, verify_adapter);

struct ProtocolSetProjectCatalogEntryArchived {
    ProtocolCatalogArchiveKind kind = ProtocolCatalogArchiveKind::build_variant;
    Identifier entry_id;
    bool archived = false;
    friend bool operator==(const ProtocolSetProjectCatalogEntryArchived&,
                           const ProtocolSetProjectCatalogEntryArchived&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSetProjectCatalogEntryArchived);
};

// An absent confirmation is false; null is refused rather than taken as it.
struct ProtocolApplyObservationAdapterSelection {
    bool compatibility_risk_confirmed = false;
    std::optional<Identifier> backend_id;
    friend bool operator==(const ProtocolApplyObservationAdapterSelection&,
                           const ProtocolApplyObservationAdapterSelection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolApplyObservationAdapterSelection);
};

// `observe_serial_presence` comes first, so an array that gives the scope
// gives the flag before it, as a boolean.
struct ProtocolReadConnectionAuthoritySnapshot {
    bool observe_serial_presence = false;
    ConnectionAuthorityScope scope;
    std::optional<ConnectionAssignmentReceiptQuery> assignment_receipt_query;
    friend bool operator==(const ProtocolReadConnectionAuthoritySnapshot&,
                           const ProtocolReadConnectionAuthoritySnapshot&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadConnectionAuthoritySnapshot);
};

// The body of both the discovery refresh and its inspection.
struct ProtocolConnectionDiscoveryRefreshRequest {
    ConnectionAuthorityScope scope;
    friend bool operator==(const ProtocolConnectionDiscoveryRefreshRequest&,
                           const ProtocolConnectionDiscoveryRefreshRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolConnectionDiscoveryRefreshRequest);
};
