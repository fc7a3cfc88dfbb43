/*
 * Binds the structs of the header to the keys and tags of their encoded form. The declarations
 * build on one another: three operation records feed one union, that union and the effect fence
 * form the control, and the control is nested in the receipt query and in the semantic action.
 * Record macros list members by key, while union macros list alternatives by tag. Members held as
 * std::optional are declared with optional() and the others with required(), so a change of
 * optionality in the header has to be repeated here.
 */
#include "protocol/connection_authority/assignment.h"

#include "protocol/codec/declare.h"

// The quoted key and the member pointer are independent. Renaming a member in the header breaks
// the pointer at compile time but leaves the key as it was, so the encoded name changes only when
// the string itself is edited.
PLORIMETH_RECORD(ConnectionAssignment, required("assignment_id", &T::assignment_id), required("scope", &T::scope),
                 required("role_id", &T::role_id), required("requirement_ids", &T::requirement_ids),
                 required("endpoint_id", &T::endpoint_id), required("revision", &T::revision));
// Being strict, the fence is refused in a request that carries a key outside this list. A new
// fence member therefore has to be declared here before a sender may use it.
PLORIMETH_STRICT_RECORD(ConnectionAuthorityAssignmentControlEffectFence, required("scope", &T::scope),
                        required("authority_revision", &T::authority_revision),
                        required("catalog_revision_id", &T::catalog_revision_id),
                        required("expected_next_assignment_control_sequence",
                                 &T::expected_next_assignment_control_sequence),
                        required("action_id", &T::action_id), required("control_id", &T::control_id));
// The operation has no scope key, because the scope travels in the effect fence of the same
// control. It does carry endpoint_identity_generation_id, which ConnectionAssignment lacks.
PLORIMETH_STRICT_VARIANT_RECORD(ConnectionAuthorityAssignmentControlOperationAssignEndpoint,
                                required("assignment_id", &T::assignment_id),
                                required("next_assignment_revision", &T::next_assignment_revision),
                                required("role_id", &T::role_id), required("requirement_ids", &T::requirement_ids),
                                required("endpoint_id", &T::endpoint_id),
                                required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id));
// Clearing states an expected_assignment_revision where assigning states a
// next_assignment_revision, and it needs neither the requirements nor the endpoint's identity
// generation.
PLORIMETH_STRICT_VARIANT_RECORD(ConnectionAuthorityAssignmentControlOperationClearAssignment,
                                required("assignment_id", &T::assignment_id),
                                required("expected_assignment_revision", &T::expected_assignment_revision),
                                required("role_id", &T::role_id), required("endpoint_id", &T::endpoint_id));
PLORIMETH_STRICT_VARIANT_RECORD(ConnectionAuthorityAssignmentControlOperationRecoverAssignmentAuthority,
                                required("recovery_id", &T::recovery_id),
                                required("canonical_incident_identity_digest", &T::canonical_incident_identity_digest));
// The key "kind" selects the alternative: "clear_assignment" leads to the ClearAssignment alias
// and so to its record above. A new operation needs its variant record, a tag here, and an alias
// and a std::variant entry in the header.
PLORIMETH_UNION(ConnectionAuthorityAssignmentControlOperation, "kind",
                fields_variant("assign_endpoint", "AssignEndpoint"),
                fields_variant("clear_assignment", "ClearAssignment"),
                fields_variant("recover_assignment_authority", "RecoverAssignmentAuthority"));
PLORIMETH_STRICT_RECORD(ConnectionAuthorityAssignmentControl, required("effect_fence", &T::effect_fence),
                        required("operation", &T::operation));
// The result records use the form that is not strict, unlike the control they answer, so the two
// directions have different rules for undeclared keys.
PLORIMETH_VARIANT_RECORD(ConnectionAuthorityAssignmentControlResultAssigned, required("assignment", &T::assignment));
PLORIMETH_VARIANT_RECORD(ConnectionAuthorityAssignmentControlResultCleared,
                         required("assignment_id", &T::assignment_id),
                         required("cleared_revision", &T::cleared_revision));
// Has the same key as the assigned result, so the tag is what tells "assigned" from
// "existing_assigned". The cleared and recovered pairs work the same way.
PLORIMETH_VARIANT_RECORD(ConnectionAuthorityAssignmentControlResultExistingAssigned,
                         required("assignment", &T::assignment));
PLORIMETH_VARIANT_RECORD(ConnectionAuthorityAssignmentControlResultExistingCleared,
                         required("assignment_id", &T::assignment_id),
                         required("cleared_revision", &T::cleared_revision));
PLORIMETH_VARIANT_RECORD(ConnectionAuthorityAssignmentControlResultRecovered, required("recovery_id", &T::recovery_id),
                         required("authority_revision", &T::authority_revision),
                         required("next_assignment_control_sequence", &T::next_assignment_control_sequence));
PLORIMETH_VARIANT_RECORD(ConnectionAuthorityAssignmentControlResultExistingRecovered,
                         required("recovery_id", &T::recovery_id),
                         required("authority_revision", &T::authority_revision),
                         required("next_assignment_control_sequence", &T::next_assignment_control_sequence));
PLORIMETH_UNION(ConnectionAuthorityAssignmentControlResult, "kind", fields_variant("assigned", "Assigned"),
                fields_variant("cleared", "Cleared"), fields_variant("existing_assigned", "ExistingAssigned"),
                fields_variant("existing_cleared", "ExistingCleared"), fields_variant("recovered", "Recovered"),
                fields_variant("existing_recovered", "ExistingRecovered"));
// Strict like the control nested in it, so the refusal of undeclared keys also covers the level
// that holds command_id.
PLORIMETH_STRICT_RECORD(ConnectionAssignmentReceiptQuery, required("command_id", &T::command_id),
                        required("control", &T::control));
PLORIMETH_VARIANT_RECORD(ConnectionAssignmentReceiptOutcomeAccepted, required("result", &T::result));
// bare() suits alternatives whose structs have no members, which is why these three have no
// variant record. Giving one of them a member means adding that record and switching to
// fields_variant().
PLORIMETH_UNION(ConnectionAssignmentReceiptOutcome, "kind", fields_variant("accepted", "Accepted"),
                bare("identity_conflict", "IdentityConflict"), bare("disputed", "Disputed"),
                bare("unavailable", "Unavailable"));
PLORIMETH_RECORD(ConnectionAssignmentReceipt, required("query", &T::query), required("outcome", &T::outcome),
                 optional("outcome_presentation", &T::outcome_presentation));
// The key "outcome" holds a ConnectionOperationOutcome enum here, whereas the same key in
// ConnectionAssignmentReceipt holds a tagged union. The two are not interchangeable.
PLORIMETH_RECORD(ConnectionEvidenceRecord, required("scope", &T::scope), required("evidence_id", &T::evidence_id),
                 required("sequence", &T::sequence), required("lease_fence", &T::lease_fence),
                 required("operation_id", &T::operation_id), required("assignment_id", &T::assignment_id),
                 required("assignment_revision", &T::assignment_revision), required("role_id", &T::role_id),
                 required("requirement_ids", &T::requirement_ids), required("endpoint_id", &T::endpoint_id),
                 required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id),
                 required("catalog_revision_id", &T::catalog_revision_id), required("outcome", &T::outcome));
PLORIMETH_RECORD(ConnectionEvidenceProjection, required("evidence", &T::evidence),
                 required("relationship_state", &T::relationship_state), required("applicability", &T::applicability));
PLORIMETH_VARIANT_RECORD(ConnectionRequirementSatisfactionSatisfied, required("assignment_id", &T::assignment_id));
// Both unsatisfied cases are bare, so an assignment id can be read from the satisfied case alone.
PLORIMETH_UNION(ConnectionRequirementSatisfaction, "", fields_variant("satisfied", "Satisfied"),
                bare("unsatisfied_required", "UnsatisfiedRequired"),
                bare("unsatisfied_optional", "UnsatisfiedOptional"));
PLORIMETH_RECORD(ConnectionRequirementProjection, required("requirement", &T::requirement),
                 required("satisfaction", &T::satisfaction), required("demand", &T::demand));
PLORIMETH_VARIANT_RECORD(ConnectionActionSubjectAssignmentRecovery, required("recovery_id", &T::recovery_id));
PLORIMETH_VARIANT_RECORD(ConnectionActionSubjectAssignment, required("assignment_id", &T::assignment_id));
PLORIMETH_VARIANT_RECORD(ConnectionActionSubjectEndpoint, required("endpoint_id", &T::endpoint_id));
PLORIMETH_VARIANT_RECORD(ConnectionActionSubjectSession, required("session_id", &T::session_id));
PLORIMETH_VARIANT_RECORD(ConnectionActionSubjectEndpointChoice, required("role_id", &T::role_id),
                         required("endpoint_id", &T::endpoint_id));
// "endpoint" and "endpoint_choice" both carry endpoint_id; the choice adds the role_id that the
// endpoint is meant for.
PLORIMETH_UNION(ConnectionActionSubject, "", fields_variant("assignment_recovery", "AssignmentRecovery"),
                fields_variant("assignment", "Assignment"), fields_variant("endpoint", "Endpoint"),
                fields_variant("session", "Session"), fields_variant("endpoint_choice", "EndpointChoice"));
PLORIMETH_RECORD(ConnectionActionConfirmation, required("prompt_presentation", &T::prompt_presentation),
                 required("detail_presentation", &T::detail_presentation),
                 required("confirm_action_presentation", &T::confirm_action_presentation));
// control_id is required even when assignment_control is absent, so it cannot be used to tell
// whether an action carries a control.
PLORIMETH_RECORD(ConnectionSemanticAction, required("action_id", &T::action_id), required("kind", &T::kind),
                 required("subject", &T::subject), required("presentation", &T::presentation),
                 required("enabled", &T::enabled), optional("blocker_presentation", &T::blocker_presentation),
                 optional("confirmation", &T::confirmation), required("control_id", &T::control_id),
                 optional("assignment_control", &T::assignment_control));
// A condition by itself is enough for this record. The recovery id and the action are optional
// independently, so a reader has to test each of them.
PLORIMETH_RECORD(ConnectionAssignmentRecovery, required("condition", &T::condition),
                 optional("recovery_id", &T::recovery_id), optional("action", &T::action));
