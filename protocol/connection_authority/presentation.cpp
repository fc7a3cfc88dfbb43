#include "protocol/connection_authority/presentation.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<ConnectionPresentationSubstitutionKind> {
    static constexpr std::string_view type_name = "ConnectionPresentationSubstitutionKind";
    static constexpr auto names = std::to_array<std::string_view>({"text", "identifier"});
};
template <> struct codec::RecordSpec<ConnectionPresentationSubstitution> {
    using T = ConnectionPresentationSubstitution;
    static constexpr std::string_view type_name = "ConnectionPresentationSubstitution";
    static constexpr auto fields = codec::fields(
        codec::required("key", &T::key),
        codec::required("kind", &T::kind),
        codec::required("value", &T::value));
};
template <> struct codec::RecordSpec<ConnectionPresentationReference> {
    using T = ConnectionPresentationReference;
    static constexpr std::string_view type_name = "ConnectionPresentationReference";
    static constexpr auto fields = codec::fields(
        codec::required("presentation_id", &T::presentation_id),
        codec::required("substitutions", &T::substitutions));
};
template <> struct codec::RecordSpec<ConnectionAllowedSubstitution> {
    using T = ConnectionAllowedSubstitution;
    static constexpr std::string_view type_name = "ConnectionAllowedSubstitution";
    static constexpr auto fields = codec::fields(
        codec::required("key", &T::key),
        codec::required("kind", &T::kind));
};
template <> struct codec::RecordSpec<ConnectionAuthorityScope> {
    using T = ConnectionAuthorityScope;
    static constexpr std::string_view type_name = "ConnectionAuthorityScope";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("project_id", &T::project_id),
        codec::optional("selector", &T::selector));
};
template <> struct codec::EnumSpec<ConnectionIdentityAssurance> {
    static constexpr std::string_view type_name = "ConnectionIdentityAssurance";
    static constexpr auto names = std::to_array<std::string_view>({"self_asserted", "integration_asserted", "authority_verified"});
};
template <> struct codec::RecordSpec<ConnectionStableIdentity> {
    using T = ConnectionStableIdentity;
    static constexpr std::string_view type_name = "ConnectionStableIdentity";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("identity_domain_id", &T::identity_domain_id),
        codec::required("subject_id", &T::subject_id),
        codec::required("generation_id", &T::generation_id),
        codec::required("assurance", &T::assurance),
        codec::required("assertion_source_id", &T::assertion_source_id));
};
template <> struct codec::EnumSpec<ConnectionDiscoveryDegradationReason> {
    static constexpr std::string_view type_name = "ConnectionDiscoveryDegradationReason";
    static constexpr auto names = std::to_array<std::string_view>({"invalid_observation", "detection_failure"});
};
template <> struct codec::EnumSpec<ConnectionDiscoveryIssueKind> {
    static constexpr std::string_view type_name = "ConnectionDiscoveryIssueKind";
    static constexpr auto names = std::to_array<std::string_view>({"ambiguous_resolved_handle", "identity_alias"});
};
template <> struct codec::EnumSpec<ConnectionEndpointChoiceEffect> {
    static constexpr std::string_view type_name = "ConnectionEndpointChoiceEffect";
    static constexpr auto names = std::to_array<std::string_view>({"initial_selection", "replacement"});
};
template <> struct codec::EnumSpec<ConnectionEndpointLocatorState> {
    static constexpr std::string_view type_name = "ConnectionEndpointLocatorState";
    static constexpr auto names = std::to_array<std::string_view>({"current", "last_known"});
};
template <> struct codec::EnumSpec<ConnectionEvidenceRelationshipState> {
    static constexpr std::string_view type_name = "ConnectionEvidenceRelationshipState";
    static constexpr auto names = std::to_array<std::string_view>({"current", "retired"});
};
template <> struct codec::EnumSpec<ConnectionIdentityPersistence> {
    static constexpr std::string_view type_name = "ConnectionIdentityPersistence";
    static constexpr auto names = std::to_array<std::string_view>({"stable", "current_only"});
};
template <> struct codec::EnumSpec<ConnectionPanelPlacement> {
    static constexpr std::string_view type_name = "ConnectionPanelPlacement";
    static constexpr auto names = std::to_array<std::string_view>({"required_action", "other_possible"});
};
template <> struct codec::EnumSpec<ConnectionRequirementPolicy> {
    static constexpr std::string_view type_name = "ConnectionRequirementPolicy";
    static constexpr auto names = std::to_array<std::string_view>({"required", "optional"});
};
template <> struct codec::EnumSpec<ConnectionSavedSettingsCondition> {
    static constexpr std::string_view type_name = "ConnectionSavedSettingsCondition";
    static constexpr auto names = std::to_array<std::string_view>({"history_inconsistent", "legacy_conversion_required"});
};
template <> struct codec::EnumSpec<ConnectionTrustEvaluationScope> {
    static constexpr std::string_view type_name = "ConnectionTrustEvaluationScope";
    static constexpr auto names = std::to_array<std::string_view>({"endpoint", "assignment"});
};

template struct codec::Codec<ConnectionPresentationSubstitutionKind>;
template struct codec::Codec<ConnectionPresentationSubstitution>;
template struct codec::Codec<ConnectionPresentationReference>;
template struct codec::Codec<ConnectionAllowedSubstitution>;
template struct codec::Codec<ConnectionAuthorityScope>;
template struct codec::Codec<ConnectionIdentityAssurance>;
template struct codec::Codec<ConnectionStableIdentity>;
template struct codec::Codec<ConnectionDiscoveryDegradationReason>;
template struct codec::Codec<ConnectionDiscoveryIssueKind>;
template struct codec::Codec<ConnectionEndpointChoiceEffect>;
template struct codec::Codec<ConnectionEndpointLocatorState>;
template struct codec::Codec<ConnectionEvidenceRelationshipState>;
template struct codec::Codec<ConnectionIdentityPersistence>;
template struct codec::Codec<ConnectionPanelPlacement>;
template struct codec::Codec<ConnectionRequirementPolicy>;
template struct codec::Codec<ConnectionSavedSettingsCondition>;
template struct codec::Codec<ConnectionTrustEvaluationScope>;
