#pragma once
// Requests about the project catalog, the choice of an observation adapter
// and the connection authority: archiving a catalog entry, applying an
// adapter selection and refreshing connection discovery (the snapshot read
// is the connection authority's own request).  The viewer serves none of them; they
// are read in full so that a malformed body is refused.
//
// The catalog entry and the discovery refresh refuse keys
// they do not declare, at the key and before its value: a misspelt member of
// an authority request must not pass as its default.

#include <optional>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/presentation.h"
#include "protocol/connection_authority/requests.h"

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

// The body of both the discovery refresh and its inspection.
struct ProtocolConnectionDiscoveryRefreshRequest {
    ConnectionAuthorityScope scope;
    friend bool operator==(const ProtocolConnectionDiscoveryRefreshRequest&,
                           const ProtocolConnectionDiscoveryRefreshRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolConnectionDiscoveryRefreshRequest);
};
