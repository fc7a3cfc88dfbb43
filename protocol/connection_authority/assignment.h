/*
 * Defines plain value types that are linked by containment and have no behaviour beyond
 * comparison. A semantic action may carry an assignment control, which pairs an effect fence with
 * one of three operations. The outcome of a control is a result union, and a receipt sets that
 * result, or a reason for having none, beside the command id and control that were asked about.
 * Evidence and requirement projections refer to assignments by id instead of holding them. Unions
 * are structs around a std::variant named value, and types held by value are declared before their
 * holders because they must be complete.
 */
#pragma once
// Assignments of endpoints to connection roles, the assignment control that
// changes them (with its effect fence and result), the receipt that answers
// for an earlier control, the evidence of operations and the semantic
// actions a user may take.  The control, its fence and its operations are
// also read from requests, where they refuse keys they do not declare.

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

// The revision takes part in equality, so the same assignment at revisions 4 and 5 compares
// unequal. Compare assignment_id when the question is whether two values describe the same
// assignment.
struct ConnectionAssignment {
    std::string assignment_id;
    ConnectionAuthorityScope scope;
    std::string role_id;
    // Vector comparison depends on order, so {"a", "b"} and {"b", "a"} make two otherwise equal
    // assignments differ.
    std::vector<std::string> requirement_ids;
    std::string endpoint_id;
    std::uint64_t revision = 0;
    // The defaulted comparison covers all members and picks up new ones by itself. It needs a
    // usable operator== on each member type, including ConnectionAuthorityScope, or it becomes
    // deleted.
    friend bool operator==(const ConnectionAssignment&, const ConnectionAssignment&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAssignment);
};

// Carries the scope, revisions and sequence that a control was built against, together with the
// ids of its action and control. The struct merely transports these values; comparing them with
// the present state is left to the code that applies the control.
struct ConnectionAuthorityAssignmentControlEffectFence {
    ConnectionAuthorityScope scope;
    std::uint64_t authority_revision = 0;
    Identifier catalog_revision_id;
    // The recovered results return a next_assignment_control_sequence. The assigned and cleared
    // results do not, so the following value cannot be read from those.
    std::uint64_t expected_next_assignment_control_sequence = 0;
    Identifier action_id;
    Identifier control_id;
    friend bool operator==(const ConnectionAuthorityAssignmentControlEffectFence&,
                           const ConnectionAuthorityAssignmentControlEffectFence&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityAssignmentControlEffectFence);
};

// Holds what a ConnectionAssignment needs apart from the scope, which has to come from the fence.
// An operation taken out of its control therefore no longer says where it applies.
struct ConnectionAuthorityAssignmentControlOperationAssignEndpoint {
    Identifier assignment_id;
    std::uint64_t next_assignment_revision = 0;
    Identifier role_id;
    std::vector<Identifier> requirement_ids;
    Identifier endpoint_id;
    Identifier endpoint_identity_generation_id;
    friend bool operator==(const ConnectionAuthorityAssignmentControlOperationAssignEndpoint&,
                           const ConnectionAuthorityAssignmentControlOperationAssignEndpoint&) = default;
};
// Repeats the role and endpoint next to the assignment id, so the operation describes the
// assignment to be cleared and does not just point at it.
struct ConnectionAuthorityAssignmentControlOperationClearAssignment {
    Identifier assignment_id;
    std::uint64_t expected_assignment_revision = 0;
    Identifier role_id;
    Identifier endpoint_id;
    friend bool operator==(const ConnectionAuthorityAssignmentControlOperationClearAssignment&,
                           const ConnectionAuthorityAssignmentControlOperationClearAssignment&) = default;
};
// Names no assignment, role or endpoint. Recovery is identified by its own id and by the incident
// digest, and both are held as identifiers, not as raw bytes.
struct ConnectionAuthorityAssignmentControlOperationRecoverAssignmentAuthority {
    Identifier recovery_id;
    Identifier canonical_incident_identity_digest;
    friend bool operator==(const ConnectionAuthorityAssignmentControlOperationRecoverAssignmentAuthority&,
                           const ConnectionAuthorityAssignmentControlOperationRecoverAssignmentAuthority&) = default;
};
struct ConnectionAuthorityAssignmentControlOperation {
    using AssignEndpoint = ConnectionAuthorityAssignmentControlOperationAssignEndpoint;
    using ClearAssignment = ConnectionAuthorityAssignmentControlOperationClearAssignment;
    using RecoverAssignmentAuthority = ConnectionAuthorityAssignmentControlOperationRecoverAssignmentAuthority;
    // A default-constructed operation holds AssignEndpoint, the first alternative, with empty ids
    // and revision 0. Set the value explicitly, because there is no empty state to detect a
    // forgotten one; reordering the list would also change this default.
    std::variant<AssignEndpoint, ClearAssignment, RecoverAssignmentAuthority> value;
    friend bool operator==(const ConnectionAuthorityAssignmentControlOperation&,
                           const ConnectionAuthorityAssignmentControlOperation&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityAssignmentControlOperation);
};

// Fence and operation are kept together because neither is complete alone: the fence has the scope
// and sequence, the operation has the change itself.
struct ConnectionAuthorityAssignmentControl {
    ConnectionAuthorityAssignmentControlEffectFence effect_fence;
    ConnectionAuthorityAssignmentControlOperation operation;
    friend bool operator==(const ConnectionAuthorityAssignmentControl&,
                           const ConnectionAuthorityAssignmentControl&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityAssignmentControl);
};

struct ConnectionAuthorityAssignmentControlResultAssigned {
    ConnectionAssignment assignment;
    friend bool operator==(const ConnectionAuthorityAssignmentControlResultAssigned&,
                           const ConnectionAuthorityAssignmentControlResultAssigned&) = default;
};
// Reports the id and revision but not the role or endpoint. A reader who needs those has to keep
// the ClearAssignment operation, which a receipt returns inside its query.
struct ConnectionAuthorityAssignmentControlResultCleared {
    std::string assignment_id;
    std::uint64_t cleared_revision = 0;
    friend bool operator==(const ConnectionAuthorityAssignmentControlResultCleared&,
                           const ConnectionAuthorityAssignmentControlResultCleared&) = default;
};
// Has the same member as the assigned result but stays a separate struct. If both aliases named
// one type, std::get and std::holds_alternative by type would not compile for it.
struct ConnectionAuthorityAssignmentControlResultExistingAssigned {
    ConnectionAssignment assignment;
    friend bool operator==(const ConnectionAuthorityAssignmentControlResultExistingAssigned&,
                           const ConnectionAuthorityAssignmentControlResultExistingAssigned&) = default;
};
struct ConnectionAuthorityAssignmentControlResultExistingCleared {
    std::string assignment_id;
    std::uint64_t cleared_revision = 0;
    friend bool operator==(const ConnectionAuthorityAssignmentControlResultExistingCleared&,
                           const ConnectionAuthorityAssignmentControlResultExistingCleared&) = default;
};
// The one result shape, shared with its existing counterpart, that reports an authority revision
// and a next control sequence. Both are values that an effect fence also has members for.
struct ConnectionAuthorityAssignmentControlResultRecovered {
    std::string recovery_id;
    std::uint64_t authority_revision = 0;
    std::uint64_t next_assignment_control_sequence = 0;
    friend bool operator==(const ConnectionAuthorityAssignmentControlResultRecovered&,
                           const ConnectionAuthorityAssignmentControlResultRecovered&) = default;
};
struct ConnectionAuthorityAssignmentControlResultExistingRecovered {
    std::string recovery_id;
    std::uint64_t authority_revision = 0;
    std::uint64_t next_assignment_control_sequence = 0;
    friend bool operator==(const ConnectionAuthorityAssignmentControlResultExistingRecovered&,
                           const ConnectionAuthorityAssignmentControlResultExistingRecovered&) = default;
};
struct ConnectionAuthorityAssignmentControlResult {
    using Assigned = ConnectionAuthorityAssignmentControlResultAssigned;
    using Cleared = ConnectionAuthorityAssignmentControlResultCleared;
    using ExistingAssigned = ConnectionAuthorityAssignmentControlResultExistingAssigned;
    using ExistingCleared = ConnectionAuthorityAssignmentControlResultExistingCleared;
    using Recovered = ConnectionAuthorityAssignmentControlResultRecovered;
    using ExistingRecovered = ConnectionAuthorityAssignmentControlResultExistingRecovered;
    // Variants are equal when they hold the same alternative with equal contents. Assigned and
    // ExistingAssigned therefore compare unequal even around identical assignments, so a caller
    // that treats them alike has to handle both.
    std::variant<Assigned, Cleared, ExistingAssigned, ExistingCleared, Recovered, ExistingRecovered> value;
    friend bool operator==(const ConnectionAuthorityAssignmentControlResult&,
                           const ConnectionAuthorityAssignmentControlResult&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityAssignmentControlResult);
};

// Contains the whole control and not just the command id, so equality also tells apart two queries
// that use one command id with different controls.
struct ConnectionAssignmentReceiptQuery {
    Identifier command_id;
    ConnectionAuthorityAssignmentControl control;
    friend bool operator==(const ConnectionAssignmentReceiptQuery&, const ConnectionAssignmentReceiptQuery&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAssignmentReceiptQuery);
};

struct ConnectionAssignmentReceiptOutcomeAccepted {
    ConnectionAuthorityAssignmentControlResult result;
    friend bool operator==(const ConnectionAssignmentReceiptOutcomeAccepted&,
                           const ConnectionAssignmentReceiptOutcomeAccepted&) = default;
};
// An empty struct whose values all compare equal. For this alternative, and for the disputed and
// unavailable ones, variant equality comes down to which alternative is held.
struct ConnectionAssignmentReceiptOutcomeIdentityConflict {
    friend bool operator==(const ConnectionAssignmentReceiptOutcomeIdentityConflict&,
                           const ConnectionAssignmentReceiptOutcomeIdentityConflict&) = default;
};
struct ConnectionAssignmentReceiptOutcomeDisputed {
    friend bool operator==(const ConnectionAssignmentReceiptOutcomeDisputed&,
                           const ConnectionAssignmentReceiptOutcomeDisputed&) = default;
};
struct ConnectionAssignmentReceiptOutcomeUnavailable {
    friend bool operator==(const ConnectionAssignmentReceiptOutcomeUnavailable&,
                           const ConnectionAssignmentReceiptOutcomeUnavailable&) = default;
};
struct ConnectionAssignmentReceiptOutcome {
    using Accepted = ConnectionAssignmentReceiptOutcomeAccepted;
    using IdentityConflict = ConnectionAssignmentReceiptOutcomeIdentityConflict;
    using Disputed = ConnectionAssignmentReceiptOutcomeDisputed;
    using Unavailable = ConnectionAssignmentReceiptOutcomeUnavailable;
    // Accepted comes first, so a default-constructed outcome already reads as accepted with a
    // default result inside. Assign the real outcome before the receipt is passed on.
    std::variant<Accepted, IdentityConflict, Disputed, Unavailable> value;
    friend bool operator==(const ConnectionAssignmentReceiptOutcome&,
                           const ConnectionAssignmentReceiptOutcome&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAssignmentReceiptOutcome);
};

// Returns the query along with the outcome, so a receiver can compare it with the query it sent
// using == and needs no separate correlation.
struct ConnectionAssignmentReceipt {
    ConnectionAssignmentReceiptQuery query;
    ConnectionAssignmentReceiptOutcome outcome;
    // Takes part in receipt equality: two empty optionals are equal, while an empty one never
    // equals a filled one. Compare outcome directly when the presentation should not matter.
    std::optional<ConnectionPresentationReference> outcome_presentation;
    friend bool operator==(const ConnectionAssignmentReceipt&, const ConnectionAssignmentReceipt&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAssignmentReceipt);
};

PLORIMETH_ENUM(ConnectionOperationOutcome, succeeded, failed, interrupted);

// Copies the role, requirements, endpoint and revision of the assignment instead of relying on its
// id. The record thus still describes its operation after the assignment has moved on, for example
// from revision 4 to 5.
struct ConnectionEvidenceRecord {
    ConnectionAuthorityScope scope;
    std::string evidence_id;
    std::uint64_t sequence = 0;
    // This is a lease fence, a different type from the assignment control's effect fence, and the
    // two cannot be exchanged.
    ConnectionLeaseEffectFence lease_fence;
    std::string operation_id;
    std::string assignment_id;
    std::uint64_t assignment_revision = 0;
    std::string role_id;
    std::vector<std::string> requirement_ids;
    std::string endpoint_id;
    std::string endpoint_identity_generation_id;
    std::string catalog_revision_id;
    // The braces give the enum its zero value, where a plain declaration would leave it
    // indeterminate. That value is not a sign that the outcome was set.
    ConnectionOperationOutcome outcome{};
    friend bool operator==(const ConnectionEvidenceRecord&, const ConnectionEvidenceRecord&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionEvidenceRecord);
};

PLORIMETH_ENUM(ConnectionEvidenceApplicability, current, not_applicable, unknown);

// Keeps the relationship state and applicability beside the record, not in it, so they can change
// while the evidence itself still compares equal.
struct ConnectionEvidenceProjection {
    ConnectionEvidenceRecord evidence;
    ConnectionEvidenceRelationshipState relationship_state{};
    ConnectionEvidenceApplicability applicability{};
    friend bool operator==(const ConnectionEvidenceProjection&, const ConnectionEvidenceProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionEvidenceProjection);
};

struct ConnectionRequirementSatisfactionSatisfied {
    std::string assignment_id;
    friend bool operator==(const ConnectionRequirementSatisfactionSatisfied&,
                           const ConnectionRequirementSatisfactionSatisfied&) = default;
};
struct ConnectionRequirementSatisfactionUnsatisfiedRequired {
    friend bool operator==(const ConnectionRequirementSatisfactionUnsatisfiedRequired&,
                           const ConnectionRequirementSatisfactionUnsatisfiedRequired&) = default;
};
struct ConnectionRequirementSatisfactionUnsatisfiedOptional {
    friend bool operator==(const ConnectionRequirementSatisfactionUnsatisfiedOptional&,
                           const ConnectionRequirementSatisfactionUnsatisfiedOptional&) = default;
};
struct ConnectionRequirementSatisfaction {
    using Satisfied = ConnectionRequirementSatisfactionSatisfied;
    using UnsatisfiedRequired = ConnectionRequirementSatisfactionUnsatisfiedRequired;
    using UnsatisfiedOptional = ConnectionRequirementSatisfactionUnsatisfiedOptional;
    // Satisfied is the first alternative, so a default-constructed value claims satisfaction with
    // an empty assignment_id. Code that finds no assignment has to choose one of the unsatisfied
    // alternatives explicitly.
    std::variant<Satisfied, UnsatisfiedRequired, UnsatisfiedOptional> value;
    friend bool operator==(const ConnectionRequirementSatisfaction&,
                           const ConnectionRequirementSatisfaction&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionRequirementSatisfaction);
};

PLORIMETH_ENUM(ConnectionRequirementDemandState, inactive, requested, active);

// Satisfaction and demand are separate members, so an active demand can stand beside an
// unsatisfied requirement. Neither can be worked out from the other.
struct ConnectionRequirementProjection {
    ConnectionRequirement requirement;
    ConnectionRequirementSatisfaction satisfaction;
    ConnectionRequirementDemandState demand{};
    friend bool operator==(const ConnectionRequirementProjection&, const ConnectionRequirementProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionRequirementProjection);
};

// The first three kinds have the same names as the tags of the assignment control's operations.
// The last three have no such operation, and the optional assignment_control of an action leaves
// room for them.
PLORIMETH_ENUM(ConnectionSemanticActionKind, assign_endpoint, clear_assignment, recover_assignment_authority,
               disconnect_session, open_endpoint, test_endpoint);

struct ConnectionActionSubjectAssignmentRecovery {
    std::string recovery_id;
    friend bool operator==(const ConnectionActionSubjectAssignmentRecovery&,
                           const ConnectionActionSubjectAssignmentRecovery&) = default;
};
struct ConnectionActionSubjectAssignment {
    std::string assignment_id;
    friend bool operator==(const ConnectionActionSubjectAssignment&,
                           const ConnectionActionSubjectAssignment&) = default;
};
struct ConnectionActionSubjectEndpoint {
    std::string endpoint_id;
    friend bool operator==(const ConnectionActionSubjectEndpoint&, const ConnectionActionSubjectEndpoint&) = default;
};
struct ConnectionActionSubjectSession {
    std::string session_id;
    friend bool operator==(const ConnectionActionSubjectSession&, const ConnectionActionSubjectSession&) = default;
};
// Pairs a role with an endpoint and has no assignment id, so it can describe a choice for which no
// assignment exists yet.
struct ConnectionActionSubjectEndpointChoice {
    std::string role_id;
    std::string endpoint_id;
    friend bool operator==(const ConnectionActionSubjectEndpointChoice&,
                           const ConnectionActionSubjectEndpointChoice&) = default;
};
struct ConnectionActionSubject {
    using AssignmentRecovery = ConnectionActionSubjectAssignmentRecovery;
    using Assignment = ConnectionActionSubjectAssignment;
    using Endpoint = ConnectionActionSubjectEndpoint;
    using Session = ConnectionActionSubjectSession;
    using EndpointChoice = ConnectionActionSubjectEndpointChoice;
    // Several alternatives wrap a single string, and their distinct types keep a session id from
    // being taken for an endpoint id. The default is AssignmentRecovery with an empty id.
    std::variant<AssignmentRecovery, Assignment, Endpoint, Session, EndpointChoice> value;
    friend bool operator==(const ConnectionActionSubject&, const ConnectionActionSubject&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionActionSubject);
};

// The three references are not optional, so a confirmation is complete or absent as a whole. Its
// absence is expressed by the optional around it in ConnectionSemanticAction.
struct ConnectionActionConfirmation {
    ConnectionPresentationReference prompt_presentation;
    ConnectionPresentationReference detail_presentation;
    ConnectionPresentationReference confirm_action_presentation;
    friend bool operator==(const ConnectionActionConfirmation&, const ConnectionActionConfirmation&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionActionConfirmation);
};

// `kind` is a plain member holding the action kind, not a union tag.
struct ConnectionSemanticAction {
    std::string action_id;
    ConnectionSemanticActionKind kind{};
    ConnectionActionSubject subject;
    ConnectionPresentationReference presentation;
    // Starts as false, so an action built without setting it is disabled. It is stored
    // independently of blocker_presentation, and setting one does not update the other.
    bool enabled = false;
    std::optional<ConnectionPresentationReference> blocker_presentation;
    std::optional<ConnectionActionConfirmation> confirmation;
    // The effect fence inside assignment_control has its own action_id and control_id. Code that
    // fills an action with a control writes these ids in two places, and the types do not link
    // them.
    std::string control_id;
    // Test this before use, also for the kinds that share a name with an operation, because the
    // type does not tie its presence to kind.
    std::optional<ConnectionAuthorityAssignmentControl> assignment_control;
    friend bool operator==(const ConnectionSemanticAction&, const ConnectionSemanticAction&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSemanticAction);
};

struct ConnectionAssignmentRecovery {
    ConnectionSavedSettingsCondition condition{};
    // The same kind of id can also appear in the action's subject and in its recover operation.
    // These are separate copies, so a change to one has to be carried to the others.
    std::optional<std::string> recovery_id;
    // Holds a complete semantic action by value, which is why this struct has to follow
    // ConnectionSemanticAction. Copying a recovery copies the action and any control in it.
    std::optional<ConnectionSemanticAction> action;
    friend bool operator==(const ConnectionAssignmentRecovery&, const ConnectionAssignmentRecovery&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAssignmentRecovery);
};
