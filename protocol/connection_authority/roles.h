/*
 * Holds plain value types: they carry data, compare member by member, and mostly declare a codec
 * hook through PLORIMETH_CODEC_TYPE. ConnectionRoleProjection is the root for one role and nests
 * the saved selection, the requirements, the relationships, the choices and the user presentation.
 * ConnectionAuthorityReadiness stands beside it with counts for the authority as a whole. Nothing
 * here checks one member against another, so code that fills these types must keep ids, states and
 * counts in step.
 */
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

// Equality covers the state and the presentation as well as locator_id, so a locator whose state
// alone has changed compares unequal. Compare locator_id to ask whether two entries name the same
// locator.
struct ConnectionEndpointLocator {
    std::string locator_id;
    ConnectionEndpointLocatorState state{};
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionEndpointLocator&, const ConnectionEndpointLocator&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionEndpointLocator);
};

// not_held is a stated access state. It differs from a relationship whose optional access is
// empty, where no access state is given.
PLORIMETH_ENUM(ConnectionRelationshipAccessState, not_held, acquiring, held_open, releasing, failed, unavailable);

struct ConnectionRelationshipAccess {
    ConnectionRelationshipAccessState state{};
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionRelationshipAccess&, const ConnectionRelationshipAccess&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionRelationshipAccess);
};

// Joins an assignment to a peer and an endpoint. Unlike ConnectionEndpointChoice, it carries the
// assignment, the evidence and a list of actions rather than one select action.
struct ConnectionEndpointRelationship {
    ConnectionAssignment assignment;
    ConnectionPeer peer;
    ConnectionEndpoint endpoint;
    ConnectionPresentationReference selected_identity;
    // Empty when there is no distinguishing identity, whereas selected_identity is held by value
    // and so is part of every relationship.
    std::optional<ConnectionPresentationReference> distinguishing_identity;
    std::vector<ConnectionEndpointLocator> locators;
    std::optional<ConnectionRelationshipAccess> access;
    // Assurance is held twice, once for the peer and once without that qualifier. The two are
    // separate values, so updating one leaves the other as it was.
    EffectiveIdentityAssuranceProjection peer_effective_identity_assurance;
    EffectiveIdentityAssuranceProjection effective_identity_assurance;
    ConnectionJoinedTrustProjection trust;
    std::vector<ConnectionRequirementTrustReadiness> requirement_trust_readiness;
    ConnectionEndpointObservationState observation;
    std::vector<ConnectionEvidenceProjection> evidence;
    // A shortened list looks just like a complete one, so the flag has to travel with evidence and
    // be set whenever entries are dropped.
    bool evidence_truncated = false;
    std::vector<ConnectionSemanticAction> actions;
    friend bool operator==(const ConnectionEndpointRelationship&, const ConnectionEndpointRelationship&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionEndpointRelationship);
};

// Has no members, so two values are always equal; the meaning lies entirely in which alternative
// of ConnectionSavedSelection is held.
struct ConnectionSavedSelectionNone {
    friend bool operator==(const ConnectionSavedSelectionNone&, const ConnectionSavedSelectionNone&) = default;
};
// Declares no codec hook of its own; the hook is on ConnectionSavedSelection, which wraps it.
struct ConnectionSavedSelectionSelected {
    std::string assignment_id;
    // Part of equality: the same assignment and endpoint at revisions 7 and 8 are two different
    // selections.
    std::uint64_t selection_revision = 0;
    std::string endpoint_id;
    ConnectionPresentationReference device_presentation;
    std::optional<ConnectionPresentationReference> distinguishing_presentation;
    // Empty when clearing is not offered, so test it before use.
    std::optional<ConnectionSemanticAction> clear_action;
    friend bool operator==(const ConnectionSavedSelectionSelected&, const ConnectionSavedSelectionSelected&) = default;
};
// Kept apart from None although both are empty: a variant compares its active alternative first,
// so None and Unresolved are never equal.
struct ConnectionSavedSelectionUnresolved {
    friend bool operator==(const ConnectionSavedSelectionUnresolved&,
                           const ConnectionSavedSelectionUnresolved&) = default;
};
struct ConnectionSavedSelection {
    using None = ConnectionSavedSelectionNone;
    using Selected = ConnectionSavedSelectionSelected;
    using Unresolved = ConnectionSavedSelectionUnresolved;
    // None is listed first, so a default-constructed selection is None. Reordering the
    // alternatives would change that default and every use of the variant by index.
    std::variant<None, Selected, Unresolved> value;
    friend bool operator==(const ConnectionSavedSelection&, const ConnectionSavedSelection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSavedSelection);
};

PLORIMETH_ENUM(ConnectionRoleUserState, ready, in_use, action_needed, unavailable);

// Says how a consumer relates to the role, which is separate from what it is doing; that is
// ConnectionConsumerActivityState.
PLORIMETH_ENUM(ConnectionConsumerApplicability, applicable, selected, alternative);

PLORIMETH_ENUM(ConnectionConsumerActivityState, connecting, connected_live, recording, programming, executing,
               releasing);

// not_detected and unknown are separate answers, as is not_selected, so do not fold them into one
// "absent" case.
PLORIMETH_ENUM(ConnectionRolePresenceState, not_selected, detected, reported, not_detected, unknown);

PLORIMETH_ENUM(ConnectionRoleEmphasis, normal, selected, active);

struct ConnectionCapabilityPresentation {
    std::string capability_id;
    // Empty when the capability has no presentation id; capability_id still identifies it.
    std::optional<std::string> presentation_id;
    friend bool operator==(const ConnectionCapabilityPresentation&, const ConnectionCapabilityPresentation&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionCapabilityPresentation);
};

// Keeps both serials as text side by side and stores no verdict, so a reader compares the two
// strings itself.
struct ConnectionBoardSerialComparison {
    std::string saved_serial;
    std::string candidate_serial;
    friend bool operator==(const ConnectionBoardSerialComparison&, const ConnectionBoardSerialComparison&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionBoardSerialComparison);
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
    // The requirements this endpoint could serve, by id only; the requirement data itself is in
    // ConnectionRoleProjection.
    std::vector<std::string> eligible_requirement_ids;
    // Not optional, unlike clear_action of a saved selection: whoever builds a choice must supply
    // the action that selects it.
    ConnectionSemanticAction select_action;
    friend bool operator==(const ConnectionEndpointChoice&, const ConnectionEndpointChoice&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionEndpointChoice);
};

// Names the assignment by id and revision together, so an activity begun under revision 3 is not
// mistaken for one under revision 4.
struct ConnectionConsumerActivity {
    std::string assignment_id;
    std::uint64_t assignment_revision = 0;
    std::string endpoint_id;
    ConnectionConsumerActivityState state{};
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionConsumerActivity&, const ConnectionConsumerActivity&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionConsumerActivity);
};

// One consumer's view of the role through one requirement. activities is a list, so a context may
// have none or several at once, and its order counts in equality.
struct ConnectionRoleConsumerContext {
    std::string requirement_id;
    std::string consumer_id;
    ConnectionPresentationReference purpose_presentation;
    ConnectionConsumerApplicability applicability{};
    std::optional<ConnectionPresentationReference> applicability_presentation;
    std::vector<ConnectionConsumerActivity> activities;
    friend bool operator==(const ConnectionRoleConsumerContext&, const ConnectionRoleConsumerContext&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionRoleConsumerContext);
};

// The state is always set, while the presentation may be missing, so code that shows presence
// needs a fallback for an empty presentation.
struct ConnectionRolePresenceProjection {
    ConnectionRolePresenceState state{};
    std::optional<ConnectionPresentationReference> presentation;
    friend bool operator==(const ConnectionRolePresenceProjection&, const ConnectionRolePresenceProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionRolePresenceProjection);
};

// Separates the one status that is always given, state with status_presentation, from notes that
// may each be missing. The optional notes are independent, so a pending note and an unconfirmed
// change note can both be present.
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
    friend bool operator==(const ConnectionRoleUserPresentation&, const ConnectionRoleUserPresentation&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionRoleUserPresentation);
};

// Vectors compare element by element in order: two projections with the same choices in a
// different order are unequal and will look like a change.
struct ConnectionRoleProjection {
    ConnectionSavedSelection saved_selection;
    ConnectionRoleDefinition role;
    std::vector<ConnectionRequirementProjection> requirements;
    std::vector<ConnectionEndpointRelationship> relationships;
    std::vector<ConnectionEndpointChoice> choices;
    // Empty means no user presentation was given, which is not the same as a default-constructed
    // one.
    std::optional<ConnectionRoleUserPresentation> user_presentation;
    friend bool operator==(const ConnectionRoleProjection&, const ConnectionRoleProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionRoleProjection);
};

PLORIMETH_ENUM(ConnectionAuthorityAvailability, available, scope_unavailable, unavailable);

PLORIMETH_ENUM(ConnectionAuthorityDisclosure, hidden, collapsed, expanded);

PLORIMETH_ENUM(ConnectionAuthorityConfigurationState, no_requirements, incomplete, complete);

PLORIMETH_ENUM(ConnectionAuthorityDemandState, idle, satisfied, partial, blocked);

// Counts assigned requirements, so what is left must be worked out: with 3 required and 2
// assigned, 1 is open. The counts are unsigned, so an assigned count above its total would make
// that subtraction wrap to a huge number.
struct ConnectionAuthorityConfigurationProjection {
    ConnectionAuthorityConfigurationState state{};
    std::uint64_t required_requirement_count = 0;
    std::uint64_t assigned_required_requirement_count = 0;
    std::uint64_t optional_requirement_count = 0;
    std::uint64_t assigned_optional_requirement_count = 0;
    friend bool operator==(const ConnectionAuthorityConfigurationProjection&,
                           const ConnectionAuthorityConfigurationProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityConfigurationProjection);
};

// Counts in the opposite sense to the configuration: it stores the unsatisfied part. With 3
// demanded and 2 unsatisfied, 1 is satisfied, whereas 3 required and 2 assigned leave 1 open.
struct ConnectionAuthorityDemandProjection {
    ConnectionAuthorityDemandState state{};
    std::uint64_t demanded_required_requirement_count = 0;
    std::uint64_t unsatisfied_demanded_required_requirement_count = 0;
    std::uint64_t demanded_optional_requirement_count = 0;
    std::uint64_t unsatisfied_demanded_optional_requirement_count = 0;
    friend bool operator==(const ConnectionAuthorityDemandProjection&,
                           const ConnectionAuthorityDemandProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityDemandProjection);
};

struct ConnectionEndpointCandidate {
    std::string endpoint_id;
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionEndpointCandidate&, const ConnectionEndpointCandidate&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionEndpointCandidate);
};

// Ties a requirement to a role and lists the endpoints to pick from. presentation_id is bare text,
// while device_presentation is a full reference, so the two are not interchangeable.
struct ConnectionStageSelectionGuidance {
    std::string requirement_id;
    std::string role_id;
    std::string presentation_id;
    ConnectionPresentationReference device_presentation;
    std::vector<ConnectionEndpointCandidate> candidates;
    friend bool operator==(const ConnectionStageSelectionGuidance&, const ConnectionStageSelectionGuidance&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionStageSelectionGuidance);
};

// `primary_is_ordinary_idle` is left out when absent and
// `stage_selection_guidance` when empty, so `configuration` may come first.
struct ConnectionAuthorityReadiness {
    // Three answers: absent, false and true. Testing the optional itself only tells whether a
    // value is present; an engaged false still passes that test.
    std::optional<bool> primary_is_ordinary_idle;
    std::vector<ConnectionStageSelectionGuidance> stage_selection_guidance;
    ConnectionAuthorityConfigurationProjection configuration;
    ConnectionAuthorityDemandProjection demand;
    ConnectionPresentationReference primary_presentation;
    friend bool operator==(const ConnectionAuthorityReadiness&, const ConnectionAuthorityReadiness&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityReadiness);
};

struct ConnectionOtherConfiguredConnections {
    ConnectionPresentationReference heading_presentation;
    // Ids only, so the role data has to be looked up among the role projections.
    std::vector<std::string> role_ids;
    friend bool operator==(const ConnectionOtherConfiguredConnections&,
                           const ConnectionOtherConfiguredConnections&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionOtherConfiguredConnections);
};

// Carries its own presentation, unlike the role ids of ConnectionOtherConfiguredConnections,
// because an unassigned endpoint is listed here by endpoint_id and names no role.
struct ConnectionUnassignedConnection {
    std::string endpoint_id;
    ConnectionPresentationReference presentation;
    std::optional<ConnectionPresentationReference> locator_presentation;
    friend bool operator==(const ConnectionUnassignedConnection&, const ConnectionUnassignedConnection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionUnassignedConnection);
};

struct ConnectionUnassignedConnections {
    ConnectionPresentationReference heading_presentation;
    std::vector<ConnectionUnassignedConnection> connections;
    friend bool operator==(const ConnectionUnassignedConnections&, const ConnectionUnassignedConnections&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionUnassignedConnections);
};
