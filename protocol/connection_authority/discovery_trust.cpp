/*
 * Gives the codec its field tables for the connection discovery and trust structs, with no logic
 * of its own. Each table entry pairs a key string with a pointer to the struct member that holds
 * the value, and marks it required, or optional where the member is a std::optional. A choice
 * between alternatives takes two steps: each alternative that has fields gets a variant record,
 * then a union lists the alternatives with their tags. Records nest through their members, so a
 * change to one table shows up inside the larger records that hold that type.
 */
#include "protocol/connection_authority/discovery_trust.h"

#include "protocol/codec/declare.h"

// The key strings stand apart from the C++ names: renaming a member only needs a new pointer here,
// while editing a string changes the encoded form. This `kind` is an ordinary enum field, not a
// union tag.
PLORIMETH_RECORD(ConnectionTrustBlockerPresentation, required("kind", &T::kind),
                 required("presentation_id", &T::presentation_id));
// The three flags are required entries, so false is a stated value and not something to be read
// from a missing key. The last two entries are lists, the second one of nested records.
PLORIMETH_RECORD(ConnectionTrustPrerequisite, required("evaluation_scope", &T::evaluation_scope),
                 required("trust_required", &T::trust_required),
                 required("authentication_required", &T::authentication_required),
                 required("capability_authorization_required", &T::capability_authorization_required),
                 required("accepted_credential_kind_ids", &T::accepted_credential_kind_ids),
                 required("blocker_presentations", &T::blocker_presentations));
// The trust prerequisite stays a nested record under its own key, so its flags do not mix with the
// fields of the requirement. The attribution is the one optional entry because it is the one
// std::optional member of the struct.
PLORIMETH_RECORD(ConnectionRequirement, required("requirement_id", &T::requirement_id),
                 required("consumer_id", &T::consumer_id),
                 required("consumer_presentation_id", &T::consumer_presentation_id), required("role_id", &T::role_id),
                 required("required_capability_ids", &T::required_capability_ids),
                 required("accepted_protocol_ids", &T::accepted_protocol_ids),
                 required("accepted_medium_ids", &T::accepted_medium_ids), required("policy", &T::policy),
                 required("session_semantics", &T::session_semantics), required("sharing_policy", &T::sharing_policy),
                 required("minimum_identity_assurance", &T::minimum_identity_assurance),
                 required("trust_prerequisite", &T::trust_prerequisite),
                 optional("mechanism_attribution_id", &T::mechanism_attribution_id));
// Identity and presentation are records in their own right, encoded under their keys by their own
// tables.
PLORIMETH_RECORD(ConnectionPeer, required("peer_id", &T::peer_id), required("identity", &T::identity),
                 required("presentation", &T::presentation));
// Both presentations are optional and independent of each other, so the table allows neither,
// either one or both.
PLORIMETH_RECORD(ConnectionAccessProfile, required("access_id", &T::access_id),
                 required("protocol_id", &T::protocol_id), required("medium_id", &T::medium_id),
                 optional("presentation", &T::presentation),
                 optional("last_known_presentation", &T::last_known_presentation));
// The owning peer is given by id and not nested, while the access profiles are nested in full.
// Moving a profile out of its endpoint would therefore lose the link between them, as a profile
// carries no endpoint id.
PLORIMETH_RECORD(ConnectionEndpoint, required("endpoint_id", &T::endpoint_id), required("peer_id", &T::peer_id),
                 required("identity", &T::identity), required("identity_persistence", &T::identity_persistence),
                 required("capability_ids", &T::capability_ids), required("access_profiles", &T::access_profiles),
                 required("presentation", &T::presentation));
// All four members are std::string, so a key paired with the wrong member would still compile.
// Check each pair by eye when editing.
PLORIMETH_RECORD(ConnectionPath, required("path_id", &T::path_id), required("endpoint_id", &T::endpoint_id),
                 required("access_id", &T::access_id), required("resolved_handle", &T::resolved_handle));
// The path is nested, not flattened: its endpoint id sits inside `path`, next to neither the
// source id nor the generation id.
PLORIMETH_RECORD(ConnectionObservedPath, required("source_id", &T::source_id),
                 required("generation_id", &T::generation_id), required("path", &T::path),
                 optional("shared_path_group_id", &T::shared_path_group_id));
// Of the three observation states only this one has a field, so it alone needs a variant record.
// The other two are empty structs and appear just as bare entries in the union below.
PLORIMETH_VARIANT_RECORD(ConnectionEndpointObservationStateObserved, required("paths", &T::paths));
// In each entry the first string is the tag and the second is spelled like the matching alias in
// the struct. The entries follow the order of the alternatives in the std::variant; keep the two
// lists in step.
PLORIMETH_UNION(ConnectionEndpointObservationState, "", bare("unknown", "Unknown"), bare("not_observed", "NotObserved"),
                fields_variant("observed", "Observed"));
// The four limits share one integer type, so the compiler cannot tell them apart if two pointers
// are swapped.
PLORIMETH_RECORD(ConnectionDiscoveryQuota, required("max_peers", &T::max_peers),
                 required("max_endpoints", &T::max_endpoints), required("max_paths", &T::max_paths),
                 required("max_resolved_handle_bytes", &T::max_resolved_handle_bytes));
PLORIMETH_RECORD(ConnectionTrustPresentationSubstitution, required("key", &T::key), required("value", &T::value));
// The substitutions are a required list of nested key and value records. A presentation that needs
// no substitution has an empty list, not an absent member.
PLORIMETH_RECORD(ConnectionTrustPresentationReference, required("presentation_id", &T::presentation_id),
                 required("substitutions", &T::substitutions));
PLORIMETH_RECORD(ConnectionTrustVerificationProvenance, required("trust_source_id", &T::trust_source_id),
                 required("trust_generation_id", &T::trust_generation_id));
// The level and the provenance behind it travel together, the provenance as a list so that more
// than one source and generation pair can be named.
PLORIMETH_RECORD(EffectiveIdentityAssuranceProjection, required("assurance", &T::assurance),
                 required("verification_provenance", &T::verification_provenance));
// The state and its sources are required even when no presentation is attached, so a reader can
// rely on the state alone.
PLORIMETH_RECORD(ConnectionTrustDecisionProjection, required("state", &T::state),
                 required("source_ids", &T::source_ids), optional("presentation", &T::presentation));
// Only the reference id identifies the credential for certain. Authority and kind are optional, so
// code that matches on them must handle their absence.
PLORIMETH_RECORD(ConnectionCredentialReadinessProjection,
                 required("credential_reference_id", &T::credential_reference_id),
                 optional("credential_authority_id", &T::credential_authority_id),
                 optional("credential_kind_id", &T::credential_kind_id), required("state", &T::state),
                 required("source_ids", &T::source_ids), optional("presentation", &T::presentation));
// Same shape as the decision record, with the capability id added in front because a subject can
// have several of these.
PLORIMETH_RECORD(ConnectionCapabilityAuthorizationProjection, required("capability_id", &T::capability_id),
                 required("state", &T::state), required("source_ids", &T::source_ids),
                 optional("presentation", &T::presentation));
// One decision, but lists of credentials and authorizations: the decision is a single nested
// record and the other two may be empty.
PLORIMETH_RECORD(ConnectionSubjectTrustProjection, required("decision", &T::decision),
                 required("credentials", &T::credentials), required("authorizations", &T::authorizations));
// The endpoint half is required and the assignment half is not. Both use the same nested record
// type.
PLORIMETH_RECORD(ConnectionJoinedTrustProjection, required("endpoint", &T::endpoint),
                 optional("assignment", &T::assignment));
// The four authentication variants carry the same two optional fields but are separate structs, so
// each one needs its own table. A field added to one has to be added to the others by hand if they
// are to stay alike.
PLORIMETH_VARIANT_RECORD(ConnectionTrustReadinessBlockerAuthenticationUnknown,
                         optional("credential_kind_id", &T::credential_kind_id),
                         optional("credential_reference_id", &T::credential_reference_id));
PLORIMETH_VARIANT_RECORD(ConnectionTrustReadinessBlockerAuthenticationActionRequired,
                         optional("credential_kind_id", &T::credential_kind_id),
                         optional("credential_reference_id", &T::credential_reference_id));
PLORIMETH_VARIANT_RECORD(ConnectionTrustReadinessBlockerAuthenticationRejected,
                         optional("credential_kind_id", &T::credential_kind_id),
                         optional("credential_reference_id", &T::credential_reference_id));
PLORIMETH_VARIANT_RECORD(ConnectionTrustReadinessBlockerAuthenticationAuthorityUnavailable,
                         optional("credential_kind_id", &T::credential_kind_id),
                         optional("credential_reference_id", &T::credential_reference_id));
// In the three authorization variants the capability id is required, unlike the optional ids of
// the authentication variants: such a blocker names exactly one capability.
PLORIMETH_VARIANT_RECORD(ConnectionTrustReadinessBlockerCapabilityAuthorizationUnknown,
                         required("capability_id", &T::capability_id));
PLORIMETH_VARIANT_RECORD(ConnectionTrustReadinessBlockerCapabilityAuthorizationRejected,
                         required("capability_id", &T::capability_id));
PLORIMETH_VARIANT_RECORD(ConnectionTrustReadinessBlockerAuthorizationAuthorityUnavailable,
                         required("capability_id", &T::capability_id));
// The tag key is `kind`, so no variant may have a field of that name; `credential_kind_id` does
// not clash. Five alternatives are bare and seven have fields, twelve in all, in the order of the
// std::variant. A new alternative needs an entry here, a variant record if it has fields, and
// matching changes to the struct, its alias, the std::variant and the kind enum.
PLORIMETH_UNION(ConnectionTrustReadinessBlocker, "kind",
                bare("assignment_required_for_trust", "AssignmentRequiredForTrust"),
                bare("identity_assurance_insufficient", "IdentityAssuranceInsufficient"),
                bare("trust_unknown", "TrustUnknown"), bare("trust_rejected", "TrustRejected"),
                bare("trust_authority_unavailable", "TrustAuthorityUnavailable"),
                fields_variant("authentication_unknown", "AuthenticationUnknown"),
                fields_variant("authentication_action_required", "AuthenticationActionRequired"),
                fields_variant("authentication_rejected", "AuthenticationRejected"),
                fields_variant("authentication_authority_unavailable", "AuthenticationAuthorityUnavailable"),
                fields_variant("capability_authorization_unknown", "CapabilityAuthorizationUnknown"),
                fields_variant("capability_authorization_rejected", "CapabilityAuthorizationRejected"),
                fields_variant("authorization_authority_unavailable", "AuthorizationAuthorityUnavailable"));
// The union value is nested under `blocker`, which keeps its `kind` tag apart from the
// presentation.
PLORIMETH_RECORD(ConnectionRequirementTrustBlocker, required("blocker", &T::blocker),
                 required("presentation", &T::presentation));
// The flag and the list of blockers are both required, so a ready requirement still has its list,
// with nothing in it.
PLORIMETH_RECORD(ConnectionRequirementTrustReadiness, required("requirement_id", &T::requirement_id),
                 required("ready", &T::ready), required("blockers", &T::blockers));
// These limits differ from those of the discovery quota, and the two records share no keys.
PLORIMETH_RECORD(ConnectionTrustQuota, required("max_subject_assertions", &T::max_subject_assertions),
                 required("max_credential_reference_assertions", &T::max_credential_reference_assertions),
                 required("max_capability_authorization_assertions", &T::max_capability_authorization_assertions),
                 required("max_substitution_value_bytes", &T::max_substitution_value_bytes));
PLORIMETH_RECORD(ConnectionTrustPresentationDefinition, required("state", &T::state),
                 required("presentation_id", &T::presentation_id));
// The quota is nested here and the presentations are a list of state and id pairs, so one source
// record carries its whole definition.
PLORIMETH_RECORD(ConnectionTrustSource, required("source_id", &T::source_id), required("owned_axes", &T::owned_axes),
                 required("allowed_credential_kind_ids", &T::allowed_credential_kind_ids),
                 required("allowed_capability_ids", &T::allowed_capability_ids),
                 required("presentations", &T::presentations),
                 required("allowed_substitution_keys", &T::allowed_substitution_keys), required("quota", &T::quota));
// The generation is the only optional entry; state and revision are stated even for a source that
// has none.
PLORIMETH_RECORD(ConnectionTrustSourceStatus, required("source_id", &T::source_id), required("state", &T::state),
                 required("revision", &T::revision), optional("generation_id", &T::generation_id));
// The five id lists are required, so an issue that concerns no assignment, for example, has an
// empty `assignment_ids`.
PLORIMETH_RECORD(ConnectionTrustIssue, required("kind", &T::kind), required("source_ids", &T::source_ids),
                 required("peer_ids", &T::peer_ids), required("endpoint_ids", &T::endpoint_ids),
                 required("assignment_ids", &T::assignment_ids), required("capability_ids", &T::capability_ids));
// Of the presentation ids only the candidate blocker one is optional. The peer, endpoint and two
// action ids are required.
PLORIMETH_RECORD(ConnectionDiscoverySource, required("source_id", &T::source_id),
                 required("peer_presentation_id", &T::peer_presentation_id),
                 required("endpoint_presentation_id", &T::endpoint_presentation_id),
                 required("candidate_action_presentation_id", &T::candidate_action_presentation_id),
                 required("replacement_action_presentation_id", &T::replacement_action_presentation_id),
                 optional("candidate_blocker_presentation_id", &T::candidate_blocker_presentation_id),
                 required("supplemental_presentation_ids", &T::supplemental_presentation_ids),
                 required("action_template_revision", &T::action_template_revision),
                 required("allowed_assertion_source_ids", &T::allowed_assertion_source_ids),
                 required("maximum_identity_assurance", &T::maximum_identity_assurance),
                 required("allowed_substitutions", &T::allowed_substitutions), required("quota", &T::quota));
// Shares its first four keys with the trust issue but ends in `path_ids`, and its `kind` comes
// from a different enum.
PLORIMETH_RECORD(ConnectionDiscoveryIssue, required("kind", &T::kind), required("source_ids", &T::source_ids),
                 required("peer_ids", &T::peer_ids), required("endpoint_ids", &T::endpoint_ids),
                 required("path_ids", &T::path_ids));
// Count and detail are optional and independent, while the status presentation is required, so
// there is something to show even when neither is known.
PLORIMETH_RECORD(ConnectionDiscoveryDegradation, required("source_id", &T::source_id), required("reason", &T::reason),
                 required("placement", &T::placement), optional("observation_count", &T::observation_count),
                 optional("diagnostic_detail", &T::diagnostic_detail),
                 required("status_presentation", &T::status_presentation));
PLORIMETH_RECORD(ConnectionNonActionableObservation, required("reason", &T::reason),
                 required("locator_presentation", &T::locator_presentation),
                 required("purpose_presentation", &T::purpose_presentation));
// The group owns its observations as a nested list, with heading and detail given once for the
// whole group.
PLORIMETH_RECORD(ConnectionNonActionableObservationGroup, required("heading_presentation", &T::heading_presentation),
                 required("detail_presentation", &T::detail_presentation), required("observations", &T::observations));
// The only entry in these tables with a write rule. With no substitutions the key is not written
// at all: a role with just its two ids encodes to two keys, and one with a substitution to three.
PLORIMETH_RECORD(ConnectionRoleDefinition, required("role_id", &T::role_id),
                 required("presentation_id", &T::presentation_id),
                 required("presentation_substitutions", &T::presentation_substitutions, WriteRule::omit_empty));
