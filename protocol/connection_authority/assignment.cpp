#include "protocol/connection_authority/assignment.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<ConnectionAssignment> {
    using T = ConnectionAssignment;
    static constexpr std::string_view type_name = "ConnectionAssignment";
    static constexpr auto fields = codec::fields(
        codec::required("assignment_id", &T::assignment_id),
        codec::required("scope", &T::scope),
        codec::required("role_id", &T::role_id),
        codec::required("requirement_ids", &T::requirement_ids),
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("revision", &T::revision));
};
template <> struct codec::RecordSpec<ConnectionAuthorityAssignmentControlEffectFence> {
    using T = ConnectionAuthorityAssignmentControlEffectFence;
    static constexpr std::string_view type_name = "ConnectionAuthorityAssignmentControlEffectFence";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("scope", &T::scope),
        codec::required("authority_revision", &T::authority_revision),
        codec::required("catalog_revision_id", &T::catalog_revision_id),
        codec::required("expected_next_assignment_control_sequence", &T::expected_next_assignment_control_sequence),
        codec::required("action_id", &T::action_id),
        codec::required("control_id", &T::control_id));
};
template <> struct codec::RecordSpec<ConnectionAuthorityAssignmentControlOperationAssignEndpoint> {
    using T = ConnectionAuthorityAssignmentControlOperationAssignEndpoint;
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("assignment_id", &T::assignment_id),
        codec::required("next_assignment_revision", &T::next_assignment_revision),
        codec::required("role_id", &T::role_id),
        codec::required("requirement_ids", &T::requirement_ids),
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id));
};
template <> struct codec::RecordSpec<ConnectionAuthorityAssignmentControlOperationClearAssignment> {
    using T = ConnectionAuthorityAssignmentControlOperationClearAssignment;
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("assignment_id", &T::assignment_id),
        codec::required("expected_assignment_revision", &T::expected_assignment_revision),
        codec::required("role_id", &T::role_id),
        codec::required("endpoint_id", &T::endpoint_id));
};
template <> struct codec::RecordSpec<ConnectionAuthorityAssignmentControlOperationRecoverAssignmentAuthority> {
    using T = ConnectionAuthorityAssignmentControlOperationRecoverAssignmentAuthority;
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("recovery_id", &T::recovery_id),
        codec::required("canonical_incident_identity_digest", &T::canonical_incident_identity_digest));
};
template <> struct codec::UnionSpec<ConnectionAuthorityAssignmentControlOperation> {
    static constexpr std::string_view type_name = "ConnectionAuthorityAssignmentControlOperation";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("assign_endpoint", "AssignEndpoint"),
        codec::fields_variant("clear_assignment", "ClearAssignment"),
        codec::fields_variant("recover_assignment_authority", "RecoverAssignmentAuthority"));
};
template <> struct codec::RecordSpec<ConnectionAuthorityAssignmentControl> {
    using T = ConnectionAuthorityAssignmentControl;
    static constexpr std::string_view type_name = "ConnectionAuthorityAssignmentControl";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("effect_fence", &T::effect_fence),
        codec::required("operation", &T::operation));
};
template <> struct codec::RecordSpec<ConnectionAuthorityAssignmentControlResultAssigned> {
    using T = ConnectionAuthorityAssignmentControlResultAssigned;
    static constexpr auto fields = codec::fields(
        codec::required("assignment", &T::assignment));
};
template <> struct codec::RecordSpec<ConnectionAuthorityAssignmentControlResultCleared> {
    using T = ConnectionAuthorityAssignmentControlResultCleared;
    static constexpr auto fields = codec::fields(
        codec::required("assignment_id", &T::assignment_id),
        codec::required("cleared_revision", &T::cleared_revision));
};
template <> struct codec::RecordSpec<ConnectionAuthorityAssignmentControlResultExistingAssigned> {
    using T = ConnectionAuthorityAssignmentControlResultExistingAssigned;
    static constexpr auto fields = codec::fields(
        codec::required("assignment", &T::assignment));
};
template <> struct codec::RecordSpec<ConnectionAuthorityAssignmentControlResultExistingCleared> {
    using T = ConnectionAuthorityAssignmentControlResultExistingCleared;
    static constexpr auto fields = codec::fields(
        codec::required("assignment_id", &T::assignment_id),
        codec::required("cleared_revision", &T::cleared_revision));
};
template <> struct codec::RecordSpec<ConnectionAuthorityAssignmentControlResultRecovered> {
    using T = ConnectionAuthorityAssignmentControlResultRecovered;
    static constexpr auto fields = codec::fields(
        codec::required("recovery_id", &T::recovery_id),
        codec::required("authority_revision", &T::authority_revision),
        codec::required("next_assignment_control_sequence", &T::next_assignment_control_sequence));
};
template <> struct codec::RecordSpec<ConnectionAuthorityAssignmentControlResultExistingRecovered> {
    using T = ConnectionAuthorityAssignmentControlResultExistingRecovered;
    static constexpr auto fields = codec::fields(
        codec::required("recovery_id", &T::recovery_id),
        codec::required("authority_revision", &T::authority_revision),
        codec::required("next_assignment_control_sequence", &T::next_assignment_control_sequence));
};
template <> struct codec::UnionSpec<ConnectionAuthorityAssignmentControlResult> {
    static constexpr std::string_view type_name = "ConnectionAuthorityAssignmentControlResult";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("assigned", "Assigned"),
        codec::fields_variant("cleared", "Cleared"),
        codec::fields_variant("existing_assigned", "ExistingAssigned"),
        codec::fields_variant("existing_cleared", "ExistingCleared"),
        codec::fields_variant("recovered", "Recovered"),
        codec::fields_variant("existing_recovered", "ExistingRecovered"));
};
template <> struct codec::RecordSpec<ConnectionAssignmentReceiptQuery> {
    using T = ConnectionAssignmentReceiptQuery;
    static constexpr std::string_view type_name = "ConnectionAssignmentReceiptQuery";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("command_id", &T::command_id),
        codec::required("control", &T::control));
};
template <> struct codec::RecordSpec<ConnectionAssignmentReceiptOutcomeAccepted> {
    using T = ConnectionAssignmentReceiptOutcomeAccepted;
    static constexpr auto fields = codec::fields(
        codec::required("result", &T::result));
};
template <> struct codec::UnionSpec<ConnectionAssignmentReceiptOutcome> {
    static constexpr std::string_view type_name = "ConnectionAssignmentReceiptOutcome";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("accepted", "Accepted"),
        codec::bare("identity_conflict", "IdentityConflict"),
        codec::bare("disputed", "Disputed"),
        codec::bare("unavailable", "Unavailable"));
};
template <> struct codec::RecordSpec<ConnectionAssignmentReceipt> {
    using T = ConnectionAssignmentReceipt;
    static constexpr std::string_view type_name = "ConnectionAssignmentReceipt";
    static constexpr auto fields = codec::fields(
        codec::required("query", &T::query),
        codec::required("outcome", &T::outcome),
        codec::optional("outcome_presentation", &T::outcome_presentation));
};
template <> struct codec::EnumSpec<ConnectionOperationOutcome> {
    static constexpr std::string_view type_name = "ConnectionOperationOutcome";
    static constexpr auto names = std::to_array<std::string_view>({"succeeded", "failed", "interrupted"});
};
template <> struct codec::RecordSpec<ConnectionEvidenceRecord> {
    using T = ConnectionEvidenceRecord;
    static constexpr std::string_view type_name = "ConnectionEvidenceRecord";
    static constexpr auto fields = codec::fields(
        codec::required("scope", &T::scope),
        codec::required("evidence_id", &T::evidence_id),
        codec::required("sequence", &T::sequence),
        codec::required("lease_fence", &T::lease_fence),
        codec::required("operation_id", &T::operation_id),
        codec::required("assignment_id", &T::assignment_id),
        codec::required("assignment_revision", &T::assignment_revision),
        codec::required("role_id", &T::role_id),
        codec::required("requirement_ids", &T::requirement_ids),
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id),
        codec::required("catalog_revision_id", &T::catalog_revision_id),
        codec::required("outcome", &T::outcome));
};
template <> struct codec::EnumSpec<ConnectionEvidenceApplicability> {
    static constexpr std::string_view type_name = "ConnectionEvidenceApplicability";
    static constexpr auto names = std::to_array<std::string_view>({"current", "not_applicable", "unknown"});
};
template <> struct codec::RecordSpec<ConnectionEvidenceProjection> {
    using T = ConnectionEvidenceProjection;
    static constexpr std::string_view type_name = "ConnectionEvidenceProjection";
    static constexpr auto fields = codec::fields(
        codec::required("evidence", &T::evidence),
        codec::required("relationship_state", &T::relationship_state),
        codec::required("applicability", &T::applicability));
};
template <> struct codec::RecordSpec<ConnectionRequirementSatisfactionSatisfied> {
    using T = ConnectionRequirementSatisfactionSatisfied;
    static constexpr auto fields = codec::fields(
        codec::required("assignment_id", &T::assignment_id));
};
template <> struct codec::UnionSpec<ConnectionRequirementSatisfaction> {
    static constexpr std::string_view type_name = "ConnectionRequirementSatisfaction";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("satisfied", "Satisfied"),
        codec::bare("unsatisfied_required", "UnsatisfiedRequired"),
        codec::bare("unsatisfied_optional", "UnsatisfiedOptional"));
};
template <> struct codec::EnumSpec<ConnectionRequirementDemandState> {
    static constexpr std::string_view type_name = "ConnectionRequirementDemandState";
    static constexpr auto names = std::to_array<std::string_view>({"inactive", "requested", "active"});
};
template <> struct codec::RecordSpec<ConnectionRequirementProjection> {
    using T = ConnectionRequirementProjection;
    static constexpr std::string_view type_name = "ConnectionRequirementProjection";
    static constexpr auto fields = codec::fields(
        codec::required("requirement", &T::requirement),
        codec::required("satisfaction", &T::satisfaction),
        codec::required("demand", &T::demand));
};
template <> struct codec::EnumSpec<ConnectionSemanticActionKind> {
    static constexpr std::string_view type_name = "ConnectionSemanticActionKind";
    static constexpr auto names = std::to_array<std::string_view>({"assign_endpoint", "clear_assignment", "recover_assignment_authority", "disconnect_session", "open_endpoint", "test_endpoint"});
};
template <> struct codec::RecordSpec<ConnectionActionSubjectAssignmentRecovery> {
    using T = ConnectionActionSubjectAssignmentRecovery;
    static constexpr auto fields = codec::fields(
        codec::required("recovery_id", &T::recovery_id));
};
template <> struct codec::RecordSpec<ConnectionActionSubjectAssignment> {
    using T = ConnectionActionSubjectAssignment;
    static constexpr auto fields = codec::fields(
        codec::required("assignment_id", &T::assignment_id));
};
template <> struct codec::RecordSpec<ConnectionActionSubjectEndpoint> {
    using T = ConnectionActionSubjectEndpoint;
    static constexpr auto fields = codec::fields(
        codec::required("endpoint_id", &T::endpoint_id));
};
template <> struct codec::RecordSpec<ConnectionActionSubjectSession> {
    using T = ConnectionActionSubjectSession;
    static constexpr auto fields = codec::fields(
        codec::required("session_id", &T::session_id));
};
template <> struct codec::RecordSpec<ConnectionActionSubjectEndpointChoice> {
    using T = ConnectionActionSubjectEndpointChoice;
    static constexpr auto fields = codec::fields(
        codec::required("role_id", &T::role_id),
        codec::required("endpoint_id", &T::endpoint_id));
};
template <> struct codec::UnionSpec<ConnectionActionSubject> {
    static constexpr std::string_view type_name = "ConnectionActionSubject";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("assignment_recovery", "AssignmentRecovery"),
        codec::fields_variant("assignment", "Assignment"),
        codec::fields_variant("endpoint", "Endpoint"),
        codec::fields_variant("session", "Session"),
        codec::fields_variant("endpoint_choice", "EndpointChoice"));
};
template <> struct codec::RecordSpec<ConnectionActionConfirmation> {
    using T = ConnectionActionConfirmation;
    static constexpr std::string_view type_name = "ConnectionActionConfirmation";
    static constexpr auto fields = codec::fields(
        codec::required("prompt_presentation", &T::prompt_presentation),
        codec::required("detail_presentation", &T::detail_presentation),
        codec::required("confirm_action_presentation", &T::confirm_action_presentation));
};
template <> struct codec::RecordSpec<ConnectionSemanticAction> {
    using T = ConnectionSemanticAction;
    static constexpr std::string_view type_name = "ConnectionSemanticAction";
    static constexpr auto fields = codec::fields(
        codec::required("action_id", &T::action_id),
        codec::required("kind", &T::kind),
        codec::required("subject", &T::subject),
        codec::required("presentation", &T::presentation),
        codec::required("enabled", &T::enabled),
        codec::optional("blocker_presentation", &T::blocker_presentation),
        codec::optional("confirmation", &T::confirmation),
        codec::required("control_id", &T::control_id),
        codec::optional("assignment_control", &T::assignment_control));
};
template <> struct codec::RecordSpec<ConnectionAssignmentRecovery> {
    using T = ConnectionAssignmentRecovery;
    static constexpr std::string_view type_name = "ConnectionAssignmentRecovery";
    static constexpr auto fields = codec::fields(
        codec::required("condition", &T::condition),
        codec::optional("recovery_id", &T::recovery_id),
        codec::optional("action", &T::action));
};

template struct codec::Codec<ConnectionAssignment>;
template struct codec::Codec<ConnectionAuthorityAssignmentControlEffectFence>;
template struct codec::Codec<ConnectionAuthorityAssignmentControlOperation>;
template struct codec::Codec<ConnectionAuthorityAssignmentControl>;
template struct codec::Codec<ConnectionAuthorityAssignmentControlResult>;
template struct codec::Codec<ConnectionAssignmentReceiptQuery>;
template struct codec::Codec<ConnectionAssignmentReceiptOutcome>;
template struct codec::Codec<ConnectionAssignmentReceipt>;
template struct codec::Codec<ConnectionOperationOutcome>;
template struct codec::Codec<ConnectionEvidenceRecord>;
template struct codec::Codec<ConnectionEvidenceApplicability>;
template struct codec::Codec<ConnectionEvidenceProjection>;
template struct codec::Codec<ConnectionRequirementSatisfaction>;
template struct codec::Codec<ConnectionRequirementDemandState>;
template struct codec::Codec<ConnectionRequirementProjection>;
template struct codec::Codec<ConnectionSemanticActionKind>;
template struct codec::Codec<ConnectionActionSubject>;
template struct codec::Codec<ConnectionActionConfirmation>;
template struct codec::Codec<ConnectionSemanticAction>;
template struct codec::Codec<ConnectionAssignmentRecovery>;
