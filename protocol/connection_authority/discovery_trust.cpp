#include "protocol/connection_authority/discovery_trust.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<ConnectionSessionSemantics> {
    static constexpr std::string_view type_name = "ConnectionSessionSemantics";
    static constexpr auto names = std::to_array<std::string_view>({"none", "request_response", "persistent_stream", "interactive"});
};
template <> struct codec::EnumSpec<ConnectionSharingPolicy> {
    static constexpr std::string_view type_name = "ConnectionSharingPolicy";
    static constexpr auto names = std::to_array<std::string_view>({"exclusive", "shared_read", "shared_request", "multiplexed", "unsupported"});
};
template <> struct codec::EnumSpec<ConnectionTrustAxis> {
    static constexpr std::string_view type_name = "ConnectionTrustAxis";
    static constexpr auto names = std::to_array<std::string_view>({"identity_verification", "trust_decision", "credential_readiness", "capability_authorization"});
};
template <> struct codec::EnumSpec<ConnectionTrustSourceState> {
    static constexpr std::string_view type_name = "ConnectionTrustSourceState";
    static constexpr auto names = std::to_array<std::string_view>({"never_reported", "current_available", "current_degraded", "unavailable"});
};
template <> struct codec::EnumSpec<ConnectionTrustReadinessBlockerKind> {
    static constexpr std::string_view type_name = "ConnectionTrustReadinessBlockerKind";
    static constexpr auto names = std::to_array<std::string_view>({"assignment_required_for_trust", "identity_assurance_insufficient", "trust_unknown", "trust_rejected", "trust_authority_unavailable", "authentication_unknown", "authentication_action_required", "authentication_rejected", "authentication_authority_unavailable", "capability_authorization_unknown", "capability_authorization_rejected", "authorization_authority_unavailable"});
};
template <> struct codec::RecordSpec<ConnectionTrustBlockerPresentation> {
    using T = ConnectionTrustBlockerPresentation;
    static constexpr std::string_view type_name = "ConnectionTrustBlockerPresentation";
    static constexpr auto fields = codec::fields(
        codec::required("kind", &T::kind),
        codec::required("presentation_id", &T::presentation_id));
};
template <> struct codec::RecordSpec<ConnectionTrustPrerequisite> {
    using T = ConnectionTrustPrerequisite;
    static constexpr std::string_view type_name = "ConnectionTrustPrerequisite";
    static constexpr auto fields = codec::fields(
        codec::required("evaluation_scope", &T::evaluation_scope),
        codec::required("trust_required", &T::trust_required),
        codec::required("authentication_required", &T::authentication_required),
        codec::required("capability_authorization_required", &T::capability_authorization_required),
        codec::required("accepted_credential_kind_ids", &T::accepted_credential_kind_ids),
        codec::required("blocker_presentations", &T::blocker_presentations));
};
template <> struct codec::RecordSpec<ConnectionRequirement> {
    using T = ConnectionRequirement;
    static constexpr std::string_view type_name = "ConnectionRequirement";
    static constexpr auto fields = codec::fields(
        codec::required("requirement_id", &T::requirement_id),
        codec::required("consumer_id", &T::consumer_id),
        codec::required("consumer_presentation_id", &T::consumer_presentation_id),
        codec::required("role_id", &T::role_id),
        codec::required("required_capability_ids", &T::required_capability_ids),
        codec::required("accepted_protocol_ids", &T::accepted_protocol_ids),
        codec::required("accepted_medium_ids", &T::accepted_medium_ids),
        codec::required("policy", &T::policy),
        codec::required("session_semantics", &T::session_semantics),
        codec::required("sharing_policy", &T::sharing_policy),
        codec::required("minimum_identity_assurance", &T::minimum_identity_assurance),
        codec::required("trust_prerequisite", &T::trust_prerequisite),
        codec::optional("mechanism_attribution_id", &T::mechanism_attribution_id));
};
template <> struct codec::RecordSpec<ConnectionPeer> {
    using T = ConnectionPeer;
    static constexpr std::string_view type_name = "ConnectionPeer";
    static constexpr auto fields = codec::fields(
        codec::required("peer_id", &T::peer_id),
        codec::required("identity", &T::identity),
        codec::required("presentation", &T::presentation));
};
template <> struct codec::RecordSpec<ConnectionAccessProfile> {
    using T = ConnectionAccessProfile;
    static constexpr std::string_view type_name = "ConnectionAccessProfile";
    static constexpr auto fields = codec::fields(
        codec::required("access_id", &T::access_id),
        codec::required("protocol_id", &T::protocol_id),
        codec::required("medium_id", &T::medium_id),
        codec::optional("presentation", &T::presentation),
        codec::optional("last_known_presentation", &T::last_known_presentation));
};
template <> struct codec::RecordSpec<ConnectionEndpoint> {
    using T = ConnectionEndpoint;
    static constexpr std::string_view type_name = "ConnectionEndpoint";
    static constexpr auto fields = codec::fields(
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("peer_id", &T::peer_id),
        codec::required("identity", &T::identity),
        codec::required("identity_persistence", &T::identity_persistence),
        codec::required("capability_ids", &T::capability_ids),
        codec::required("access_profiles", &T::access_profiles),
        codec::required("presentation", &T::presentation));
};
template <> struct codec::RecordSpec<ConnectionPath> {
    using T = ConnectionPath;
    static constexpr std::string_view type_name = "ConnectionPath";
    static constexpr auto fields = codec::fields(
        codec::required("path_id", &T::path_id),
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("access_id", &T::access_id),
        codec::required("resolved_handle", &T::resolved_handle));
};
template <> struct codec::RecordSpec<ConnectionObservedPath> {
    using T = ConnectionObservedPath;
    static constexpr std::string_view type_name = "ConnectionObservedPath";
    static constexpr auto fields = codec::fields(
        codec::required("source_id", &T::source_id),
        codec::required("generation_id", &T::generation_id),
        codec::required("path", &T::path),
        codec::optional("shared_path_group_id", &T::shared_path_group_id));
};
template <> struct codec::RecordSpec<ConnectionEndpointObservationStateObserved> {
    using T = ConnectionEndpointObservationStateObserved;
    static constexpr auto fields = codec::fields(
        codec::required("paths", &T::paths));
};
template <> struct codec::UnionSpec<ConnectionEndpointObservationState> {
    static constexpr std::string_view type_name = "ConnectionEndpointObservationState";
    static constexpr auto variants = codec::variants(
        codec::bare("unknown", "Unknown"),
        codec::bare("not_observed", "NotObserved"),
        codec::fields_variant("observed", "Observed"));
};
template <> struct codec::RecordSpec<ConnectionDiscoveryQuota> {
    using T = ConnectionDiscoveryQuota;
    static constexpr std::string_view type_name = "ConnectionDiscoveryQuota";
    static constexpr auto fields = codec::fields(
        codec::required("max_peers", &T::max_peers),
        codec::required("max_endpoints", &T::max_endpoints),
        codec::required("max_paths", &T::max_paths),
        codec::required("max_resolved_handle_bytes", &T::max_resolved_handle_bytes));
};
template <> struct codec::EnumSpec<ConnectionTrustPresentationState> {
    static constexpr std::string_view type_name = "ConnectionTrustPresentationState";
    static constexpr auto names = std::to_array<std::string_view>({"identity_verified", "trust_unknown", "trust_trusted", "trust_rejected", "trust_unavailable", "credential_unknown", "credential_ready", "credential_action_required", "credential_rejected", "credential_unavailable", "authorization_unknown", "authorization_authorized", "authorization_rejected", "authorization_unavailable"});
};
template <> struct codec::EnumSpec<ConnectionTrustDecisionState> {
    static constexpr std::string_view type_name = "ConnectionTrustDecisionState";
    static constexpr auto names = std::to_array<std::string_view>({"unknown", "trusted", "rejected", "unavailable"});
};
template <> struct codec::EnumSpec<ConnectionCredentialReadinessState> {
    static constexpr std::string_view type_name = "ConnectionCredentialReadinessState";
    static constexpr auto names = std::to_array<std::string_view>({"unknown", "ready", "action_required", "rejected", "unavailable"});
};
template <> struct codec::EnumSpec<ConnectionCapabilityAuthorizationState> {
    static constexpr std::string_view type_name = "ConnectionCapabilityAuthorizationState";
    static constexpr auto names = std::to_array<std::string_view>({"unknown", "authorized", "rejected", "unavailable"});
};
template <> struct codec::RecordSpec<ConnectionTrustPresentationSubstitution> {
    using T = ConnectionTrustPresentationSubstitution;
    static constexpr std::string_view type_name = "ConnectionTrustPresentationSubstitution";
    static constexpr auto fields = codec::fields(
        codec::required("key", &T::key),
        codec::required("value", &T::value));
};
template <> struct codec::RecordSpec<ConnectionTrustPresentationReference> {
    using T = ConnectionTrustPresentationReference;
    static constexpr std::string_view type_name = "ConnectionTrustPresentationReference";
    static constexpr auto fields = codec::fields(
        codec::required("presentation_id", &T::presentation_id),
        codec::required("substitutions", &T::substitutions));
};
template <> struct codec::RecordSpec<ConnectionTrustVerificationProvenance> {
    using T = ConnectionTrustVerificationProvenance;
    static constexpr std::string_view type_name = "ConnectionTrustVerificationProvenance";
    static constexpr auto fields = codec::fields(
        codec::required("trust_source_id", &T::trust_source_id),
        codec::required("trust_generation_id", &T::trust_generation_id));
};
template <> struct codec::RecordSpec<EffectiveIdentityAssuranceProjection> {
    using T = EffectiveIdentityAssuranceProjection;
    static constexpr std::string_view type_name = "EffectiveIdentityAssuranceProjection";
    static constexpr auto fields = codec::fields(
        codec::required("assurance", &T::assurance),
        codec::required("verification_provenance", &T::verification_provenance));
};
template <> struct codec::RecordSpec<ConnectionTrustDecisionProjection> {
    using T = ConnectionTrustDecisionProjection;
    static constexpr std::string_view type_name = "ConnectionTrustDecisionProjection";
    static constexpr auto fields = codec::fields(
        codec::required("state", &T::state),
        codec::required("source_ids", &T::source_ids),
        codec::optional("presentation", &T::presentation));
};
template <> struct codec::RecordSpec<ConnectionCredentialReadinessProjection> {
    using T = ConnectionCredentialReadinessProjection;
    static constexpr std::string_view type_name = "ConnectionCredentialReadinessProjection";
    static constexpr auto fields = codec::fields(
        codec::required("credential_reference_id", &T::credential_reference_id),
        codec::optional("credential_authority_id", &T::credential_authority_id),
        codec::optional("credential_kind_id", &T::credential_kind_id),
        codec::required("state", &T::state),
        codec::required("source_ids", &T::source_ids),
        codec::optional("presentation", &T::presentation));
};
template <> struct codec::RecordSpec<ConnectionCapabilityAuthorizationProjection> {
    using T = ConnectionCapabilityAuthorizationProjection;
    static constexpr std::string_view type_name = "ConnectionCapabilityAuthorizationProjection";
    static constexpr auto fields = codec::fields(
        codec::required("capability_id", &T::capability_id),
        codec::required("state", &T::state),
        codec::required("source_ids", &T::source_ids),
        codec::optional("presentation", &T::presentation));
};
template <> struct codec::RecordSpec<ConnectionSubjectTrustProjection> {
    using T = ConnectionSubjectTrustProjection;
    static constexpr std::string_view type_name = "ConnectionSubjectTrustProjection";
    static constexpr auto fields = codec::fields(
        codec::required("decision", &T::decision),
        codec::required("credentials", &T::credentials),
        codec::required("authorizations", &T::authorizations));
};
template <> struct codec::RecordSpec<ConnectionJoinedTrustProjection> {
    using T = ConnectionJoinedTrustProjection;
    static constexpr std::string_view type_name = "ConnectionJoinedTrustProjection";
    static constexpr auto fields = codec::fields(
        codec::required("endpoint", &T::endpoint),
        codec::optional("assignment", &T::assignment));
};
template <> struct codec::RecordSpec<ConnectionTrustReadinessBlockerAuthenticationUnknown> {
    using T = ConnectionTrustReadinessBlockerAuthenticationUnknown;
    static constexpr auto fields = codec::fields(
        codec::optional("credential_kind_id", &T::credential_kind_id),
        codec::optional("credential_reference_id", &T::credential_reference_id));
};
template <> struct codec::RecordSpec<ConnectionTrustReadinessBlockerAuthenticationActionRequired> {
    using T = ConnectionTrustReadinessBlockerAuthenticationActionRequired;
    static constexpr auto fields = codec::fields(
        codec::optional("credential_kind_id", &T::credential_kind_id),
        codec::optional("credential_reference_id", &T::credential_reference_id));
};
template <> struct codec::RecordSpec<ConnectionTrustReadinessBlockerAuthenticationRejected> {
    using T = ConnectionTrustReadinessBlockerAuthenticationRejected;
    static constexpr auto fields = codec::fields(
        codec::optional("credential_kind_id", &T::credential_kind_id),
        codec::optional("credential_reference_id", &T::credential_reference_id));
};
template <> struct codec::RecordSpec<ConnectionTrustReadinessBlockerAuthenticationAuthorityUnavailable> {
    using T = ConnectionTrustReadinessBlockerAuthenticationAuthorityUnavailable;
    static constexpr auto fields = codec::fields(
        codec::optional("credential_kind_id", &T::credential_kind_id),
        codec::optional("credential_reference_id", &T::credential_reference_id));
};
template <> struct codec::RecordSpec<ConnectionTrustReadinessBlockerCapabilityAuthorizationUnknown> {
    using T = ConnectionTrustReadinessBlockerCapabilityAuthorizationUnknown;
    static constexpr auto fields = codec::fields(
        codec::required("capability_id", &T::capability_id));
};
template <> struct codec::RecordSpec<ConnectionTrustReadinessBlockerCapabilityAuthorizationRejected> {
    using T = ConnectionTrustReadinessBlockerCapabilityAuthorizationRejected;
    static constexpr auto fields = codec::fields(
        codec::required("capability_id", &T::capability_id));
};
template <> struct codec::RecordSpec<ConnectionTrustReadinessBlockerAuthorizationAuthorityUnavailable> {
    using T = ConnectionTrustReadinessBlockerAuthorizationAuthorityUnavailable;
    static constexpr auto fields = codec::fields(
        codec::required("capability_id", &T::capability_id));
};
template <> struct codec::UnionSpec<ConnectionTrustReadinessBlocker> {
    static constexpr std::string_view type_name = "ConnectionTrustReadinessBlocker";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::bare("assignment_required_for_trust", "AssignmentRequiredForTrust"),
        codec::bare("identity_assurance_insufficient", "IdentityAssuranceInsufficient"),
        codec::bare("trust_unknown", "TrustUnknown"),
        codec::bare("trust_rejected", "TrustRejected"),
        codec::bare("trust_authority_unavailable", "TrustAuthorityUnavailable"),
        codec::fields_variant("authentication_unknown", "AuthenticationUnknown"),
        codec::fields_variant("authentication_action_required", "AuthenticationActionRequired"),
        codec::fields_variant("authentication_rejected", "AuthenticationRejected"),
        codec::fields_variant("authentication_authority_unavailable", "AuthenticationAuthorityUnavailable"),
        codec::fields_variant("capability_authorization_unknown", "CapabilityAuthorizationUnknown"),
        codec::fields_variant("capability_authorization_rejected", "CapabilityAuthorizationRejected"),
        codec::fields_variant("authorization_authority_unavailable", "AuthorizationAuthorityUnavailable"));
};
template <> struct codec::RecordSpec<ConnectionRequirementTrustBlocker> {
    using T = ConnectionRequirementTrustBlocker;
    static constexpr std::string_view type_name = "ConnectionRequirementTrustBlocker";
    static constexpr auto fields = codec::fields(
        codec::required("blocker", &T::blocker),
        codec::required("presentation", &T::presentation));
};
template <> struct codec::RecordSpec<ConnectionRequirementTrustReadiness> {
    using T = ConnectionRequirementTrustReadiness;
    static constexpr std::string_view type_name = "ConnectionRequirementTrustReadiness";
    static constexpr auto fields = codec::fields(
        codec::required("requirement_id", &T::requirement_id),
        codec::required("ready", &T::ready),
        codec::required("blockers", &T::blockers));
};
template <> struct codec::EnumSpec<ConnectionTrustHealth> {
    static constexpr std::string_view type_name = "ConnectionTrustHealth";
    static constexpr auto names = std::to_array<std::string_view>({"available", "degraded", "unavailable"});
};
template <> struct codec::RecordSpec<ConnectionTrustQuota> {
    using T = ConnectionTrustQuota;
    static constexpr std::string_view type_name = "ConnectionTrustQuota";
    static constexpr auto fields = codec::fields(
        codec::required("max_subject_assertions", &T::max_subject_assertions),
        codec::required("max_credential_reference_assertions", &T::max_credential_reference_assertions),
        codec::required("max_capability_authorization_assertions", &T::max_capability_authorization_assertions),
        codec::required("max_substitution_value_bytes", &T::max_substitution_value_bytes));
};
template <> struct codec::RecordSpec<ConnectionTrustPresentationDefinition> {
    using T = ConnectionTrustPresentationDefinition;
    static constexpr std::string_view type_name = "ConnectionTrustPresentationDefinition";
    static constexpr auto fields = codec::fields(
        codec::required("state", &T::state),
        codec::required("presentation_id", &T::presentation_id));
};
template <> struct codec::RecordSpec<ConnectionTrustSource> {
    using T = ConnectionTrustSource;
    static constexpr std::string_view type_name = "ConnectionTrustSource";
    static constexpr auto fields = codec::fields(
        codec::required("source_id", &T::source_id),
        codec::required("owned_axes", &T::owned_axes),
        codec::required("allowed_credential_kind_ids", &T::allowed_credential_kind_ids),
        codec::required("allowed_capability_ids", &T::allowed_capability_ids),
        codec::required("presentations", &T::presentations),
        codec::required("allowed_substitution_keys", &T::allowed_substitution_keys),
        codec::required("quota", &T::quota));
};
template <> struct codec::RecordSpec<ConnectionTrustSourceStatus> {
    using T = ConnectionTrustSourceStatus;
    static constexpr std::string_view type_name = "ConnectionTrustSourceStatus";
    static constexpr auto fields = codec::fields(
        codec::required("source_id", &T::source_id),
        codec::required("state", &T::state),
        codec::required("revision", &T::revision),
        codec::optional("generation_id", &T::generation_id));
};
template <> struct codec::EnumSpec<ConnectionTrustIssueKind> {
    static constexpr std::string_view type_name = "ConnectionTrustIssueKind";
    static constexpr auto names = std::to_array<std::string_view>({"invalid_snapshot_definitions", "inapplicable_subject", "identity_mismatch", "assignment_mismatch", "capability_mismatch", "self_verification"});
};
template <> struct codec::RecordSpec<ConnectionTrustIssue> {
    using T = ConnectionTrustIssue;
    static constexpr std::string_view type_name = "ConnectionTrustIssue";
    static constexpr auto fields = codec::fields(
        codec::required("kind", &T::kind),
        codec::required("source_ids", &T::source_ids),
        codec::required("peer_ids", &T::peer_ids),
        codec::required("endpoint_ids", &T::endpoint_ids),
        codec::required("assignment_ids", &T::assignment_ids),
        codec::required("capability_ids", &T::capability_ids));
};
template <> struct codec::EnumSpec<ConnectionDiscoveryHealth> {
    static constexpr std::string_view type_name = "ConnectionDiscoveryHealth";
    static constexpr auto names = std::to_array<std::string_view>({"available", "degraded", "unavailable"});
};
template <> struct codec::RecordSpec<ConnectionDiscoverySource> {
    using T = ConnectionDiscoverySource;
    static constexpr std::string_view type_name = "ConnectionDiscoverySource";
    static constexpr auto fields = codec::fields(
        codec::required("source_id", &T::source_id),
        codec::required("peer_presentation_id", &T::peer_presentation_id),
        codec::required("endpoint_presentation_id", &T::endpoint_presentation_id),
        codec::required("candidate_action_presentation_id", &T::candidate_action_presentation_id),
        codec::required("replacement_action_presentation_id", &T::replacement_action_presentation_id),
        codec::optional("candidate_blocker_presentation_id", &T::candidate_blocker_presentation_id),
        codec::required("supplemental_presentation_ids", &T::supplemental_presentation_ids),
        codec::required("action_template_revision", &T::action_template_revision),
        codec::required("allowed_assertion_source_ids", &T::allowed_assertion_source_ids),
        codec::required("maximum_identity_assurance", &T::maximum_identity_assurance),
        codec::required("allowed_substitutions", &T::allowed_substitutions),
        codec::required("quota", &T::quota));
};
template <> struct codec::RecordSpec<ConnectionDiscoveryIssue> {
    using T = ConnectionDiscoveryIssue;
    static constexpr std::string_view type_name = "ConnectionDiscoveryIssue";
    static constexpr auto fields = codec::fields(
        codec::required("kind", &T::kind),
        codec::required("source_ids", &T::source_ids),
        codec::required("peer_ids", &T::peer_ids),
        codec::required("endpoint_ids", &T::endpoint_ids),
        codec::required("path_ids", &T::path_ids));
};
template <> struct codec::RecordSpec<ConnectionDiscoveryDegradation> {
    using T = ConnectionDiscoveryDegradation;
    static constexpr std::string_view type_name = "ConnectionDiscoveryDegradation";
    static constexpr auto fields = codec::fields(
        codec::required("source_id", &T::source_id),
        codec::required("reason", &T::reason),
        codec::required("placement", &T::placement),
        codec::optional("observation_count", &T::observation_count),
        codec::optional("diagnostic_detail", &T::diagnostic_detail),
        codec::required("status_presentation", &T::status_presentation));
};
template <> struct codec::EnumSpec<ConnectionNonActionableObservationReason> {
    static constexpr std::string_view type_name = "ConnectionNonActionableObservationReason";
    static constexpr auto names = std::to_array<std::string_view>({"incompatible_role", "source_reported_failure", "invalid_locator", "indeterminate_identity"});
};
template <> struct codec::RecordSpec<ConnectionNonActionableObservation> {
    using T = ConnectionNonActionableObservation;
    static constexpr std::string_view type_name = "ConnectionNonActionableObservation";
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason),
        codec::required("locator_presentation", &T::locator_presentation),
        codec::required("purpose_presentation", &T::purpose_presentation));
};
template <> struct codec::RecordSpec<ConnectionNonActionableObservationGroup> {
    using T = ConnectionNonActionableObservationGroup;
    static constexpr std::string_view type_name = "ConnectionNonActionableObservationGroup";
    static constexpr auto fields = codec::fields(
        codec::required("heading_presentation", &T::heading_presentation),
        codec::required("detail_presentation", &T::detail_presentation),
        codec::required("observations", &T::observations));
};
template <> struct codec::RecordSpec<ConnectionRoleDefinition> {
    using T = ConnectionRoleDefinition;
    static constexpr std::string_view type_name = "ConnectionRoleDefinition";
    static constexpr auto fields = codec::fields(
        codec::required("role_id", &T::role_id),
        codec::required("presentation_id", &T::presentation_id),
        codec::required("presentation_substitutions", &T::presentation_substitutions, codec::WriteRule::omit_empty));
};

template struct codec::Codec<ConnectionSessionSemantics>;
template struct codec::Codec<ConnectionSharingPolicy>;
template struct codec::Codec<ConnectionTrustAxis>;
template struct codec::Codec<ConnectionTrustSourceState>;
template struct codec::Codec<ConnectionTrustReadinessBlockerKind>;
template struct codec::Codec<ConnectionTrustBlockerPresentation>;
template struct codec::Codec<ConnectionTrustPrerequisite>;
template struct codec::Codec<ConnectionRequirement>;
template struct codec::Codec<ConnectionPeer>;
template struct codec::Codec<ConnectionAccessProfile>;
template struct codec::Codec<ConnectionEndpoint>;
template struct codec::Codec<ConnectionPath>;
template struct codec::Codec<ConnectionObservedPath>;
template struct codec::Codec<ConnectionEndpointObservationState>;
template struct codec::Codec<ConnectionDiscoveryQuota>;
template struct codec::Codec<ConnectionTrustPresentationState>;
template struct codec::Codec<ConnectionTrustDecisionState>;
template struct codec::Codec<ConnectionCredentialReadinessState>;
template struct codec::Codec<ConnectionCapabilityAuthorizationState>;
template struct codec::Codec<ConnectionTrustPresentationSubstitution>;
template struct codec::Codec<ConnectionTrustPresentationReference>;
template struct codec::Codec<ConnectionTrustVerificationProvenance>;
template struct codec::Codec<EffectiveIdentityAssuranceProjection>;
template struct codec::Codec<ConnectionTrustDecisionProjection>;
template struct codec::Codec<ConnectionCredentialReadinessProjection>;
template struct codec::Codec<ConnectionCapabilityAuthorizationProjection>;
template struct codec::Codec<ConnectionSubjectTrustProjection>;
template struct codec::Codec<ConnectionJoinedTrustProjection>;
template struct codec::Codec<ConnectionTrustReadinessBlocker>;
template struct codec::Codec<ConnectionRequirementTrustBlocker>;
template struct codec::Codec<ConnectionRequirementTrustReadiness>;
template struct codec::Codec<ConnectionTrustHealth>;
template struct codec::Codec<ConnectionTrustQuota>;
template struct codec::Codec<ConnectionTrustPresentationDefinition>;
template struct codec::Codec<ConnectionTrustSource>;
template struct codec::Codec<ConnectionTrustSourceStatus>;
template struct codec::Codec<ConnectionTrustIssueKind>;
template struct codec::Codec<ConnectionTrustIssue>;
template struct codec::Codec<ConnectionDiscoveryHealth>;
template struct codec::Codec<ConnectionDiscoverySource>;
template struct codec::Codec<ConnectionDiscoveryIssue>;
template struct codec::Codec<ConnectionDiscoveryDegradation>;
template struct codec::Codec<ConnectionNonActionableObservationReason>;
template struct codec::Codec<ConnectionNonActionableObservation>;
template struct codec::Codec<ConnectionNonActionableObservationGroup>;
template struct codec::Codec<ConnectionRoleDefinition>;
