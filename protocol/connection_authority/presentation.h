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

enum class ConnectionPresentationSubstitutionKind : std::uint8_t { text, identifier };

// One named value filled into a presentation.
struct ConnectionPresentationSubstitution {
    std::string key;
    ConnectionPresentationSubstitutionKind kind{};
    std::string value;
    friend bool operator==(const ConnectionPresentationSubstitution&,
                           const ConnectionPresentationSubstitution&) = default;
};

// A presentation kept by the presentation side, named by id, with its substitutions.
struct ConnectionPresentationReference {
    std::string presentation_id;
    std::vector<ConnectionPresentationSubstitution> substitutions;
    friend bool operator==(const ConnectionPresentationReference&,
                           const ConnectionPresentationReference&) = default;
};

struct ConnectionAllowedSubstitution {
    std::string key;
    ConnectionPresentationSubstitutionKind kind{};
    friend bool operator==(const ConnectionAllowedSubstitution&,
                           const ConnectionAllowedSubstitution&) = default;
};

struct ConnectionAuthorityScope {
    Identifier project_id;
    std::optional<Identifier> selector;
    friend bool operator==(const ConnectionAuthorityScope&,
                           const ConnectionAuthorityScope&) = default;
};

enum class ConnectionIdentityAssurance : std::uint8_t { self_asserted, integration_asserted, authority_verified };

struct ConnectionStableIdentity {
    Identifier identity_domain_id;
    Identifier subject_id;
    Identifier generation_id;
    ConnectionIdentityAssurance assurance{};
    Identifier assertion_source_id;
    friend bool operator==(const ConnectionStableIdentity&,
                           const ConnectionStableIdentity&) = default;
};

enum class ConnectionDiscoveryDegradationReason : std::uint8_t { invalid_observation, detection_failure };

enum class ConnectionDiscoveryIssueKind : std::uint8_t { ambiguous_resolved_handle, identity_alias };

enum class ConnectionEndpointChoiceEffect : std::uint8_t { initial_selection, replacement };

enum class ConnectionEndpointLocatorState : std::uint8_t { current, last_known };

enum class ConnectionEvidenceRelationshipState : std::uint8_t { current, retired };

enum class ConnectionIdentityPersistence : std::uint8_t { stable, current_only };

enum class ConnectionPanelPlacement : std::uint8_t { required_action, other_possible };

enum class ConnectionRequirementPolicy : std::uint8_t { required, optional };

enum class ConnectionSavedSettingsCondition : std::uint8_t { history_inconsistent, legacy_conversion_required };

enum class ConnectionTrustEvaluationScope : std::uint8_t { endpoint, assignment };

PLORIMETH_CODEC_EXTERN(ConnectionPresentationSubstitutionKind);
PLORIMETH_CODEC_EXTERN(ConnectionPresentationSubstitution);
PLORIMETH_CODEC_EXTERN(ConnectionPresentationReference);
PLORIMETH_CODEC_EXTERN(ConnectionAllowedSubstitution);
PLORIMETH_CODEC_EXTERN(ConnectionAuthorityScope);
PLORIMETH_CODEC_EXTERN(ConnectionIdentityAssurance);
PLORIMETH_CODEC_EXTERN(ConnectionStableIdentity);
PLORIMETH_CODEC_EXTERN(ConnectionDiscoveryDegradationReason);
PLORIMETH_CODEC_EXTERN(ConnectionDiscoveryIssueKind);
PLORIMETH_CODEC_EXTERN(ConnectionEndpointChoiceEffect);
PLORIMETH_CODEC_EXTERN(ConnectionEndpointLocatorState);
PLORIMETH_CODEC_EXTERN(ConnectionEvidenceRelationshipState);
PLORIMETH_CODEC_EXTERN(ConnectionIdentityPersistence);
PLORIMETH_CODEC_EXTERN(ConnectionPanelPlacement);
PLORIMETH_CODEC_EXTERN(ConnectionRequirementPolicy);
PLORIMETH_CODEC_EXTERN(ConnectionSavedSettingsCondition);
PLORIMETH_CODEC_EXTERN(ConnectionTrustEvaluationScope);
