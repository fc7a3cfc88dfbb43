#pragma once
// Presentation references, scopes and stable identities of the connection authority.
// They are shared with the connection-authority requests, which read the
// scope and the identity: those records (and the assignment-control records
// that carry them) refuse keys they do not declare.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

PLORIMETH_ENUM(ConnectionPresentationSubstitutionKind, text, identifier);

// One named value filled into a presentation.
struct ConnectionPresentationSubstitution {
    std::string key;
    ConnectionPresentationSubstitutionKind kind{};
    std::string value;
    friend bool operator==(const ConnectionPresentationSubstitution&,
                           const ConnectionPresentationSubstitution&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionPresentationSubstitution);
};

// A presentation kept by the presentation side, named by id, with its substitutions.
struct ConnectionPresentationReference {
    std::string presentation_id;
    std::vector<ConnectionPresentationSubstitution> substitutions;
    friend bool operator==(const ConnectionPresentationReference&, const ConnectionPresentationReference&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionPresentationReference);
};

struct ConnectionAllowedSubstitution {
    std::string key;
    ConnectionPresentationSubstitutionKind kind{};
    friend bool operator==(const ConnectionAllowedSubstitution&, const ConnectionAllowedSubstitution&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAllowedSubstitution);
};

struct ConnectionAuthorityScope {
    Identifier project_id;
    std::optional<Identifier> selector;
    friend bool operator==(const ConnectionAuthorityScope&, const ConnectionAuthorityScope&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityScope);
};

PLORIMETH_ENUM(ConnectionIdentityAssurance, self_asserted, integration_asserted, authority_verified);

struct ConnectionStableIdentity {
    Identifier identity_domain_id;
    Identifier subject_id;
    Identifier generation_id;
    ConnectionIdentityAssurance assurance{};
    Identifier assertion_source_id;
    friend bool operator==(const ConnectionStableIdentity&, const ConnectionStableIdentity&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionStableIdentity);
};

PLORIMETH_ENUM(ConnectionDiscoveryDegradationReason, invalid_observation, detection_failure);

PLORIMETH_ENUM(ConnectionDiscoveryIssueKind, ambiguous_resolved_handle, identity_alias);

PLORIMETH_ENUM(ConnectionEndpointChoiceEffect, initial_selection, replacement);

PLORIMETH_ENUM(ConnectionEndpointLocatorState, current, last_known);

PLORIMETH_ENUM(ConnectionEvidenceRelationshipState, current, retired);

PLORIMETH_ENUM(ConnectionIdentityPersistence, stable, current_only);

PLORIMETH_ENUM(ConnectionPanelPlacement, required_action, other_possible);

PLORIMETH_ENUM(ConnectionRequirementPolicy, required, optional);

PLORIMETH_ENUM(ConnectionSavedSettingsCondition, history_inconsistent, legacy_conversion_required);

PLORIMETH_ENUM(ConnectionTrustEvaluationScope, endpoint, assignment);
