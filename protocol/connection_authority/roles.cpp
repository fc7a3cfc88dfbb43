#include "protocol/connection_authority/roles.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<ConnectionEndpointLocator> {
    using T = ConnectionEndpointLocator;
    static constexpr std::string_view type_name = "ConnectionEndpointLocator";
    static constexpr auto fields = codec::fields(
        codec::required("locator_id", &T::locator_id),
        codec::required("state", &T::state),
        codec::required("presentation", &T::presentation));
};
template <> struct codec::EnumSpec<ConnectionRelationshipAccessState> {
    static constexpr std::string_view type_name = "ConnectionRelationshipAccessState";
    static constexpr auto names = std::to_array<std::string_view>({"not_held", "acquiring", "held_open", "releasing", "failed", "unavailable"});
};
template <> struct codec::RecordSpec<ConnectionRelationshipAccess> {
    using T = ConnectionRelationshipAccess;
    static constexpr std::string_view type_name = "ConnectionRelationshipAccess";
    static constexpr auto fields = codec::fields(
        codec::required("state", &T::state),
        codec::required("presentation", &T::presentation));
};
template <> struct codec::RecordSpec<ConnectionEndpointRelationship> {
    using T = ConnectionEndpointRelationship;
    static constexpr std::string_view type_name = "ConnectionEndpointRelationship";
    static constexpr auto fields = codec::fields(
        codec::required("assignment", &T::assignment),
        codec::required("peer", &T::peer),
        codec::required("endpoint", &T::endpoint),
        codec::required("selected_identity", &T::selected_identity),
        codec::optional("distinguishing_identity", &T::distinguishing_identity),
        codec::required("locators", &T::locators),
        codec::optional("access", &T::access),
        codec::required("peer_effective_identity_assurance", &T::peer_effective_identity_assurance),
        codec::required("effective_identity_assurance", &T::effective_identity_assurance),
        codec::required("trust", &T::trust),
        codec::required("requirement_trust_readiness", &T::requirement_trust_readiness),
        codec::required("observation", &T::observation),
        codec::required("evidence", &T::evidence),
        codec::required("evidence_truncated", &T::evidence_truncated),
        codec::required("actions", &T::actions));
};
template <> struct codec::RecordSpec<ConnectionSavedSelectionSelected> {
    using T = ConnectionSavedSelectionSelected;
    static constexpr auto fields = codec::fields(
        codec::required("assignment_id", &T::assignment_id),
        codec::required("selection_revision", &T::selection_revision),
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("device_presentation", &T::device_presentation),
        codec::optional("distinguishing_presentation", &T::distinguishing_presentation),
        codec::optional("clear_action", &T::clear_action));
};
template <> struct codec::UnionSpec<ConnectionSavedSelection> {
    static constexpr std::string_view type_name = "ConnectionSavedSelection";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::bare("none", "None"),
        codec::fields_variant("selected", "Selected"),
        codec::bare("unresolved", "Unresolved"));
};
template <> struct codec::EnumSpec<ConnectionRoleUserState> {
    static constexpr std::string_view type_name = "ConnectionRoleUserState";
    static constexpr auto names = std::to_array<std::string_view>({"ready", "in_use", "action_needed", "unavailable"});
};
template <> struct codec::EnumSpec<ConnectionConsumerApplicability> {
    static constexpr std::string_view type_name = "ConnectionConsumerApplicability";
    static constexpr auto names = std::to_array<std::string_view>({"applicable", "selected", "alternative"});
};
template <> struct codec::EnumSpec<ConnectionConsumerActivityState> {
    static constexpr std::string_view type_name = "ConnectionConsumerActivityState";
    static constexpr auto names = std::to_array<std::string_view>({"connecting", "connected_live", "recording", "programming", "executing", "releasing"});
};
template <> struct codec::EnumSpec<ConnectionRolePresenceState> {
    static constexpr std::string_view type_name = "ConnectionRolePresenceState";
    static constexpr auto names = std::to_array<std::string_view>({"not_selected", "detected", "reported", "not_detected", "unknown"});
};
template <> struct codec::EnumSpec<ConnectionRoleEmphasis> {
    static constexpr std::string_view type_name = "ConnectionRoleEmphasis";
    static constexpr auto names = std::to_array<std::string_view>({"normal", "selected", "active"});
};
template <> struct codec::RecordSpec<ConnectionCapabilityPresentation> {
    using T = ConnectionCapabilityPresentation;
    static constexpr std::string_view type_name = "ConnectionCapabilityPresentation";
    static constexpr auto fields = codec::fields(
        codec::required("capability_id", &T::capability_id),
        codec::optional("presentation_id", &T::presentation_id));
};
template <> struct codec::RecordSpec<ConnectionBoardSerialComparison> {
    using T = ConnectionBoardSerialComparison;
    static constexpr std::string_view type_name = "ConnectionBoardSerialComparison";
    static constexpr auto fields = codec::fields(
        codec::required("saved_serial", &T::saved_serial),
        codec::required("candidate_serial", &T::candidate_serial));
};
template <> struct codec::RecordSpec<ConnectionEndpointChoice> {
    using T = ConnectionEndpointChoice;
    static constexpr std::string_view type_name = "ConnectionEndpointChoice";
    static constexpr auto fields = codec::fields(
        codec::optional("board_serial_comparison", &T::board_serial_comparison, codec::WriteRule::omit_absent),
        codec::required("peer", &T::peer),
        codec::required("endpoint", &T::endpoint),
        codec::required("effect", &T::effect),
        codec::required("placement", &T::placement),
        codec::required("locators", &T::locators),
        codec::optional("distinguishing_identity", &T::distinguishing_identity),
        codec::required("peer_effective_identity_assurance", &T::peer_effective_identity_assurance),
        codec::required("effective_identity_assurance", &T::effective_identity_assurance),
        codec::required("trust", &T::trust),
        codec::required("requirement_trust_readiness", &T::requirement_trust_readiness),
        codec::required("observation", &T::observation),
        codec::required("eligible_requirement_ids", &T::eligible_requirement_ids),
        codec::required("select_action", &T::select_action));
};
template <> struct codec::RecordSpec<ConnectionConsumerActivity> {
    using T = ConnectionConsumerActivity;
    static constexpr std::string_view type_name = "ConnectionConsumerActivity";
    static constexpr auto fields = codec::fields(
        codec::required("assignment_id", &T::assignment_id),
        codec::required("assignment_revision", &T::assignment_revision),
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("state", &T::state),
        codec::required("presentation", &T::presentation));
};
template <> struct codec::RecordSpec<ConnectionRoleConsumerContext> {
    using T = ConnectionRoleConsumerContext;
    static constexpr std::string_view type_name = "ConnectionRoleConsumerContext";
    static constexpr auto fields = codec::fields(
        codec::required("requirement_id", &T::requirement_id),
        codec::required("consumer_id", &T::consumer_id),
        codec::required("purpose_presentation", &T::purpose_presentation),
        codec::required("applicability", &T::applicability),
        codec::optional("applicability_presentation", &T::applicability_presentation),
        codec::required("activities", &T::activities));
};
template <> struct codec::RecordSpec<ConnectionRolePresenceProjection> {
    using T = ConnectionRolePresenceProjection;
    static constexpr std::string_view type_name = "ConnectionRolePresenceProjection";
    static constexpr auto fields = codec::fields(
        codec::required("state", &T::state),
        codec::optional("presentation", &T::presentation));
};
template <> struct codec::RecordSpec<ConnectionRoleUserPresentation> {
    using T = ConnectionRoleUserPresentation;
    static constexpr std::string_view type_name = "ConnectionRoleUserPresentation";
    static constexpr auto fields = codec::fields(
        codec::required("contexts", &T::contexts),
        codec::required("presence", &T::presence),
        codec::required("emphasis", &T::emphasis),
        codec::optional("checking_change_presentation", &T::checking_change_presentation),
        codec::optional("unconfirmed_change_presentation", &T::unconfirmed_change_presentation),
        codec::required("state", &T::state),
        codec::required("status_presentation", &T::status_presentation),
        codec::optional("change_disclosure_presentation", &T::change_disclosure_presentation),
        codec::optional("pending_presentation", &T::pending_presentation),
        codec::optional("alternatives_note_presentation", &T::alternatives_note_presentation));
};
template <> struct codec::RecordSpec<ConnectionRoleProjection> {
    using T = ConnectionRoleProjection;
    static constexpr std::string_view type_name = "ConnectionRoleProjection";
    static constexpr auto fields = codec::fields(
        codec::required("saved_selection", &T::saved_selection),
        codec::required("role", &T::role),
        codec::required("requirements", &T::requirements),
        codec::required("relationships", &T::relationships),
        codec::required("choices", &T::choices),
        codec::optional("user_presentation", &T::user_presentation));
};
template <> struct codec::EnumSpec<ConnectionAuthorityAvailability> {
    static constexpr std::string_view type_name = "ConnectionAuthorityAvailability";
    static constexpr auto names = std::to_array<std::string_view>({"available", "scope_unavailable", "unavailable"});
};
template <> struct codec::EnumSpec<ConnectionAuthorityDisclosure> {
    static constexpr std::string_view type_name = "ConnectionAuthorityDisclosure";
    static constexpr auto names = std::to_array<std::string_view>({"hidden", "collapsed", "expanded"});
};
template <> struct codec::EnumSpec<ConnectionAuthorityConfigurationState> {
    static constexpr std::string_view type_name = "ConnectionAuthorityConfigurationState";
    static constexpr auto names = std::to_array<std::string_view>({"no_requirements", "incomplete", "complete"});
};
template <> struct codec::EnumSpec<ConnectionAuthorityDemandState> {
    static constexpr std::string_view type_name = "ConnectionAuthorityDemandState";
    static constexpr auto names = std::to_array<std::string_view>({"idle", "satisfied", "partial", "blocked"});
};
template <> struct codec::RecordSpec<ConnectionAuthorityConfigurationProjection> {
    using T = ConnectionAuthorityConfigurationProjection;
    static constexpr std::string_view type_name = "ConnectionAuthorityConfigurationProjection";
    static constexpr auto fields = codec::fields(
        codec::required("state", &T::state),
        codec::required("required_requirement_count", &T::required_requirement_count),
        codec::required("assigned_required_requirement_count", &T::assigned_required_requirement_count),
        codec::required("optional_requirement_count", &T::optional_requirement_count),
        codec::required("assigned_optional_requirement_count", &T::assigned_optional_requirement_count));
};
template <> struct codec::RecordSpec<ConnectionAuthorityDemandProjection> {
    using T = ConnectionAuthorityDemandProjection;
    static constexpr std::string_view type_name = "ConnectionAuthorityDemandProjection";
    static constexpr auto fields = codec::fields(
        codec::required("state", &T::state),
        codec::required("demanded_required_requirement_count", &T::demanded_required_requirement_count),
        codec::required("unsatisfied_demanded_required_requirement_count", &T::unsatisfied_demanded_required_requirement_count),
        codec::required("demanded_optional_requirement_count", &T::demanded_optional_requirement_count),
        codec::required("unsatisfied_demanded_optional_requirement_count", &T::unsatisfied_demanded_optional_requirement_count));
};
template <> struct codec::RecordSpec<ConnectionEndpointCandidate> {
    using T = ConnectionEndpointCandidate;
    static constexpr std::string_view type_name = "ConnectionEndpointCandidate";
    static constexpr auto fields = codec::fields(
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("presentation", &T::presentation));
};
template <> struct codec::RecordSpec<ConnectionStageSelectionGuidance> {
    using T = ConnectionStageSelectionGuidance;
    static constexpr std::string_view type_name = "ConnectionStageSelectionGuidance";
    static constexpr auto fields = codec::fields(
        codec::required("requirement_id", &T::requirement_id),
        codec::required("role_id", &T::role_id),
        codec::required("presentation_id", &T::presentation_id),
        codec::required("device_presentation", &T::device_presentation),
        codec::required("candidates", &T::candidates));
};
template <> struct codec::RecordSpec<ConnectionAuthorityReadiness> {
    using T = ConnectionAuthorityReadiness;
    static constexpr std::string_view type_name = "ConnectionAuthorityReadiness";
    static constexpr auto fields = codec::fields(
        codec::optional("primary_is_ordinary_idle", &T::primary_is_ordinary_idle, codec::WriteRule::omit_absent),
        codec::required("stage_selection_guidance", &T::stage_selection_guidance, codec::WriteRule::omit_empty),
        codec::required("configuration", &T::configuration),
        codec::required("demand", &T::demand),
        codec::required("primary_presentation", &T::primary_presentation));
};
template <> struct codec::RecordSpec<ConnectionOtherConfiguredConnections> {
    using T = ConnectionOtherConfiguredConnections;
    static constexpr std::string_view type_name = "ConnectionOtherConfiguredConnections";
    static constexpr auto fields = codec::fields(
        codec::required("heading_presentation", &T::heading_presentation),
        codec::required("role_ids", &T::role_ids));
};
template <> struct codec::RecordSpec<ConnectionUnassignedConnection> {
    using T = ConnectionUnassignedConnection;
    static constexpr std::string_view type_name = "ConnectionUnassignedConnection";
    static constexpr auto fields = codec::fields(
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("presentation", &T::presentation),
        codec::optional("locator_presentation", &T::locator_presentation));
};
template <> struct codec::RecordSpec<ConnectionUnassignedConnections> {
    using T = ConnectionUnassignedConnections;
    static constexpr std::string_view type_name = "ConnectionUnassignedConnections";
    static constexpr auto fields = codec::fields(
        codec::required("heading_presentation", &T::heading_presentation),
        codec::required("connections", &T::connections));
};

template struct codec::Codec<ConnectionEndpointLocator>;
template struct codec::Codec<ConnectionRelationshipAccessState>;
template struct codec::Codec<ConnectionRelationshipAccess>;
template struct codec::Codec<ConnectionEndpointRelationship>;
template struct codec::Codec<ConnectionSavedSelection>;
template struct codec::Codec<ConnectionRoleUserState>;
template struct codec::Codec<ConnectionConsumerApplicability>;
template struct codec::Codec<ConnectionConsumerActivityState>;
template struct codec::Codec<ConnectionRolePresenceState>;
template struct codec::Codec<ConnectionRoleEmphasis>;
template struct codec::Codec<ConnectionCapabilityPresentation>;
template struct codec::Codec<ConnectionBoardSerialComparison>;
template struct codec::Codec<ConnectionEndpointChoice>;
template struct codec::Codec<ConnectionConsumerActivity>;
template struct codec::Codec<ConnectionRoleConsumerContext>;
template struct codec::Codec<ConnectionRolePresenceProjection>;
template struct codec::Codec<ConnectionRoleUserPresentation>;
template struct codec::Codec<ConnectionRoleProjection>;
template struct codec::Codec<ConnectionAuthorityAvailability>;
template struct codec::Codec<ConnectionAuthorityDisclosure>;
template struct codec::Codec<ConnectionAuthorityConfigurationState>;
template struct codec::Codec<ConnectionAuthorityDemandState>;
template struct codec::Codec<ConnectionAuthorityConfigurationProjection>;
template struct codec::Codec<ConnectionAuthorityDemandProjection>;
template struct codec::Codec<ConnectionEndpointCandidate>;
template struct codec::Codec<ConnectionStageSelectionGuidance>;
template struct codec::Codec<ConnectionAuthorityReadiness>;
template struct codec::Codec<ConnectionOtherConfiguredConnections>;
template struct codec::Codec<ConnectionUnassignedConnection>;
template struct codec::Codec<ConnectionUnassignedConnections>;
