#pragma once
// The connection roles of a snapshot: what is saved for each role, its
// requirements, the endpoints related to it and those that can be chosen for
// it, how it is presented to the user, and the readiness and overview
// summaries of the whole authority.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/connection_authority/presentation.h"
#include "protocol/connection_authority/discovery_trust.h"
#include "protocol/connection_authority/session_lease.h"
#include "protocol/connection_authority/assignment.h"

struct ConnectionEndpointLocator {
    std::string locator_id;
    ConnectionEndpointLocatorState state{};
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionEndpointLocator&,
                           const ConnectionEndpointLocator&) = default;
};

enum class ConnectionRelationshipAccessState : std::uint8_t { not_held, acquiring, held_open, releasing, failed, unavailable };

struct ConnectionRelationshipAccess {
    ConnectionRelationshipAccessState state{};
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionRelationshipAccess&,
                           const ConnectionRelationshipAccess&) = default;
};

struct ConnectionEndpointRelationship {
    ConnectionAssignment assignment;
    ConnectionPeer peer;
    ConnectionEndpoint endpoint;
    ConnectionPresentationReference selected_identity;
    std::optional<ConnectionPresentationReference> distinguishing_identity;
    std::vector<ConnectionEndpointLocator> locators;
    std::optional<ConnectionRelationshipAccess> access;
    EffectiveIdentityAssuranceProjection peer_effective_identity_assurance;
    EffectiveIdentityAssuranceProjection effective_identity_assurance;
    ConnectionJoinedTrustProjection trust;
    std::vector<ConnectionRequirementTrustReadiness> requirement_trust_readiness;
    ConnectionEndpointObservationState observation;
    std::vector<ConnectionEvidenceProjection> evidence;
    bool evidence_truncated = false;
    std::vector<ConnectionSemanticAction> actions;
    friend bool operator==(const ConnectionEndpointRelationship&,
                           const ConnectionEndpointRelationship&) = default;
};

struct ConnectionSavedSelectionNone {
    friend bool operator==(const ConnectionSavedSelectionNone&,
                           const ConnectionSavedSelectionNone&) = default;
};
struct ConnectionSavedSelectionSelected {
    std::string assignment_id;
    std::uint64_t selection_revision = 0;
    std::string endpoint_id;
    ConnectionPresentationReference device_presentation;
    std::optional<ConnectionPresentationReference> distinguishing_presentation;
    std::optional<ConnectionSemanticAction> clear_action;
    friend bool operator==(const ConnectionSavedSelectionSelected&,
                           const ConnectionSavedSelectionSelected&) = default;
};
struct ConnectionSavedSelectionUnresolved {
    friend bool operator==(const ConnectionSavedSelectionUnresolved&,
                           const ConnectionSavedSelectionUnresolved&) = default;
};
struct ConnectionSavedSelection {
    using None = ConnectionSavedSelectionNone;
    using Selected = ConnectionSavedSelectionSelected;
    using Unresolved = ConnectionSavedSelectionUnresolved;
    std::variant<None, Selected, Unresolved> value;
    friend bool operator==(const ConnectionSavedSelection&,
                           const ConnectionSavedSelection&) = default;
};

enum class ConnectionRoleUserState : std::uint8_t { ready, in_use, action_needed, unavailable };

enum class ConnectionConsumerApplicability : std::uint8_t { applicable, selected, alternative };

enum class ConnectionConsumerActivityState : std::uint8_t { connecting, connected_live, recording, programming, executing, releasing };

enum class ConnectionRolePresenceState : std::uint8_t { not_selected, detected, reported, not_detected, unknown };

enum class ConnectionRoleEmphasis : std::uint8_t { normal, selected, active };

struct ConnectionCapabilityPresentation {
    std::string capability_id;
    std::optional<std::string> presentation_id;
    friend bool operator==(const ConnectionCapabilityPresentation&,
                           const ConnectionCapabilityPresentation&) = default;
};

struct ConnectionBoardSerialComparison {
    std::string saved_serial;
    std::string candidate_serial;
    friend bool operator==(const ConnectionBoardSerialComparison&,
                           const ConnectionBoardSerialComparison&) = default;
};

// `board_serial_comparison` is left out when absent, so `peer` may come first.
struct ConnectionEndpointChoice {
    std::optional<ConnectionBoardSerialComparison> board_serial_comparison;
    ConnectionPeer peer;
    ConnectionEndpoint endpoint;
    ConnectionEndpointChoiceEffect effect{};
    ConnectionPanelPlacement placement{};
    std::vector<ConnectionEndpointLocator> locators;
    std::optional<ConnectionPresentationReference> distinguishing_identity;
    EffectiveIdentityAssuranceProjection peer_effective_identity_assurance;
    EffectiveIdentityAssuranceProjection effective_identity_assurance;
    ConnectionJoinedTrustProjection trust;
    std::vector<ConnectionRequirementTrustReadiness> requirement_trust_readiness;
    ConnectionEndpointObservationState observation;
    std::vector<std::string> eligible_requirement_ids;
    ConnectionSemanticAction select_action;
    friend bool operator==(const ConnectionEndpointChoice&,
                           const ConnectionEndpointChoice&) = default;
};

struct ConnectionConsumerActivity {
    std::string assignment_id;
    std::uint64_t assignment_revision = 0;
    std::string endpoint_id;
    ConnectionConsumerActivityState state{};
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionConsumerActivity&,
                           const ConnectionConsumerActivity&) = default;
};

struct ConnectionRoleConsumerContext {
    std::string requirement_id;
    std::string consumer_id;
    ConnectionPresentationReference purpose_presentation;
    ConnectionConsumerApplicability applicability{};
    std::optional<ConnectionPresentationReference> applicability_presentation;
    std::vector<ConnectionConsumerActivity> activities;
    friend bool operator==(const ConnectionRoleConsumerContext&,
                           const ConnectionRoleConsumerContext&) = default;
};

struct ConnectionRolePresenceProjection {
    ConnectionRolePresenceState state{};
    std::optional<ConnectionPresentationReference> presentation;
    friend bool operator==(const ConnectionRolePresenceProjection&,
                           const ConnectionRolePresenceProjection&) = default;
};

struct ConnectionRoleUserPresentation {
    std::vector<ConnectionRoleConsumerContext> contexts;
    ConnectionRolePresenceProjection presence;
    ConnectionRoleEmphasis emphasis{};
    std::optional<ConnectionPresentationReference> checking_change_presentation;
    std::optional<ConnectionPresentationReference> unconfirmed_change_presentation;
    ConnectionRoleUserState state{};
    ConnectionPresentationReference status_presentation;
    std::optional<ConnectionPresentationReference> change_disclosure_presentation;
    std::optional<ConnectionPresentationReference> pending_presentation;
    std::optional<ConnectionPresentationReference> alternatives_note_presentation;
    friend bool operator==(const ConnectionRoleUserPresentation&,
                           const ConnectionRoleUserPresentation&) = default;
};

struct ConnectionRoleProjection {
    ConnectionSavedSelection saved_selection;
    ConnectionRoleDefinition role;
    std::vector<ConnectionRequirementProjection> requirements;
    std::vector<ConnectionEndpointRelationship> relationships;
    std::vector<ConnectionEndpointChoice> choices;
    std::optional<ConnectionRoleUserPresentation> user_presentation;
    friend bool operator==(const ConnectionRoleProjection&,
                           const ConnectionRoleProjection&) = default;
};

enum class ConnectionAuthorityAvailability : std::uint8_t { available, scope_unavailable, unavailable };

enum class ConnectionAuthorityDisclosure : std::uint8_t { hidden, collapsed, expanded };

enum class ConnectionAuthorityConfigurationState : std::uint8_t { no_requirements, incomplete, complete };

enum class ConnectionAuthorityDemandState : std::uint8_t { idle, satisfied, partial, blocked };

struct ConnectionAuthorityConfigurationProjection {
    ConnectionAuthorityConfigurationState state{};
    std::uint64_t required_requirement_count = 0;
    std::uint64_t assigned_required_requirement_count = 0;
    std::uint64_t optional_requirement_count = 0;
    std::uint64_t assigned_optional_requirement_count = 0;
    friend bool operator==(const ConnectionAuthorityConfigurationProjection&,
                           const ConnectionAuthorityConfigurationProjection&) = default;
};

struct ConnectionAuthorityDemandProjection {
    ConnectionAuthorityDemandState state{};
    std::uint64_t demanded_required_requirement_count = 0;
    std::uint64_t unsatisfied_demanded_required_requirement_count = 0;
    std::uint64_t demanded_optional_requirement_count = 0;
    std::uint64_t unsatisfied_demanded_optional_requirement_count = 0;
    friend bool operator==(const ConnectionAuthorityDemandProjection&,
                           const ConnectionAuthorityDemandProjection&) = default;
};

struct ConnectionEndpointCandidate {
    std::string endpoint_id;
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionEndpointCandidate&,
                           const ConnectionEndpointCandidate&) = default;
};

struct ConnectionStageSelectionGuidance {
    std::string requirement_id;
    std::string role_id;
    std::string presentation_id;
    ConnectionPresentationReference device_presentation;
    std::vector<ConnectionEndpointCandidate> candidates;
    friend bool operator==(const ConnectionStageSelectionGuidance&,
                           const ConnectionStageSelectionGuidance&) = default;
};

// `primary_is_ordinary_idle` is left out when absent and
// `stage_selection_guidance` when empty, so `configuration` may come first.
struct ConnectionAuthorityReadiness {
    std::optional<bool> primary_is_ordinary_idle;
    std::vector<ConnectionStageSelectionGuidance> stage_selection_guidance;
    ConnectionAuthorityConfigurationProjection configuration;
    ConnectionAuthorityDemandProjection demand;
    ConnectionPresentationReference primary_presentation;
    friend bool operator==(const ConnectionAuthorityReadiness&,
                           const ConnectionAuthorityReadiness&) = default;
};

struct ConnectionOtherConfiguredConnections {
    ConnectionPresentationReference heading_presentation;
    std::vector<std::string> role_ids;
    friend bool operator==(const ConnectionOtherConfiguredConnections&,
                           const ConnectionOtherConfiguredConnections&) = default;
};

struct ConnectionUnassignedConnection {
    std::string endpoint_id;
    ConnectionPresentationReference presentation;
    std::optional<ConnectionPresentationReference> locator_presentation;
    friend bool operator==(const ConnectionUnassignedConnection&,
                           const ConnectionUnassignedConnection&) = default;
};

struct ConnectionUnassignedConnections {
    ConnectionPresentationReference heading_presentation;
    std::vector<ConnectionUnassignedConnection> connections;
    friend bool operator==(const ConnectionUnassignedConnections&,
                           const ConnectionUnassignedConnections&) = default;
};

PLORIMETH_CODEC_EXTERN(ConnectionEndpointLocator);
PLORIMETH_CODEC_EXTERN(ConnectionRelationshipAccessState);
PLORIMETH_CODEC_EXTERN(ConnectionRelationshipAccess);
PLORIMETH_CODEC_EXTERN(ConnectionEndpointRelationship);
PLORIMETH_CODEC_EXTERN(ConnectionSavedSelection);
PLORIMETH_CODEC_EXTERN(ConnectionRoleUserState);
PLORIMETH_CODEC_EXTERN(ConnectionConsumerApplicability);
PLORIMETH_CODEC_EXTERN(ConnectionConsumerActivityState);
PLORIMETH_CODEC_EXTERN(ConnectionRolePresenceState);
PLORIMETH_CODEC_EXTERN(ConnectionRoleEmphasis);
PLORIMETH_CODEC_EXTERN(ConnectionCapabilityPresentation);
PLORIMETH_CODEC_EXTERN(ConnectionBoardSerialComparison);
PLORIMETH_CODEC_EXTERN(ConnectionEndpointChoice);
PLORIMETH_CODEC_EXTERN(ConnectionConsumerActivity);
PLORIMETH_CODEC_EXTERN(ConnectionRoleConsumerContext);
PLORIMETH_CODEC_EXTERN(ConnectionRolePresenceProjection);
PLORIMETH_CODEC_EXTERN(ConnectionRoleUserPresentation);
PLORIMETH_CODEC_EXTERN(ConnectionRoleProjection);
PLORIMETH_CODEC_EXTERN(ConnectionAuthorityAvailability);
PLORIMETH_CODEC_EXTERN(ConnectionAuthorityDisclosure);
PLORIMETH_CODEC_EXTERN(ConnectionAuthorityConfigurationState);
PLORIMETH_CODEC_EXTERN(ConnectionAuthorityDemandState);
PLORIMETH_CODEC_EXTERN(ConnectionAuthorityConfigurationProjection);
PLORIMETH_CODEC_EXTERN(ConnectionAuthorityDemandProjection);
PLORIMETH_CODEC_EXTERN(ConnectionEndpointCandidate);
PLORIMETH_CODEC_EXTERN(ConnectionStageSelectionGuidance);
PLORIMETH_CODEC_EXTERN(ConnectionAuthorityReadiness);
PLORIMETH_CODEC_EXTERN(ConnectionOtherConfiguredConnections);
PLORIMETH_CODEC_EXTERN(ConnectionUnassignedConnection);
PLORIMETH_CODEC_EXTERN(ConnectionUnassignedConnections);
