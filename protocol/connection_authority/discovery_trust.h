/*
 * Declares plain value types that own their strings, lists and nested records, with no behaviour
 * beyond equality and the codec hook. Records refer to one another by id string and not by
 * pointer: a path names its endpoint and access, and an endpoint names its peer, so whoever builds
 * or joins them must keep the ids consistent. Members are held by value, which is why a type is
 * declared before the ones that contain it. Structs with the codec hook have a table in the source
 * file under the same name, and a new field has to be added in both places to be encoded.
 */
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

// `none` is a named value, so a requirement without session needs states that and does not leave
// the field out.
PLORIMETH_ENUM(ConnectionSessionSemantics, none, request_response, persistent_stream, interactive);

// `unsupported` is a value of its own, distinct from `exclusive`; a switch over the policy has to
// deal with both.
PLORIMETH_ENUM(ConnectionSharingPolicy, exclusive, shared_read, shared_request, multiplexed, unsupported);

// A trust source lists the axes it owns. The last three axes each have a state enum further down,
// while identity verification is expressed through an assurance level.
PLORIMETH_ENUM(ConnectionTrustAxis, identity_verification, trust_decision, credential_readiness,
               capability_authorization);

// `never_reported` and `unavailable` are kept apart, so a source that has not spoken yet can be
// told from one that is down. Likewise `current_degraded` is still a current state.
PLORIMETH_ENUM(ConnectionTrustSourceState, never_reported, current_available, current_degraded, unavailable);

// Same names, in the same order, as the variants of ConnectionTrustReadinessBlocker.
PLORIMETH_ENUM(ConnectionTrustReadinessBlockerKind, assignment_required_for_trust, identity_assurance_insufficient,
               trust_unknown, trust_rejected, trust_authority_unavailable, authentication_unknown,
               authentication_action_required, authentication_rejected, authentication_authority_unavailable,
               capability_authorization_unknown, capability_authorization_rejected,
               authorization_authority_unavailable);

// Ties one kind of blocker to the presentation to use for it. It holds the kind only, not the ids
// that a concrete blocker may carry.
struct ConnectionTrustBlockerPresentation {
    // The braces value-initialise the enum, so a default-constructed record holds zero here and
    // not an indeterminate value. The other enum members follow the same pattern.
    ConnectionTrustReadinessBlockerKind kind{};
    std::string presentation_id;
    // Compares member by member. This works only while every member type can itself be compared; a
    // member without equality would make the defaulted operator deleted.
    friend bool operator==(const ConnectionTrustBlockerPresentation&,
                           const ConnectionTrustBlockerPresentation&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustBlockerPresentation);
};

// Says what a requirement demands in the way of trust. The demands are three separate flags, so
// they can be combined freely, for example authentication without capability authorization.
struct ConnectionTrustPrerequisite {
    ConnectionTrustEvaluationScope evaluation_scope{};
    // The flags start as false, so a default-constructed prerequisite demands nothing until it is
    // filled in.
    bool trust_required = false;
    bool authentication_required = false;
    bool capability_authorization_required = false;
    // List equality depends on order: {a, b} and {b, a} make two prerequisites unequal even though
    // they accept the same kinds. Build such lists in a stable order if the records are compared
    // to detect changes.
    std::vector<std::string> accepted_credential_kind_ids;
    // A vector and not a map, so the type itself does not stop two entries from having the same
    // kind.
    std::vector<ConnectionTrustBlockerPresentation> blocker_presentations;
    friend bool operator==(const ConnectionTrustPrerequisite&, const ConnectionTrustPrerequisite&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustPrerequisite);
};

// Describes a consumer's needs in terms of capabilities, protocols and media. It names no peer,
// endpoint or path, so it stays the same whichever ones are found.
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
    // A minimum asked for by the requirement; ConnectionDiscoverySource has the matching upper
    // bound for what a source can claim.
    ConnectionIdentityAssurance minimum_identity_assurance{};
    ConnectionTrustPrerequisite trust_prerequisite;
    // An absent value and an empty string are different states and compare unequal.
    std::optional<std::string> mechanism_attribution_id;
    friend bool operator==(const ConnectionRequirement&, const ConnectionRequirement&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionRequirement);
};

// Holds no list of endpoints. The link runs the other way, through `peer_id` in
// ConnectionEndpoint, so finding a peer's endpoints means searching by that id.
struct ConnectionPeer {
    std::string peer_id;
    ConnectionStableIdentity identity;
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionPeer&, const ConnectionPeer&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionPeer);
};

// One way to reach the endpoint that contains it, as a pair of protocol and medium. It is found
// through its endpoint, because it has no endpoint id of its own.
struct ConnectionAccessProfile {
    std::string access_id;
    std::string protocol_id;
    std::string medium_id;
    // Two separate optionals: the last known presentation can be kept while the current one is
    // empty, so test each before reading it.
    std::optional<ConnectionPresentationReference> presentation;
    std::optional<ConnectionPresentationReference> last_known_presentation;
    friend bool operator==(const ConnectionAccessProfile&, const ConnectionAccessProfile&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAccessProfile);
};

// Joins a peer by id and owns its access profiles. Copying an endpoint copies the profiles and all
// their strings with it.
struct ConnectionEndpoint {
    std::string endpoint_id;
    std::string peer_id;
    ConnectionStableIdentity identity;
    ConnectionIdentityPersistence identity_persistence{};
    // Uses the same kind of strings as `required_capability_ids` in a requirement, so the two
    // lists can be compared directly.
    std::vector<std::string> capability_ids;
    std::vector<ConnectionAccessProfile> access_profiles;
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionEndpoint&, const ConnectionEndpoint&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionEndpoint);
};

// Links an endpoint to one of its access profiles by `access_id` and adds the resolved handle.
// Both ids are needed to look up the profile, since profiles are stored inside endpoints.
struct ConnectionPath {
    std::string path_id;
    std::string endpoint_id;
    std::string access_id;
    std::string resolved_handle;
    friend bool operator==(const ConnectionPath&, const ConnectionPath&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionPath);
};

// Adds to a path which source saw it and in which generation. As these take part in equality, the
// same path seen by two sources, or by one source in two generations, gives unequal records.
struct ConnectionObservedPath {
    std::string source_id;
    std::string generation_id;
    ConnectionPath path;
    // Set when the path belongs to a shared group. Two ungrouped paths both hold no value here and
    // so compare equal in this field, which does not mean that they share a group.
    std::optional<std::string> shared_path_group_id;
    friend bool operator==(const ConnectionObservedPath&, const ConnectionObservedPath&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionObservedPath);
};

// Externally tagged: "unknown" and "not_observed" are bare strings; an endpoint
// observed through no path is still "observed", with an empty list.
struct ConnectionEndpointObservationStateUnknown {
    // With no members to compare, any two values of this type are equal. The variant still tells
    // the alternatives apart, because it compares which one is active first.
    friend bool operator==(const ConnectionEndpointObservationStateUnknown&,
                           const ConnectionEndpointObservationStateUnknown&) = default;
};
struct ConnectionEndpointObservationStateNotObserved {
    friend bool operator==(const ConnectionEndpointObservationStateNotObserved&,
                           const ConnectionEndpointObservationStateNotObserved&) = default;
};
struct ConnectionEndpointObservationStateObserved {
    // Owns its paths by value, each with its own source and generation, so one endpoint can list
    // observations from several sources.
    std::vector<ConnectionObservedPath> paths;
    friend bool operator==(const ConnectionEndpointObservationStateObserved&,
                           const ConnectionEndpointObservationStateObserved&) = default;
};
// Wraps the variant in a named struct, which gives the codec hook and equality a place to live.
// The aliases let callers write ConnectionEndpointObservationState::Observed in place of the long
// names.
struct ConnectionEndpointObservationState {
    using Unknown = ConnectionEndpointObservationStateUnknown;
    using NotObserved = ConnectionEndpointObservationStateNotObserved;
    using Observed = ConnectionEndpointObservationStateObserved;
    // A default-constructed variant holds its first alternative, so a new state is Unknown and not
    // NotObserved. Putting another alternative first would change that default.
    std::variant<Unknown, NotObserved, Observed> value;
    friend bool operator==(const ConnectionEndpointObservationState&,
                           const ConnectionEndpointObservationState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionEndpointObservationState);
};

// Upper bounds for what a discovery source may report. The fields are unsigned, so compare usage
// with the limit before subtracting: 3 minus 5 would wrap round to a huge number.
struct ConnectionDiscoveryQuota {
    std::uint64_t max_peers = 0;
    std::uint64_t max_endpoints = 0;
    std::uint64_t max_paths = 0;
    std::uint64_t max_resolved_handle_bytes = 0;
    friend bool operator==(const ConnectionDiscoveryQuota&, const ConnectionDiscoveryQuota&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionDiscoveryQuota);
};

// Flattens the states of all four axes into one list. Identity has one value, and the rest are the
// decision, credential and authorization states with a prefix: 1 + 4 + 5 + 4 = 14. Thus `rejected`
// becomes `trust_rejected`, `credential_rejected` or `authorization_rejected`. A state added to
// one of the three enums below needs its counterpart here.
PLORIMETH_ENUM(ConnectionTrustPresentationState, identity_verified, trust_unknown, trust_trusted, trust_rejected,
               trust_unavailable, credential_unknown, credential_ready, credential_action_required, credential_rejected,
               credential_unavailable, authorization_unknown, authorization_authorized, authorization_rejected,
               authorization_unavailable);

// Three of the four states are not `trusted`, and each has a blocker variant of its own, so treat
// them separately and not as one failure.
PLORIMETH_ENUM(ConnectionTrustDecisionState, unknown, trusted, rejected, unavailable);

// The only one of the three state enums with `action_required`, which sets a credential that needs
// a step from someone apart from one that was rejected.
PLORIMETH_ENUM(ConnectionCredentialReadinessState, unknown, ready, action_required, rejected, unavailable);

// Mirrors the decision states with `authorized` in place of `trusted`. The enums are separate
// types, so a value of one must be mapped and not passed as the other.
PLORIMETH_ENUM(ConnectionCapabilityAuthorizationState, unknown, authorized, rejected, unavailable);

// Unlike ConnectionPresentationSubstitution, a trust substitution has no kind.
struct ConnectionTrustPresentationSubstitution {
    std::string key;
    std::string value;
    friend bool operator==(const ConnectionTrustPresentationSubstitution&,
                           const ConnectionTrustPresentationSubstitution&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustPresentationSubstitution);
};

// The trust counterpart of ConnectionPresentationReference. It is a different type, so a trust
// record cannot be given a discovery presentation by mistake.
struct ConnectionTrustPresentationReference {
    std::string presentation_id;
    std::vector<ConnectionTrustPresentationSubstitution> substitutions;
    friend bool operator==(const ConnectionTrustPresentationReference&,
                           const ConnectionTrustPresentationReference&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustPresentationReference);
};

// Both ids are needed: the generation tells apart reports made by the same source at different
// times.
struct ConnectionTrustVerificationProvenance {
    std::string trust_source_id;
    std::string trust_generation_id;
    friend bool operator==(const ConnectionTrustVerificationProvenance&,
                           const ConnectionTrustVerificationProvenance&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustVerificationProvenance);
};

// Keeps the resulting level together with the reports that support it. The provenance list can be
// empty, so do not read its first element without checking.
struct EffectiveIdentityAssuranceProjection {
    ConnectionIdentityAssurance assurance{};
    std::vector<ConnectionTrustVerificationProvenance> verification_provenance;
    friend bool operator==(const EffectiveIdentityAssuranceProjection&,
                           const EffectiveIdentityAssuranceProjection&) = default;
    PLORIMETH_CODEC_TYPE(EffectiveIdentityAssuranceProjection);
};

// The outcome for one subject, with the sources it rests on. Several sources can stand behind a
// single state, hence a list next to one enum value.
struct ConnectionTrustDecisionProjection {
    ConnectionTrustDecisionState state{};
    std::vector<std::string> source_ids;
    std::optional<ConnectionTrustPresentationReference> presentation;
    friend bool operator==(const ConnectionTrustDecisionProjection&,
                           const ConnectionTrustDecisionProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustDecisionProjection);
};

// Readiness of one credential, identified by its reference. The record holds ids and a state, with
// no field for the credential itself.
struct ConnectionCredentialReadinessProjection {
    std::string credential_reference_id;
    // Authority and kind are separate optionals, so one can be known while the other is not.
    std::optional<std::string> credential_authority_id;
    std::optional<std::string> credential_kind_id;
    ConnectionCredentialReadinessState state{};
    std::vector<std::string> source_ids;
    std::optional<ConnectionTrustPresentationReference> presentation;
    friend bool operator==(const ConnectionCredentialReadinessProjection&,
                           const ConnectionCredentialReadinessProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionCredentialReadinessProjection);
};

// One capability and its state. A subject with three capabilities needs three of these, and each
// may be in a different state.
struct ConnectionCapabilityAuthorizationProjection {
    std::string capability_id;
    ConnectionCapabilityAuthorizationState state{};
    std::vector<std::string> source_ids;
    std::optional<ConnectionTrustPresentationReference> presentation;
    friend bool operator==(const ConnectionCapabilityAuthorizationProjection&,
                           const ConnectionCapabilityAuthorizationProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionCapabilityAuthorizationProjection);
};

// Gathers the three results for one subject. They are independent: a `trusted` decision can stand
// beside a credential that is `rejected`, so a caller has to look at each part and not just at the
// decision.
struct ConnectionSubjectTrustProjection {
    ConnectionTrustDecisionProjection decision;
    std::vector<ConnectionCredentialReadinessProjection> credentials;
    std::vector<ConnectionCapabilityAuthorizationProjection> authorizations;
    friend bool operator==(const ConnectionSubjectTrustProjection&, const ConnectionSubjectTrustProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSubjectTrustProjection);
};

// Puts the trust of an endpoint beside that of an assignment without merging them, so it stays
// visible which of the two a state belongs to.
struct ConnectionJoinedTrustProjection {
    ConnectionSubjectTrustProjection endpoint;
    // No value means there is no assignment result at all, which differs from a present projection
    // whose decision is `unknown`. Test it before use.
    std::optional<ConnectionSubjectTrustProjection> assignment;
    friend bool operator==(const ConnectionJoinedTrustProjection&, const ConnectionJoinedTrustProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionJoinedTrustProjection);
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
// Both ids are optional, so the blocker can name a kind, a specific credential, both or neither.
// The last case still says that authentication is unknown, just not for which credential.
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
// Carries a plain string and no optional, so a blocker about authorization has to be created per
// capability: two unknown capabilities give two blockers.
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
// One reason why a requirement is not ready. The success states have no variant: the decision
// gives 3 blockers, credentials 4 and authorization 3, and with the missing assignment and the
// weak identity assurance that makes 12.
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
    // The order sets each alternative's index, which the kind enum mirrors: TrustUnknown is index
    // 2 and `trust_unknown` is the third name. Insert a new alternative at the same position in
    // both. A default-constructed value holds AssignmentRequiredForTrust, so this type has no
    // empty or neutral state.
    std::variant<AssignmentRequiredForTrust, IdentityAssuranceInsufficient, TrustUnknown, TrustRejected,
                 TrustAuthorityUnavailable, AuthenticationUnknown, AuthenticationActionRequired, AuthenticationRejected,
                 AuthenticationAuthorityUnavailable, CapabilityAuthorizationUnknown, CapabilityAuthorizationRejected,
                 AuthorizationAuthorityUnavailable>
        value;
    friend bool operator==(const ConnectionTrustReadinessBlocker&, const ConnectionTrustReadinessBlocker&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustReadinessBlocker);
};

// Pairs a blocker with its presentation so that it can be shown without another lookup. Here the
// presentation is not optional, unlike in the projections.
struct ConnectionRequirementTrustBlocker {
    ConnectionTrustReadinessBlocker blocker;
    ConnectionTrustPresentationReference presentation;
    friend bool operator==(const ConnectionRequirementTrustBlocker&,
                           const ConnectionRequirementTrustBlocker&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionRequirementTrustBlocker);
};

// The verdict for one requirement, linked to it by id. Nothing of the requirement is copied, so
// its policy has to be fetched through that id.
struct ConnectionRequirementTrustReadiness {
    std::string requirement_id;
    // Starts as false, so a result that was never filled in reads as not ready. The struct does
    // not derive it from the blockers: code that builds a result sets both and has to keep them in
    // agreement.
    bool ready = false;
    // A list, because several blockers can hold at once, such as an unknown decision together with
    // two rejected capabilities.
    std::vector<ConnectionRequirementTrustBlocker> blockers;
    friend bool operator==(const ConnectionRequirementTrustReadiness&,
                           const ConnectionRequirementTrustReadiness&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionRequirementTrustReadiness);
};

PLORIMETH_ENUM(ConnectionTrustHealth, available, degraded, unavailable);

// Bounds for a trust source, with separate counts for subjects, credential references and
// capability authorizations, so using up one does not eat into another. The last limit is about
// the size of values and not their number.
struct ConnectionTrustQuota {
    std::uint64_t max_subject_assertions = 0;
    std::uint64_t max_credential_reference_assertions = 0;
    std::uint64_t max_capability_authorization_assertions = 0;
    std::uint64_t max_substitution_value_bytes = 0;
    friend bool operator==(const ConnectionTrustQuota&, const ConnectionTrustQuota&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustQuota);
};

// Maps one trust state to a presentation id. Because the state enum spans all axes, one list of
// these can cover everything a source reports.
struct ConnectionTrustPresentationDefinition {
    ConnectionTrustPresentationState state{};
    std::string presentation_id;
    friend bool operator==(const ConnectionTrustPresentationDefinition&,
                           const ConnectionTrustPresentationDefinition&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustPresentationDefinition);
};

// Sets out what a trust source may speak about: its axes, credential kinds, capabilities and
// substitution keys. This is the fixed definition; the changing part is in
// ConnectionTrustSourceStatus, joined by `source_id`.
struct ConnectionTrustSource {
    std::string source_id;
    std::vector<ConnectionTrustAxis> owned_axes;
    std::vector<std::string> allowed_credential_kind_ids;
    std::vector<std::string> allowed_capability_ids;
    std::vector<ConnectionTrustPresentationDefinition> presentations;
    std::vector<std::string> allowed_substitution_keys;
    ConnectionTrustQuota quota;
    friend bool operator==(const ConnectionTrustSource&, const ConnectionTrustSource&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustSource);
};

// The current condition of one source, kept apart from its definition so that it can change
// without touching the definition.
struct ConnectionTrustSourceStatus {
    std::string source_id;
    ConnectionTrustSourceState state{};
    std::uint64_t revision = 0;
    // No value when there is no generation to name, as is natural for a source in the
    // `never_reported` state. The revision is a plain number and starts at 0, so it cannot express
    // absence in the same way.
    std::optional<std::string> generation_id;
    friend bool operator==(const ConnectionTrustSourceStatus&, const ConnectionTrustSourceStatus&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustSourceStatus);
};

PLORIMETH_ENUM(ConnectionTrustIssueKind, invalid_snapshot_definitions, inapplicable_subject, identity_mismatch,
               assignment_mismatch, capability_mismatch, self_verification);

// A problem together with the ids it concerns. The lists are not parallel: entry 0 of one has no
// tie to entry 0 of another, and their lengths may differ.
struct ConnectionTrustIssue {
    ConnectionTrustIssueKind kind{};
    std::vector<std::string> source_ids;
    std::vector<std::string> peer_ids;
    std::vector<std::string> endpoint_ids;
    std::vector<std::string> assignment_ids;
    std::vector<std::string> capability_ids;
    friend bool operator==(const ConnectionTrustIssue&, const ConnectionTrustIssue&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustIssue);
};

// A separate vocabulary from ConnectionTrustHealth, with the same names.
PLORIMETH_ENUM(ConnectionDiscoveryHealth, available, degraded, unavailable);

// Definition of a discovery source: the presentations it uses, the assertion sources and
// substitutions it may use, and a ceiling on identity assurance. Like a trust source it carries
// its own quota, but of a different type with different limits.
struct ConnectionDiscoverySource {
    std::string source_id;
    std::string peer_presentation_id;
    std::string endpoint_presentation_id;
    std::string candidate_action_presentation_id;
    std::string replacement_action_presentation_id;
    // The only presentation id that can be absent. Check for a value first, since an empty string
    // would count as present.
    std::optional<std::string> candidate_blocker_presentation_id;
    std::vector<std::string> supplemental_presentation_ids;
    std::uint64_t action_template_revision = 0;
    std::vector<std::string> allowed_assertion_source_ids;
    ConnectionIdentityAssurance maximum_identity_assurance{};
    std::vector<ConnectionAllowedSubstitution> allowed_substitutions;
    ConnectionDiscoveryQuota quota;
    friend bool operator==(const ConnectionDiscoverySource&, const ConnectionDiscoverySource&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionDiscoverySource);
};

// Built like a trust issue, but about paths where that one lists assignments and capabilities.
struct ConnectionDiscoveryIssue {
    ConnectionDiscoveryIssueKind kind{};
    std::vector<std::string> source_ids;
    std::vector<std::string> peer_ids;
    std::vector<std::string> endpoint_ids;
    std::vector<std::string> path_ids;
    friend bool operator==(const ConnectionDiscoveryIssue&, const ConnectionDiscoveryIssue&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionDiscoveryIssue);
};

// Reports reduced service from a source, with a placement and a presentation for showing it.
struct ConnectionDiscoveryDegradation {
    std::string source_id;
    ConnectionDiscoveryDegradationReason reason{};
    ConnectionPanelPlacement placement{};
    // Optional so that an unknown count and a count of 0 stay distinct; do not replace a missing
    // value with 0.
    std::optional<std::uint64_t> observation_count;
    std::optional<std::string> diagnostic_detail;
    ConnectionPresentationReference status_presentation;
    friend bool operator==(const ConnectionDiscoveryDegradation&, const ConnectionDiscoveryDegradation&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionDiscoveryDegradation);
};

// Reasons for which an observation is shown but cannot be acted on. Unlike the blocker variants
// they carry no ids, so the details have to come from the presentations.
PLORIMETH_ENUM(ConnectionNonActionableObservationReason, incompatible_role, source_reported_failure, invalid_locator,
               indeterminate_identity);

// Has no peer, endpoint or path id, only a reason and two presentations, so it cannot be traced
// back to a record by lookup.
struct ConnectionNonActionableObservation {
    ConnectionNonActionableObservationReason reason{};
    ConnectionPresentationReference locator_presentation;
    ConnectionPresentationReference purpose_presentation;
    friend bool operator==(const ConnectionNonActionableObservation&,
                           const ConnectionNonActionableObservation&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionNonActionableObservation);
};

struct ConnectionNonActionableObservationGroup {
    ConnectionPresentationReference heading_presentation;
    ConnectionPresentationReference detail_presentation;
    // Each observation keeps its own reason, so one group can mix several.
    std::vector<ConnectionNonActionableObservation> observations;
    friend bool operator==(const ConnectionNonActionableObservationGroup&,
                           const ConnectionNonActionableObservationGroup&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionNonActionableObservationGroup);
};

// `presentation_substitutions` is left out when empty.
struct ConnectionRoleDefinition {
    std::string role_id;
    std::string presentation_id;
    // This list uses the substitution type with a kind, not the trust one. Leaving out the key and
    // having an empty list mean the same, so a role without substitutions needs no special value.
    std::vector<ConnectionPresentationSubstitution> presentation_substitutions;
    friend bool operator==(const ConnectionRoleDefinition&, const ConnectionRoleDefinition&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionRoleDefinition);
};
