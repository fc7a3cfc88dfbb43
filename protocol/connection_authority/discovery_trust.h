#pragma once
// What discovery knows of peers, endpoints and paths, the connection
// requirements with their trust prerequisites, and the trust and discovery
// sources with their statuses, issues and quotas.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/connection_authority/presentation.h"

enum class ConnectionSessionSemantics : std::uint8_t { none, request_response, persistent_stream, interactive };

enum class ConnectionSharingPolicy : std::uint8_t { exclusive, shared_read, shared_request, multiplexed, unsupported };

enum class ConnectionTrustAxis : std::uint8_t { identity_verification, trust_decision, credential_readiness, capability_authorization };

enum class ConnectionTrustSourceState : std::uint8_t { never_reported, current_available, current_degraded, unavailable };

// Same names, in the same order, as the variants of ConnectionTrustReadinessBlocker.
enum class ConnectionTrustReadinessBlockerKind : std::uint8_t { assignment_required_for_trust, identity_assurance_insufficient, trust_unknown, trust_rejected, trust_authority_unavailable, authentication_unknown, authentication_action_required, authentication_rejected, authentication_authority_unavailable, capability_authorization_unknown, capability_authorization_rejected, authorization_authority_unavailable };

struct ConnectionTrustBlockerPresentation {
    ConnectionTrustReadinessBlockerKind kind{};
    std::string presentation_id;
    friend bool operator==(const ConnectionTrustBlockerPresentation&,
                           const ConnectionTrustBlockerPresentation&) = default;
};

struct ConnectionTrustPrerequisite {
    ConnectionTrustEvaluationScope evaluation_scope{};
    bool trust_required = false;
    bool authentication_required = false;
    bool capability_authorization_required = false;
    std::vector<std::string> accepted_credential_kind_ids;
    std::vector<ConnectionTrustBlockerPresentation> blocker_presentations;
    friend bool operator==(const ConnectionTrustPrerequisite&,
                           const ConnectionTrustPrerequisite&) = default;
};

struct ConnectionRequirement {
    std::string requirement_id;
    std::string consumer_id;
    std::string consumer_presentation_id;
    std::string role_id;
    std::vector<std::string> required_capability_ids;
    std::vector<std::string> accepted_protocol_ids;
    std::vector<std::string> accepted_medium_ids;
    ConnectionRequirementPolicy policy{};
    ConnectionSessionSemantics session_semantics{};
    ConnectionSharingPolicy sharing_policy{};
    ConnectionIdentityAssurance minimum_identity_assurance{};
    ConnectionTrustPrerequisite trust_prerequisite;
    std::optional<std::string> mechanism_attribution_id;
    friend bool operator==(const ConnectionRequirement&,
                           const ConnectionRequirement&) = default;
};

struct ConnectionPeer {
    std::string peer_id;
    ConnectionStableIdentity identity;
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionPeer&,
                           const ConnectionPeer&) = default;
};

struct ConnectionAccessProfile {
    std::string access_id;
    std::string protocol_id;
    std::string medium_id;
    std::optional<ConnectionPresentationReference> presentation;
    std::optional<ConnectionPresentationReference> last_known_presentation;
    friend bool operator==(const ConnectionAccessProfile&,
                           const ConnectionAccessProfile&) = default;
};

struct ConnectionEndpoint {
    std::string endpoint_id;
    std::string peer_id;
    ConnectionStableIdentity identity;
    ConnectionIdentityPersistence identity_persistence{};
    std::vector<std::string> capability_ids;
    std::vector<ConnectionAccessProfile> access_profiles;
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionEndpoint&,
                           const ConnectionEndpoint&) = default;
};

struct ConnectionPath {
    std::string path_id;
    std::string endpoint_id;
    std::string access_id;
    std::string resolved_handle;
    friend bool operator==(const ConnectionPath&,
                           const ConnectionPath&) = default;
};

struct ConnectionObservedPath {
    std::string source_id;
    std::string generation_id;
    ConnectionPath path;
    std::optional<std::string> shared_path_group_id;
    friend bool operator==(const ConnectionObservedPath&,
                           const ConnectionObservedPath&) = default;
};

// Externally tagged: "unknown" and "not_observed" are bare strings; an endpoint
// observed through no path is still "observed", with an empty list.
struct ConnectionEndpointObservationStateUnknown {
    friend bool operator==(const ConnectionEndpointObservationStateUnknown&,
                           const ConnectionEndpointObservationStateUnknown&) = default;
};
struct ConnectionEndpointObservationStateNotObserved {
    friend bool operator==(const ConnectionEndpointObservationStateNotObserved&,
                           const ConnectionEndpointObservationStateNotObserved&) = default;
};
struct ConnectionEndpointObservationStateObserved {
    std::vector<ConnectionObservedPath> paths;
    friend bool operator==(const ConnectionEndpointObservationStateObserved&,
                           const ConnectionEndpointObservationStateObserved&) = default;
};
struct ConnectionEndpointObservationState {
    using Unknown = ConnectionEndpointObservationStateUnknown;
    using NotObserved = ConnectionEndpointObservationStateNotObserved;
    using Observed = ConnectionEndpointObservationStateObserved;
    std::variant<Unknown, NotObserved, Observed> value;
    friend bool operator==(const ConnectionEndpointObservationState&,
                           const ConnectionEndpointObservationState&) = default;
};

struct ConnectionDiscoveryQuota {
    std::uint64_t max_peers = 0;
    std::uint64_t max_endpoints = 0;
    std::uint64_t max_paths = 0;
    std::uint64_t max_resolved_handle_bytes = 0;
    friend bool operator==(const ConnectionDiscoveryQuota&,
                           const ConnectionDiscoveryQuota&) = default;
};

enum class ConnectionTrustPresentationState : std::uint8_t { identity_verified, trust_unknown, trust_trusted, trust_rejected, trust_unavailable, credential_unknown, credential_ready, credential_action_required, credential_rejected, credential_unavailable, authorization_unknown, authorization_authorized, authorization_rejected, authorization_unavailable };

enum class ConnectionTrustDecisionState : std::uint8_t { unknown, trusted, rejected, unavailable };

enum class ConnectionCredentialReadinessState : std::uint8_t { unknown, ready, action_required, rejected, unavailable };

enum class ConnectionCapabilityAuthorizationState : std::uint8_t { unknown, authorized, rejected, unavailable };

// Unlike ConnectionPresentationSubstitution, a trust substitution has no kind.
struct ConnectionTrustPresentationSubstitution {
    std::string key;
    std::string value;
    friend bool operator==(const ConnectionTrustPresentationSubstitution&,
                           const ConnectionTrustPresentationSubstitution&) = default;
};

struct ConnectionTrustPresentationReference {
    std::string presentation_id;
    std::vector<ConnectionTrustPresentationSubstitution> substitutions;
    friend bool operator==(const ConnectionTrustPresentationReference&,
                           const ConnectionTrustPresentationReference&) = default;
};

struct ConnectionTrustVerificationProvenance {
    std::string trust_source_id;
    std::string trust_generation_id;
    friend bool operator==(const ConnectionTrustVerificationProvenance&,
                           const ConnectionTrustVerificationProvenance&) = default;
};

struct EffectiveIdentityAssuranceProjection {
    ConnectionIdentityAssurance assurance{};
    std::vector<ConnectionTrustVerificationProvenance> verification_provenance;
    friend bool operator==(const EffectiveIdentityAssuranceProjection&,
                           const EffectiveIdentityAssuranceProjection&) = default;
};

struct ConnectionTrustDecisionProjection {
    ConnectionTrustDecisionState state{};
    std::vector<std::string> source_ids;
    std::optional<ConnectionTrustPresentationReference> presentation;
    friend bool operator==(const ConnectionTrustDecisionProjection&,
                           const ConnectionTrustDecisionProjection&) = default;
};

struct ConnectionCredentialReadinessProjection {
    std::string credential_reference_id;
    std::optional<std::string> credential_authority_id;
    std::optional<std::string> credential_kind_id;
    ConnectionCredentialReadinessState state{};
    std::vector<std::string> source_ids;
    std::optional<ConnectionTrustPresentationReference> presentation;
    friend bool operator==(const ConnectionCredentialReadinessProjection&,
                           const ConnectionCredentialReadinessProjection&) = default;
};

struct ConnectionCapabilityAuthorizationProjection {
    std::string capability_id;
    ConnectionCapabilityAuthorizationState state{};
    std::vector<std::string> source_ids;
    std::optional<ConnectionTrustPresentationReference> presentation;
    friend bool operator==(const ConnectionCapabilityAuthorizationProjection&,
                           const ConnectionCapabilityAuthorizationProjection&) = default;
};

struct ConnectionSubjectTrustProjection {
    ConnectionTrustDecisionProjection decision;
    std::vector<ConnectionCredentialReadinessProjection> credentials;
    std::vector<ConnectionCapabilityAuthorizationProjection> authorizations;
    friend bool operator==(const ConnectionSubjectTrustProjection&,
                           const ConnectionSubjectTrustProjection&) = default;
};

struct ConnectionJoinedTrustProjection {
    ConnectionSubjectTrustProjection endpoint;
    std::optional<ConnectionSubjectTrustProjection> assignment;
    friend bool operator==(const ConnectionJoinedTrustProjection&,
                           const ConnectionJoinedTrustProjection&) = default;
};

// In the authentication variants the kind comes before the reference, the
// reverse of ConnectionCredentialReadinessProjection.
struct ConnectionTrustReadinessBlockerAssignmentRequiredForTrust {
    friend bool operator==(const ConnectionTrustReadinessBlockerAssignmentRequiredForTrust&,
                           const ConnectionTrustReadinessBlockerAssignmentRequiredForTrust&) = default;
};
struct ConnectionTrustReadinessBlockerIdentityAssuranceInsufficient {
    friend bool operator==(const ConnectionTrustReadinessBlockerIdentityAssuranceInsufficient&,
                           const ConnectionTrustReadinessBlockerIdentityAssuranceInsufficient&) = default;
};
struct ConnectionTrustReadinessBlockerTrustUnknown {
    friend bool operator==(const ConnectionTrustReadinessBlockerTrustUnknown&,
                           const ConnectionTrustReadinessBlockerTrustUnknown&) = default;
};
struct ConnectionTrustReadinessBlockerTrustRejected {
    friend bool operator==(const ConnectionTrustReadinessBlockerTrustRejected&,
                           const ConnectionTrustReadinessBlockerTrustRejected&) = default;
};
struct ConnectionTrustReadinessBlockerTrustAuthorityUnavailable {
    friend bool operator==(const ConnectionTrustReadinessBlockerTrustAuthorityUnavailable&,
                           const ConnectionTrustReadinessBlockerTrustAuthorityUnavailable&) = default;
};
struct ConnectionTrustReadinessBlockerAuthenticationUnknown {
    std::optional<std::string> credential_kind_id;
    std::optional<std::string> credential_reference_id;
    friend bool operator==(const ConnectionTrustReadinessBlockerAuthenticationUnknown&,
                           const ConnectionTrustReadinessBlockerAuthenticationUnknown&) = default;
};
struct ConnectionTrustReadinessBlockerAuthenticationActionRequired {
    std::optional<std::string> credential_kind_id;
    std::optional<std::string> credential_reference_id;
    friend bool operator==(const ConnectionTrustReadinessBlockerAuthenticationActionRequired&,
                           const ConnectionTrustReadinessBlockerAuthenticationActionRequired&) = default;
};
struct ConnectionTrustReadinessBlockerAuthenticationRejected {
    std::optional<std::string> credential_kind_id;
    std::optional<std::string> credential_reference_id;
    friend bool operator==(const ConnectionTrustReadinessBlockerAuthenticationRejected&,
                           const ConnectionTrustReadinessBlockerAuthenticationRejected&) = default;
};
struct ConnectionTrustReadinessBlockerAuthenticationAuthorityUnavailable {
    std::optional<std::string> credential_kind_id;
    std::optional<std::string> credential_reference_id;
    friend bool operator==(const ConnectionTrustReadinessBlockerAuthenticationAuthorityUnavailable&,
                           const ConnectionTrustReadinessBlockerAuthenticationAuthorityUnavailable&) = default;
};
struct ConnectionTrustReadinessBlockerCapabilityAuthorizationUnknown {
    std::string capability_id;
    friend bool operator==(const ConnectionTrustReadinessBlockerCapabilityAuthorizationUnknown&,
                           const ConnectionTrustReadinessBlockerCapabilityAuthorizationUnknown&) = default;
};
struct ConnectionTrustReadinessBlockerCapabilityAuthorizationRejected {
    std::string capability_id;
    friend bool operator==(const ConnectionTrustReadinessBlockerCapabilityAuthorizationRejected&,
                           const ConnectionTrustReadinessBlockerCapabilityAuthorizationRejected&) = default;
};
struct ConnectionTrustReadinessBlockerAuthorizationAuthorityUnavailable {
    std::string capability_id;
    friend bool operator==(const ConnectionTrustReadinessBlockerAuthorizationAuthorityUnavailable&,
                           const ConnectionTrustReadinessBlockerAuthorizationAuthorityUnavailable&) = default;
};
struct ConnectionTrustReadinessBlocker {
    using AssignmentRequiredForTrust = ConnectionTrustReadinessBlockerAssignmentRequiredForTrust;
    using IdentityAssuranceInsufficient = ConnectionTrustReadinessBlockerIdentityAssuranceInsufficient;
    using TrustUnknown = ConnectionTrustReadinessBlockerTrustUnknown;
    using TrustRejected = ConnectionTrustReadinessBlockerTrustRejected;
    using TrustAuthorityUnavailable = ConnectionTrustReadinessBlockerTrustAuthorityUnavailable;
    using AuthenticationUnknown = ConnectionTrustReadinessBlockerAuthenticationUnknown;
    using AuthenticationActionRequired = ConnectionTrustReadinessBlockerAuthenticationActionRequired;
    using AuthenticationRejected = ConnectionTrustReadinessBlockerAuthenticationRejected;
    using AuthenticationAuthorityUnavailable = ConnectionTrustReadinessBlockerAuthenticationAuthorityUnavailable;
    using CapabilityAuthorizationUnknown = ConnectionTrustReadinessBlockerCapabilityAuthorizationUnknown;
    using CapabilityAuthorizationRejected = ConnectionTrustReadinessBlockerCapabilityAuthorizationRejected;
    using AuthorizationAuthorityUnavailable = ConnectionTrustReadinessBlockerAuthorizationAuthorityUnavailable;
    std::variant<AssignmentRequiredForTrust, IdentityAssuranceInsufficient, TrustUnknown, TrustRejected, TrustAuthorityUnavailable, AuthenticationUnknown, AuthenticationActionRequired, AuthenticationRejected, AuthenticationAuthorityUnavailable, CapabilityAuthorizationUnknown, CapabilityAuthorizationRejected, AuthorizationAuthorityUnavailable> value;
    friend bool operator==(const ConnectionTrustReadinessBlocker&,
                           const ConnectionTrustReadinessBlocker&) = default;
};

struct ConnectionRequirementTrustBlocker {
    ConnectionTrustReadinessBlocker blocker;
    ConnectionTrustPresentationReference presentation;
    friend bool operator==(const ConnectionRequirementTrustBlocker&,
                           const ConnectionRequirementTrustBlocker&) = default;
};

struct ConnectionRequirementTrustReadiness {
    std::string requirement_id;
    bool ready = false;
    std::vector<ConnectionRequirementTrustBlocker> blockers;
    friend bool operator==(const ConnectionRequirementTrustReadiness&,
                           const ConnectionRequirementTrustReadiness&) = default;
};

enum class ConnectionTrustHealth : std::uint8_t { available, degraded, unavailable };

struct ConnectionTrustQuota {
    std::uint64_t max_subject_assertions = 0;
    std::uint64_t max_credential_reference_assertions = 0;
    std::uint64_t max_capability_authorization_assertions = 0;
    std::uint64_t max_substitution_value_bytes = 0;
    friend bool operator==(const ConnectionTrustQuota&,
                           const ConnectionTrustQuota&) = default;
};

struct ConnectionTrustPresentationDefinition {
    ConnectionTrustPresentationState state{};
    std::string presentation_id;
    friend bool operator==(const ConnectionTrustPresentationDefinition&,
                           const ConnectionTrustPresentationDefinition&) = default;
};

struct ConnectionTrustSource {
    std::string source_id;
    std::vector<ConnectionTrustAxis> owned_axes;
    std::vector<std::string> allowed_credential_kind_ids;
    std::vector<std::string> allowed_capability_ids;
    std::vector<ConnectionTrustPresentationDefinition> presentations;
    std::vector<std::string> allowed_substitution_keys;
    ConnectionTrustQuota quota;
    friend bool operator==(const ConnectionTrustSource&,
                           const ConnectionTrustSource&) = default;
};

struct ConnectionTrustSourceStatus {
    std::string source_id;
    ConnectionTrustSourceState state{};
    std::uint64_t revision = 0;
    std::optional<std::string> generation_id;
    friend bool operator==(const ConnectionTrustSourceStatus&,
                           const ConnectionTrustSourceStatus&) = default;
};

enum class ConnectionTrustIssueKind : std::uint8_t { invalid_snapshot_definitions, inapplicable_subject, identity_mismatch, assignment_mismatch, capability_mismatch, self_verification };

struct ConnectionTrustIssue {
    ConnectionTrustIssueKind kind{};
    std::vector<std::string> source_ids;
    std::vector<std::string> peer_ids;
    std::vector<std::string> endpoint_ids;
    std::vector<std::string> assignment_ids;
    std::vector<std::string> capability_ids;
    friend bool operator==(const ConnectionTrustIssue&,
                           const ConnectionTrustIssue&) = default;
};

// A separate vocabulary from ConnectionTrustHealth, with the same names.
enum class ConnectionDiscoveryHealth : std::uint8_t { available, degraded, unavailable };

struct ConnectionDiscoverySource {
    std::string source_id;
    std::string peer_presentation_id;
    std::string endpoint_presentation_id;
    std::string candidate_action_presentation_id;
    std::string replacement_action_presentation_id;
    std::optional<std::string> candidate_blocker_presentation_id;
    std::vector<std::string> supplemental_presentation_ids;
    std::uint64_t action_template_revision = 0;
    std::vector<std::string> allowed_assertion_source_ids;
    ConnectionIdentityAssurance maximum_identity_assurance{};
    std::vector<ConnectionAllowedSubstitution> allowed_substitutions;
    ConnectionDiscoveryQuota quota;
    friend bool operator==(const ConnectionDiscoverySource&,
                           const ConnectionDiscoverySource&) = default;
};

struct ConnectionDiscoveryIssue {
    ConnectionDiscoveryIssueKind kind{};
    std::vector<std::string> source_ids;
    std::vector<std::string> peer_ids;
    std::vector<std::string> endpoint_ids;
    std::vector<std::string> path_ids;
    friend bool operator==(const ConnectionDiscoveryIssue&,
                           const ConnectionDiscoveryIssue&) = default;
};

struct ConnectionDiscoveryDegradation {
    std::string source_id;
    ConnectionDiscoveryDegradationReason reason{};
    ConnectionPanelPlacement placement{};
    std::optional<std::uint64_t> observation_count;
    std::optional<std::string> diagnostic_detail;
    ConnectionPresentationReference status_presentation;
    friend bool operator==(const ConnectionDiscoveryDegradation&,
                           const ConnectionDiscoveryDegradation&) = default;
};

enum class ConnectionNonActionableObservationReason : std::uint8_t { incompatible_role, source_reported_failure, invalid_locator, indeterminate_identity };

struct ConnectionNonActionableObservation {
    ConnectionNonActionableObservationReason reason{};
    ConnectionPresentationReference locator_presentation;
    ConnectionPresentationReference purpose_presentation;
    friend bool operator==(const ConnectionNonActionableObservation&,
                           const ConnectionNonActionableObservation&) = default;
};

struct ConnectionNonActionableObservationGroup {
    ConnectionPresentationReference heading_presentation;
    ConnectionPresentationReference detail_presentation;
    std::vector<ConnectionNonActionableObservation> observations;
    friend bool operator==(const ConnectionNonActionableObservationGroup&,
                           const ConnectionNonActionableObservationGroup&) = default;
};

// `presentation_substitutions` is left out when empty.
struct ConnectionRoleDefinition {
    std::string role_id;
    std::string presentation_id;
    std::vector<ConnectionPresentationSubstitution> presentation_substitutions;
    friend bool operator==(const ConnectionRoleDefinition&,
                           const ConnectionRoleDefinition&) = default;
};

PLORIMETH_CODEC_EXTERN(ConnectionSessionSemantics);
PLORIMETH_CODEC_EXTERN(ConnectionSharingPolicy);
PLORIMETH_CODEC_EXTERN(ConnectionTrustAxis);
PLORIMETH_CODEC_EXTERN(ConnectionTrustSourceState);
PLORIMETH_CODEC_EXTERN(ConnectionTrustReadinessBlockerKind);
PLORIMETH_CODEC_EXTERN(ConnectionTrustBlockerPresentation);
PLORIMETH_CODEC_EXTERN(ConnectionTrustPrerequisite);
PLORIMETH_CODEC_EXTERN(ConnectionRequirement);
PLORIMETH_CODEC_EXTERN(ConnectionPeer);
PLORIMETH_CODEC_EXTERN(ConnectionAccessProfile);
PLORIMETH_CODEC_EXTERN(ConnectionEndpoint);
PLORIMETH_CODEC_EXTERN(ConnectionPath);
PLORIMETH_CODEC_EXTERN(ConnectionObservedPath);
PLORIMETH_CODEC_EXTERN(ConnectionEndpointObservationState);
PLORIMETH_CODEC_EXTERN(ConnectionDiscoveryQuota);
PLORIMETH_CODEC_EXTERN(ConnectionTrustPresentationState);
PLORIMETH_CODEC_EXTERN(ConnectionTrustDecisionState);
PLORIMETH_CODEC_EXTERN(ConnectionCredentialReadinessState);
PLORIMETH_CODEC_EXTERN(ConnectionCapabilityAuthorizationState);
PLORIMETH_CODEC_EXTERN(ConnectionTrustPresentationSubstitution);
PLORIMETH_CODEC_EXTERN(ConnectionTrustPresentationReference);
PLORIMETH_CODEC_EXTERN(ConnectionTrustVerificationProvenance);
PLORIMETH_CODEC_EXTERN(EffectiveIdentityAssuranceProjection);
PLORIMETH_CODEC_EXTERN(ConnectionTrustDecisionProjection);
PLORIMETH_CODEC_EXTERN(ConnectionCredentialReadinessProjection);
PLORIMETH_CODEC_EXTERN(ConnectionCapabilityAuthorizationProjection);
PLORIMETH_CODEC_EXTERN(ConnectionSubjectTrustProjection);
PLORIMETH_CODEC_EXTERN(ConnectionJoinedTrustProjection);
PLORIMETH_CODEC_EXTERN(ConnectionTrustReadinessBlocker);
PLORIMETH_CODEC_EXTERN(ConnectionRequirementTrustBlocker);
PLORIMETH_CODEC_EXTERN(ConnectionRequirementTrustReadiness);
PLORIMETH_CODEC_EXTERN(ConnectionTrustHealth);
PLORIMETH_CODEC_EXTERN(ConnectionTrustQuota);
PLORIMETH_CODEC_EXTERN(ConnectionTrustPresentationDefinition);
PLORIMETH_CODEC_EXTERN(ConnectionTrustSource);
PLORIMETH_CODEC_EXTERN(ConnectionTrustSourceStatus);
PLORIMETH_CODEC_EXTERN(ConnectionTrustIssueKind);
PLORIMETH_CODEC_EXTERN(ConnectionTrustIssue);
PLORIMETH_CODEC_EXTERN(ConnectionDiscoveryHealth);
PLORIMETH_CODEC_EXTERN(ConnectionDiscoverySource);
PLORIMETH_CODEC_EXTERN(ConnectionDiscoveryIssue);
PLORIMETH_CODEC_EXTERN(ConnectionDiscoveryDegradation);
PLORIMETH_CODEC_EXTERN(ConnectionNonActionableObservationReason);
PLORIMETH_CODEC_EXTERN(ConnectionNonActionableObservation);
PLORIMETH_CODEC_EXTERN(ConnectionNonActionableObservationGroup);
PLORIMETH_CODEC_EXTERN(ConnectionRoleDefinition);
