// The compact text of a whole connection-authority snapshot, byte for byte.
// The publication digest is taken over these bytes, so any change of key
// order, escaping, number form or null handling moves every client's stamp.
// The expected text lives beside this file, written by hand from the record
// layouts, with the SHA-256 of its bytes recorded next to it.

#include <gtest/gtest.h>

#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/roles.h"
#include "protocol/connection_authority/snapshot.h"

namespace {

// Twenty digits, 18446744073709551615. A writer that passed it through a double would round it to
// 18446744073709551616, so it shows any loss of precision.
constexpr std::uint64_t kU64Max = std::numeric_limits<std::uint64_t>::max();

// Reads in binary mode, so line endings and bytes such as 0xFF arrive unchanged. A file that
// cannot be opened gives an empty string and no error, so callers have to check the result.
// PLORIMETH_SOURCE_DIR must be defined by the build as a string.
std::string read_file(const std::string& name) {
    std::ifstream in(std::string(PLORIMETH_SOURCE_DIR) + "/tests/protocol/connection_authority/" + name,
                     std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives 64 lowercase hex digits for the 32 digest bytes, the high half of each byte first: 0xf2
// becomes "f2". The comparisons with recorded digests are by string, so the letter case matters.
std::string sha256_hex(const std::string& bytes) {
    std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    // The bytes must be unsigned: with a signed type, values from 0x80 up would be negative and b
    // >> 4 would index before the table.
    for (unsigned char b : digest) {
        out += hex[b >> 4];
        out += hex[b & 0xf];
    }
    return out;
}

// Starts from an empty buffer, because the writer appends to whatever the string already holds.
std::string written(const ConnectionAuthoritySnapshot& s) {
    std::string out;
    write_connection_authority_snapshot(s, out);
    return out;
}

// The shared pieces: one scope, owner, session, lease and contender, reused
// wherever a record names them.
ConnectionPresentationReference ref(std::string id) { return {std::move(id), {}}; }
// Trust records take a reference type of their own, whose substitutions are pairs without the kind
// that the ordinary ones carry; compare "tp" in trust_with_assignment with "rp" in selected_role.
ConnectionTrustPresentationReference trust_ref(std::string id) { return {std::move(id), {}}; }

ConnectionAuthorityScope scope() { return {Identifier("p"), std::nullopt}; }
ConnectionAuthorityOwnerKey owner() { return {scope(), "a", "i"}; }
ConnectionSessionKey session_key() { return {owner(), "s", 1}; }
ConnectionLeaseKey lease_key() { return {"c", session_key(), "o"}; }
// The numbers 2, 3 and 4 differ, so a writer that exchanged two of these members would give
// different text.
ConnectionLeaseEffectFence lease_fence() { return {owner(), 2, session_key(), "c", "o", 3, 4}; }
// Each key embeds the one before it: a channel key holds a lease key, which holds the session key,
// owner key and scope. A change to scope() reaches the expected text in many places.
ConnectionLogicalChannelKey channel_key() { return {lease_key(), 3}; }
ConnectionLeaseArbitrationResourceKey resource_key() { return {scope(), "e", "ac", "pa"}; }
ConnectionLeaseContenderKey contender_key() { return {resource_key(), session_key(), "c", "r", "o"}; }
ConnectionLeaseCompatibilityBasis compatibility() {
    return {"r", "k", "g", ConnectionSessionSemantics::interactive, ConnectionSharingPolicy::multiplexed};
}
// The flag switches three members together: the revision 5 instead of 0, an anchor instead of
// none, and one trust source revision instead of an empty list. Sessions use both forms, so the
// text shows the absent and the present case of each.
ConnectionSessionAdmissionBasis admission(bool anchored) {
    ConnectionSessionAdmissionBasis b{0, "k", "e", "g", "ds", "dg", "pa", "ac", std::nullopt, {}};
    // Assigned by name after the positional setup, so the plain form above remains the base of
    // both cases.
    if (anchored) {
        b.authority_revision = 5;
        b.assignment_anchor = ConnectionAssignmentAnchor{"as", 6};
        b.trust_source_revisions = {{"ts", 7}};
    }
    return b;
}
ConnectionStableIdentity identity() {
    return {"d", "sub", "g", ConnectionIdentityAssurance::integration_asserted, "src"};
}
// Shared by the clear, assign and recover controls. Its action id "ac1" is a sample and differs
// from the ids of the actions that hold it; these fixtures exercise the writer and need not
// describe a consistent authority state.
ConnectionAuthorityAssignmentControlEffectFence control_fence() { return {scope(), 8, "k", 9, "ac1", "ct1"}; }
ConnectionLeaseEvidenceBasis evidence_basis() { return {"as", 6, "ro", {}, "e", "g", "k"}; }

// Sets the members that each sample action needs and leaves blocker_presentation, confirmation and
// assignment_control as constructed. Callers that want one of those assign it on the returned
// value.
ConnectionSemanticAction action(std::string id, ConnectionSemanticActionKind kind, ConnectionActionSubject subject,
                                std::string presentation, bool enabled, std::string control_id) {
    ConnectionSemanticAction a;
    a.action_id = std::move(id);
    a.kind = kind;
    a.subject = std::move(subject);
    a.presentation = ref(std::move(presentation));
    a.enabled = enabled;
    a.control_id = std::move(control_id);
    return a;
}

// Used twice in the full snapshot, in the relationship of selected_role and in evidence_history,
// so a change here alters the expected text in both places.
ConnectionEvidenceProjection evidence() {
    ConnectionEvidenceProjection e;
    // Filled by position: the order of these values must follow the declaration of the record, and
    // many are plain strings, so the compiler would not notice two of them exchanged. The same
    // holds for the other records built this way.
    e.evidence = {scope(),
                  "ev",
                  11,
                  lease_fence(),
                  "o",
                  "as",
                  6,
                  "ro",
                  {"r"},
                  "e",
                  "g",
                  "k",
                  ConnectionOperationOutcome::interrupted};
    e.relationship_state = ConnectionEvidenceRelationshipState::retired;
    e.applicability = ConnectionEvidenceApplicability::not_applicable;
    return e;
}

// The fuller of two requirements: lists with entries, a mechanism "mech" at the end and a
// Satisfied state that carries an assignment id. requirement_unsatisfied gives the counterpart.
ConnectionRequirementProjection requirement_satisfied() {
    ConnectionRequirementProjection r;
    r.requirement = {"r",
                     "c",
                     "cpp",
                     "ro",
                     {"cap"},
                     {"proto"},
                     {},
                     ConnectionRequirementPolicy::required,
                     ConnectionSessionSemantics::request_response,
                     ConnectionSharingPolicy::shared_read,
                     ConnectionIdentityAssurance::self_asserted,
                     {ConnectionTrustEvaluationScope::assignment,
                      true,
                      false,
                      true,
                      {"ck"},
                      {{ConnectionTrustReadinessBlockerKind::authentication_rejected, "bp"}}},
                     "mech"};
    r.satisfaction = {ConnectionRequirementSatisfaction::Satisfied{"as"}};
    r.demand = ConnectionRequirementDemandState::active;
    return r;
}

// Counterpart to requirement_satisfied: empty lists, no trailing mechanism, and a satisfaction
// without fields, which is written as the bare string "unsatisfied_optional". Both sit in one
// role, so both forms of the union appear side by side.
ConnectionRequirementProjection requirement_unsatisfied() {
    ConnectionRequirementProjection r;
    r.requirement = {"r2",
                     "c",
                     "cpp",
                     "ro",
                     {},
                     {},
                     {},
                     ConnectionRequirementPolicy::optional,
                     ConnectionSessionSemantics::none,
                     ConnectionSharingPolicy::unsupported,
                     ConnectionIdentityAssurance::authority_verified,
                     {ConnectionTrustEvaluationScope::endpoint, false, false, false, {}, {}},
                     std::nullopt};
    r.satisfaction = {ConnectionRequirementSatisfaction::UnsatisfiedOptional{}};
    r.demand = ConnectionRequirementDemandState::inactive;
    return r;
}

ConnectionPeer peer() { return {"pe", identity(), ref("pp")}; }

// The two access profiles differ on purpose: "ac" has neither presentation and "ac2" has both, so
// the same pair of members is covered once absent and once set.
ConnectionEndpoint endpoint() {
    return {
        "e",        "pe",
        identity(), ConnectionIdentityPersistence::stable,
        {"cap"},    {{"ac", "proto", "usb", std::nullopt, std::nullopt}, {"ac2", "proto", "net", ref("ap"), ref("al")}},
        ref("ep")};
}

// Carries one basis entry, while self_asserted below has an empty list. Peer and endpoint take
// them in opposite order in the relationship and the choice, so mixing up the two assurance
// members changes the text.
EffectiveIdentityAssuranceProjection verified() {
    return {ConnectionIdentityAssurance::authority_verified, {{"ts", "tg"}}};
}
EffectiveIdentityAssuranceProjection self_asserted() { return {ConnectionIdentityAssurance::self_asserted, {}}; }

// The decision, a credential and an authorization are filled for the endpoint, each with different
// optional members left empty.
ConnectionJoinedTrustProjection trust_with_assignment() {
    ConnectionJoinedTrustProjection t;
    t.endpoint.decision = {
        ConnectionTrustDecisionState::trusted, {"ts"}, ConnectionTrustPresentationReference{"tp", {{"n", "v"}}}};
    t.endpoint.credentials = {
        {"cr", std::nullopt, "ck", ConnectionCredentialReadinessState::action_required, {}, std::nullopt}};
    t.endpoint.authorizations = {{"cap", ConnectionCapabilityAuthorizationState::rejected, {"ts"}, std::nullopt}};
    // Assigns a default projection, so the member holds a record with default contents;
    // trust_unavailable leaves the same member as constructed.
    t.assignment = ConnectionSubjectTrustProjection{};
    return t;
}
// Changes one state and leaves the rest at defaults, which keeps the choices that use it short in
// the expected text.
ConnectionJoinedTrustProjection trust_unavailable() {
    ConnectionJoinedTrustProjection t;
    t.endpoint.decision.state = ConnectionTrustDecisionState::unavailable;
    return t;
}

// Four kinds of blocker in one list: without fields, with two absent optionals, with both strings
// set, and with a capability id. The absent ones still need their keys, written as null.
std::vector<ConnectionRequirementTrustReadiness> trust_readiness() {
    using B = ConnectionTrustReadinessBlocker;
    return {{"r",
             false,
             {{{B::TrustRejected{}}, trust_ref("b1")},
              {{B::AuthenticationRejected{std::nullopt, std::nullopt}}, trust_ref("b2")},
              {{B::AuthenticationUnknown{"ck", "cr"}}, trust_ref("b3")},
              {{B::AuthorizationAuthorityUnavailable{"cap"}}, trust_ref("b4")}}}};
}

// The role that fills the most sections: a saved selection with a clear action, both requirements,
// one relationship, one choice and the user presentation. The two other roles leave most of these
// at their defaults.
ConnectionRoleProjection selected_role() {
    ConnectionRoleProjection role;
    ConnectionSavedSelection::Selected selected{"as", 6, "e", ref("sd"), std::nullopt, std::nullopt};
    auto clear = action("act-c", ConnectionSemanticActionKind::clear_assignment,
                        {ConnectionActionSubject::Assignment{"as"}}, "pc", true, "ct1");
    // The control is attached first, then the action goes into the selection, then the selection
    // into the role. Each step takes a copy, so doing it in another order would lose the later
    // change.
    clear.assignment_control = ConnectionAuthorityAssignmentControl{
        control_fence(), {ConnectionAuthorityAssignmentControlOperation::ClearAssignment{"as", 6, "ro", "e"}}};
    selected.clear_action = clear;
    role.saved_selection = {selected};
    role.role = {"ro", "rp", {{"n", ConnectionPresentationSubstitutionKind::text, "v"}}};
    role.requirements = {requirement_satisfied(), requirement_unsatisfied()};

    // The relationship repeats the ids used elsewhere, assignment "as" with 6, role "ro",
    // requirement "r" and endpoint "e", so its text reads as one connected example.
    ConnectionEndpointRelationship rel;
    rel.assignment = {"as", scope(), "ro", {"r"}, "e", 6};
    rel.peer = peer();
    rel.endpoint = endpoint();
    rel.selected_identity = ref("si");
    rel.locators = {{"l1", ConnectionEndpointLocatorState::last_known, ref("lp")}};
    rel.access = ConnectionRelationshipAccess{ConnectionRelationshipAccessState::held_open, ref("acp")};
    rel.peer_effective_identity_assurance = self_asserted();
    rel.effective_identity_assurance = verified();
    rel.trust = trust_with_assignment();
    rel.requirement_trust_readiness = trust_readiness();
    // The observation forms are spread over the fixtures: NotObserved here, Observed in the choice
    // below and Unknown in unselected_role.
    rel.observation = {ConnectionEndpointObservationState::NotObserved{}};
    rel.evidence = {evidence()};
    // This action is disabled and gets no assignment control, unlike the clear and select actions
    // of the same role.
    rel.actions = {action("act-t", ConnectionSemanticActionKind::test_endpoint,
                          {ConnectionActionSubject::Endpoint{"e"}}, "pt", false, "ct2")};
    role.relationships = {rel};

    ConnectionEndpointChoice choice;
    // Set here and left unset in unselected_role, so one choice begins with this member and the
    // other with its peer.
    choice.board_serial_comparison = ConnectionBoardSerialComparison{"SN1", "SN2"};
    choice.peer = peer();
    choice.endpoint = endpoint();
    choice.effect = ConnectionEndpointChoiceEffect::replacement;
    choice.placement = ConnectionPanelPlacement::required_action;
    choice.distinguishing_identity = ref("di");
    choice.peer_effective_identity_assurance = verified();
    choice.effective_identity_assurance = self_asserted();
    choice.trust = trust_unavailable();
    // Two paths, the first without its last member and the second with "grp", so absent and
    // present stand next to each other in one list.
    choice.observation = {ConnectionEndpointObservationState::Observed{
        {{"ds", "dg", {"pa", "e", "ac", "/dev/x"}, std::nullopt}, {"ds", "dg", {"pb", "e", "ac2", "h"}, "grp"}}}};
    choice.eligible_requirement_ids = {"r"};
    choice.select_action = action("act-s", ConnectionSemanticActionKind::assign_endpoint,
                                  {ConnectionActionSubject::EndpointChoice{"ro", "e"}}, "psel", true, "ct1");
    // AssignEndpoint names 7, one above the 6 of the saved selection, so the two numbers can be
    // told apart in the text.
    choice.select_action.assignment_control = ConnectionAuthorityAssignmentControl{
        control_fence(),
        {ConnectionAuthorityAssignmentControlOperation::AssignEndpoint{"as", 7, "ro", {"r"}, "e", "g"}}};
    role.choices = {choice};

    ConnectionRoleUserPresentation up;
    // The activity carries the largest 64-bit value, which checks that wide numbers survive deep
    // inside nested lists and not just at the top level.
    up.contexts = {{"r",
                    "c",
                    ref("up1"),
                    ConnectionConsumerApplicability::alternative,
                    std::nullopt,
                    {{"as", kU64Max, "e", ConnectionConsumerActivityState::programming, ref("up2")}}}};
    up.presence = {ConnectionRolePresenceState::reported, std::nullopt};
    up.emphasis = ConnectionRoleEmphasis::active;
    up.unconfirmed_change_presentation = ref("up3");
    up.state = ConnectionRoleUserState::in_use;
    up.status_presentation = ref("up4");
    up.alternatives_note_presentation = ref("up5");
    // Neither of the other two roles sets a user presentation, so the present form appears once
    // and comes from this block.
    role.user_presentation = up;
    return role;
}

// Covers the None selection with one choice whose endpoint has no capabilities and no access
// profiles. Its action is tied to a session and has no assignment control, so the subject takes
// another form than in selected_role.
ConnectionRoleProjection unselected_role() {
    ConnectionRoleProjection role;
    role.saved_selection = {ConnectionSavedSelection::None{}};
    role.role = {"rb", "rbp", {}};
    ConnectionEndpointChoice choice;
    choice.peer = peer();
    choice.endpoint = {"e4", "pe", identity(), ConnectionIdentityPersistence::current_only, {}, {}, ref("ep4")};
    choice.effect = ConnectionEndpointChoiceEffect::initial_selection;
    choice.placement = ConnectionPanelPlacement::other_possible;
    choice.peer_effective_identity_assurance = self_asserted();
    choice.effective_identity_assurance = self_asserted();
    choice.trust = trust_unavailable();
    choice.observation = {ConnectionEndpointObservationState::Unknown{}};
    choice.select_action = action("act-d", ConnectionSemanticActionKind::disconnect_session,
                                  {ConnectionActionSubject::Session{"s"}}, "pd", true, "ct3");
    role.choices = {choice};
    return role;
}

// Covers the third form of the saved selection, Unresolved. The lists stay empty, which shows a
// role with no requirements, relationships or choices.
ConnectionRoleProjection unresolved_role() {
    ConnectionRoleProjection role;
    role.saved_selection = {ConnectionSavedSelection::Unresolved{}};
    role.role = {"rc", "rcp", {}};
    return role;
}

// Kept whole: one snapshot with every member set, so its text shows each member once.
ConnectionSessionLeaseSnapshot session_lease() {
    ConnectionSessionLeaseSnapshot sl;
    sl.owner_key = owner();
    sl.ownership_revision = 2;
    sl.accepted_authority_tick = kU64Max;
    // ColdStart is the other form; a snapshot has room for one owner mode, so that form is checked
    // in SingleSlotForms.
    sl.owner_mode = ConnectionAuthorityOwnerMode{ConnectionAuthorityOwnerMode::Replacement{"i0", 13}};
    sl.health = ConnectionSessionLeaseHealth::recovering;

    ConnectionSessionSubject subject{"e", "g", "ac", "ds", "dg", "pa", std::nullopt};
    // Copies the subject before adding the anchor, so the two sessions differ in the anchor alone.
    // The anchored one is paired with admission(true), which holds the same anchor, "as" with 6.
    ConnectionSessionSubject anchored = subject;
    anchored.assignment_anchor = ConnectionAssignmentAnchor{"as", 6};
    // One Open session without its optional value and one Lost session with a reason. Both reuse
    // the same key, since the fixture is written out and not looked up by key.
    sl.sessions = {{session_key(), anchored, admission(true), {ConnectionSessionState::Open{std::nullopt}}},
                   {session_key(),
                    subject,
                    admission(false),
                    {ConnectionSessionState::Lost{ConnectionSessionTerminalReason::worker_loss}}}};

    // The two leases pair opposite cases: Reclaimed with a reason and an evidence basis, Expired
    // with neither.
    sl.leases = {{lease_key(),
                  3,
                  admission(false),
                  evidence_basis(),
                  {ConnectionLeaseState::Reclaimed{ConnectionLeaseTerminalReason::authority_replacement}}},
                 {lease_key(), 4, admission(false), std::nullopt, {ConnectionLeaseState::Expired{}}}};

    // The tick and duration members run 1 to 6 in order, so an exchanged pair would show. The
    // evidence basis stays unset here and is set on the waiting contender.
    ConnectionLeaseContender releasing;
    releasing.key = contender_key();
    releasing.admission_basis = admission(false);
    releasing.compatibility_basis = compatibility();
    releasing.enqueue_ownership_revision = 1;
    releasing.wait_deadline_tick = 2;
    releasing.requested_wait_duration_ticks = 3;
    releasing.requested_lease_duration_ticks = 4;
    releasing.accepted_lifetime_deadline_tick = 5;
    releasing.retained_until_tick = 6;
    releasing.state = {ConnectionLeaseContenderState::Releasing{{lease_fence(), 2, 7}}};
    releasing.logical_channel_link = {ConnectionLogicalChannelLink::Channel{channel_key()}};
    // Leaves the ticks and durations at their defaults and takes the forms without fields, Waiting
    // and Unallocated, opposite the Releasing and Channel forms above.
    ConnectionLeaseContender waiting;
    waiting.key = contender_key();
    waiting.admission_basis = admission(false);
    waiting.compatibility_basis = compatibility();
    waiting.evidence_basis = evidence_basis();
    waiting.state = {ConnectionLeaseContenderState::Waiting{}};
    waiting.logical_channel_link = {ConnectionLogicalChannelLink::Unallocated{}};
    sl.contenders = {releasing, waiting};

    using Admission = ConnectionLogicalChannelOperationAdmissionState;
    // Joins the lease fence with the channel key; the same value is used again in the fence of the
    // active operation below.
    ConnectionLogicalChannelEffectFence channel_fence{lease_fence(), channel_key()};
    // The first channel is active and usable but has 0 capacity left, the second is expired,
    // unusable and saturated. Zero capacity and saturation are separate forms and both must keep
    // their own text.
    sl.logical_channels = {{channel_key(),
                            contender_key(),
                            compatibility(),
                            {ConnectionLogicalChannelState::Active{8}},
                            {ConnectionLogicalChannelFenceStatus::Usable{channel_fence}},
                            {1, {Admission::Available{0}}}},
                           {channel_key(),
                            contender_key(),
                            compatibility(),
                            {ConnectionLogicalChannelState::Expired{}},
                            {ConnectionLogicalChannelFenceStatus::Unusable{}},
                            {2, {Admission::Saturated{}}}}};

    using OpReason = ConnectionLogicalChannelOperationTerminalReason;
    using OpState = ConnectionLogicalChannelOperationState;
    using OpFence = ConnectionLogicalChannelOperationFenceStatus;
    ConnectionLogicalChannelOperationKey op_key{channel_key(), "op", 1};
    // Three operations with the same key: one active and two terminal. The terminal ones differ in
    // their reason and their last number, 0 and 1, which is what makes the swap in
    // DigestFollowsContentNotTheStamp change the text.
    sl.logical_channel_operations = {
        {op_key, {OpState::Active{9}}, {OpFence::Usable{{channel_fence, op_key, 10, 11}}}, 12},
        {op_key,
         {OpState::Terminal{{OpReason::ParentChannelReleased{ConnectionLogicalChannelTerminalReason::session_loss}}}},
         {OpFence::Unusable{}},
         0},
        {op_key, {OpState::Terminal{{OpReason::ConsumerRelease{}}}}, {OpFence::Unusable{}}, 1}};

    ConnectionSharedReadStreamKey stream_key{session_key(), 1};
    // The counters run 3 to 7, each with its own value. The ended stream leaves them and its
    // subscriptions at defaults and has a terminal reason and an unusable fence instead.
    ConnectionSharedReadStream active_stream;
    active_stream.key = stream_key;
    active_stream.state = {ConnectionSharedReadStreamState::Active{}};
    active_stream.fence_status = {ConnectionSharedReadStreamFenceStatus::Usable{{owner(), stream_key, 2}}};
    active_stream.stream_revision = 3;
    active_stream.retained_from_sequence = 4;
    active_stream.next_sequence = 5;
    active_stream.retained_observation_count = 6;
    active_stream.retained_payload_bytes = 7;
    active_stream.subscriptions = {{lease_key(), 3, stream_key, 4}};
    ConnectionSharedReadStream ended_stream;
    ended_stream.key = stream_key;
    ended_stream.state = {
        ConnectionSharedReadStreamState::Terminal{ConnectionSharedReadStreamTerminalReason::last_consumer_expired}};
    ended_stream.fence_status = {ConnectionSharedReadStreamFenceStatus::Unusable{}};
    sl.shared_read_streams = {active_stream, ended_stream};

    using Submission = ConnectionSharedRequestSubmissionAdmissionState;
    ConnectionSharedRequestSchedulerKey scheduler_key{session_key(), 2};
    // Holds the scheduler key, which holds the session key, so a requester entry repeats the whole
    // chain down to the scope.
    ConnectionSharedRequestRequesterKey requester_key{scheduler_key, 3};
    // Exhausted but still with a usable fence: the state and the fence are independent members,
    // and the writer must not derive one from the other.
    ConnectionSharedRequestScheduler exhausted;
    exhausted.key = scheduler_key;
    exhausted.state = {ConnectionSharedRequestSchedulerState::Exhausted{}};
    exhausted.fence_status = {ConnectionSharedRequestSchedulerFenceStatus::Usable{{owner(), scheduler_key, 1}}};
    exhausted.scheduler_data_revision = 2;
    exhausted.next_claim_sequence = 3;
    exhausted.claim_retry_retention_floor_sequence = 4;
    exhausted.pending_request_count = 5;
    exhausted.in_flight_request_count = 6;
    exhausted.completed_request_count = 7;
    exhausted.terminal_request_count = 8;
    exhausted.last_served_requester = requester_key;
    // The first requester counts 1 to 7 and then has Available with 8 and 9, so nine neighbouring
    // numbers are all different. The second has zeros and SequenceExhausted, the form without
    // fields.
    exhausted.requesters = {{requester_key, lease_key(), 3, 1, 2, 3, 4, 5, 6, 7, {Submission::Available{8, 9}}},
                            {requester_key, lease_key(), 4, 0, 0, 0, 0, 0, 0, 0, {Submission::SequenceExhausted{}}}};
    // Sets neither counters nor a last served requester, so the optional requester appears once
    // set, above, and once absent.
    ConnectionSharedRequestScheduler ended;
    ended.key = scheduler_key;
    ended.state = {ConnectionSharedRequestSchedulerState::Terminal{
        ConnectionSharedRequestSchedulerTerminalReason::last_requester_expired}};
    ended.fence_status = {ConnectionSharedRequestSchedulerFenceStatus::Unusable{}};
    sl.shared_request_schedulers = {exhausted, ended};

    // The ten limits take the values 1 to 10, so a limit written under the wrong name shows in the
    // comparison.
    sl.maximum_active_multiplexed_channels_per_carrier_cohort = 1;
    sl.maximum_active_operations_per_logical_channel = 2;
    sl.maximum_retained_shared_read_observations_per_stream = 3;
    sl.maximum_shared_read_payload_bytes_per_observation = 4;
    sl.maximum_retained_shared_read_payload_bytes_per_stream = 5;
    sl.maximum_shared_read_batch_observations = 6;
    sl.maximum_shared_request_records_per_requester = 7;
    sl.maximum_in_flight_shared_requests_per_scheduler = 8;
    sl.maximum_shared_request_payload_bytes_per_message = 9;
    sl.maximum_retained_shared_request_payload_bytes_per_requester = 10;
    // The nullopt next to a session key covers an optional member in both states within one
    // record.
    sl.conflicts = {{contender_key(), ConnectionLeaseConflictKind::close_required, std::nullopt, session_key()}};
    sl.close_barriers = {{resource_key(), session_key()}};
    sl.retention_floor_ownership_revision = 1;
    sl.retry_retention_floor_revision = 2;
    sl.contender_retention_floor_revision = 3;
    using Subject = ConnectionSessionLeaseIssueSubject;
    // One issue for each subject form used here, Lease, Authority and Session, since the subject
    // is a union with a different record behind each form.
    sl.issues = {{ConnectionSessionLeaseIssueKind::lease_reclaim, {Subject::Lease{lease_key(), 3}}, ref("i1")},
                 {ConnectionSessionLeaseIssueKind::owner_loss, {Subject::Authority{owner()}}, ref("i2")},
                 {ConnectionSessionLeaseIssueKind::session_idle_expiry, {Subject::Session{session_key()}}, ref("i3")}};
    // Two of the four truncation flags are set. In text order they read false, true, false, true,
    // so exchanging two neighbours would show.
    sl.retention_truncated = true;
    sl.contender_retention_truncated = true;
    return sl;
}

// Touches every section: each tagged union with and without fields, the
// single-key unions in both forms, the three members left out when empty and
// their present forms, the widest numbers and every byte rule of texts.
ConnectionAuthoritySnapshot full_snapshot() {
    ConnectionAuthoritySnapshot s;
    s.manual_discovery_refresh_allowed = true;
    // The listed ids "ro" and "rb" are those of selected_role and unselected_role.
    s.other_configured_connections = ConnectionOtherConfiguredConnections{ref("h1"), {"ro", "rb"}};
    // The first entry lacks its second reference and the other has it, which covers both states of
    // that member in one list.
    s.unassigned_connections =
        ConnectionUnassignedConnections{ref("h2"), {{"e2", ref("u1"), std::nullopt}, {"e3", ref("u2"), ref("u3")}}};
    s.publication_stamp = {ConnectionSnapshotStamp::Current{"own", {kU64Max}}};
    s.schema_version = std::numeric_limits<std::uint32_t>::max();
    // The one scope here with a selector; the nested records use scope(), where it is absent.
    s.scope = {Identifier("p"), Identifier("x")};
    s.authority_revision = kU64Max;
    // Escaped: quote, backslash, line feed, tab, 0x01, 0x1F.  Copied as they
    // stand: the solidus, 0x7F, a two-byte letter and a byte that is not UTF-8.
    s.catalog_revision_id = std::string("q\"\\\n\t\x01\x1f/\x7f\xc3\xa9\xff");
    s.assignment_control_retry_retention_floor_sequence = 1;
    s.maximum_retained_assignment_control_results = 2;
    s.availability = ConnectionAuthorityAvailability::scope_unavailable;
    s.disclosure = ConnectionAuthorityDisclosure::expanded;
    s.disclosure_revision = 3;

    ConnectionAuthorityReadiness readiness;
    // Set to false and not left empty, so the key has to appear; an unset flag would drop it.
    readiness.primary_is_ordinary_idle = false;
    readiness.stage_selection_guidance = {{"r", "ro", "g1", ref("g2"), {{"e", ref("g3")}}}};
    readiness.configuration = {ConnectionAuthorityConfigurationState::complete, 1, 1, 1, 0};
    readiness.demand = {ConnectionAuthorityDemandState::partial, 1, 0, 1, 1};
    readiness.primary_presentation = {"ps", {{"n", ConnectionPresentationSubstitutionKind::identifier, "v"}}};
    s.readiness = readiness;

    // The one action in the snapshot with a blocker presentation and a confirmation, so the
    // present form of both comes from here. It is also disabled and holds the third kind of
    // control operation, after clear and assign.
    auto recover = action("act-r", ConnectionSemanticActionKind::recover_assignment_authority,
                          {ConnectionActionSubject::AssignmentRecovery{"rec"}}, "pr", false, "ct1");
    recover.blocker_presentation = ref("pb");
    recover.confirmation = ConnectionActionConfirmation{ref("c1"), ref("c2"), ref("c3")};
    recover.assignment_control = ConnectionAuthorityAssignmentControl{
        control_fence(), {ConnectionAuthorityAssignmentControlOperation::RecoverAssignmentAuthority{"rec", "dig"}}};
    s.assignment_recovery =
        ConnectionAssignmentRecovery{ConnectionSavedSettingsCondition::legacy_conversion_required, "rec", recover};

    s.discovery_health = ConnectionDiscoveryHealth::degraded;
    // The substitution entry has a name and a kind but no value, unlike those in presentation
    // references. The closing 1, 2, 3, 4 are distinct to show an exchanged limit.
    s.discovery_sources = {{"ds",
                            "d1",
                            "d2",
                            "d3",
                            "d4",
                            std::nullopt,
                            {},
                            12,
                            {"src"},
                            ConnectionIdentityAssurance::authority_verified,
                            {{"n", ConnectionPresentationSubstitutionKind::text}},
                            {1, 2, 3, 4}}};
    s.discovery_issues = {{ConnectionDiscoveryIssueKind::identity_alias, {"ds"}, {}, {"e"}, {}}};
    s.discovery_degradations = {{"ds", ConnectionDiscoveryDegradationReason::detection_failure,
                                 ConnectionPanelPlacement::other_possible, 0, std::nullopt, ref("d5")}};
    s.non_actionable_observation_groups = {
        {ref("n1"),
         ref("n2"),
         {{ConnectionNonActionableObservationReason::indeterminate_identity, ref("n3"), ref("n4")}}}};

    s.trust_health = ConnectionTrustHealth::unavailable;
    s.trust_sources = {{"ts",
                        {ConnectionTrustAxis::trust_decision, ConnectionTrustAxis::capability_authorization,
                         ConnectionTrustAxis::trust_decision},
                        {},
                        {"cap"},
                        {{ConnectionTrustPresentationState::credential_action_required, "t1"}},
                        {"n"},
                        {1, 2, 3, 4}}};
    s.trust_source_statuses = {{"ts", ConnectionTrustSourceState::current_degraded, 7, std::nullopt}};
    s.trust_issues = {{ConnectionTrustIssueKind::self_verification, {"ts"}, {}, {}, {"as"}, {}}};
    // One capability without a presentation and one with "cp", so the optional member is covered
    // in both states.
    s.capabilities = {{"cap", std::nullopt}, {"cap2", "cp"}};
    // List order is part of the text, so these three must stay in the order of the expected file.
    // The digest test below swaps the first two and expects a different digest.
    s.roles = {selected_role(), unselected_role(), unresolved_role()};
    s.evidence_history = {evidence()};
    s.history_truncated = true;
    s.next_evidence_sequence = 12;
    s.session_lease = session_lease();
    return s;
}

// The smallest snapshot: nothing optional present, every list empty.
ConnectionAuthoritySnapshot empty_snapshot() {
    ConnectionAuthoritySnapshot s;
    s.publication_stamp = {
        ConnectionSnapshotStamp::Unavailable{ConnectionSnapshotUnavailableReason::owner_unavailable}};
    s.schema_version = 27;
    s.scope = {Identifier("project-1"), std::nullopt};
    return s;
}

TEST(ConnectionAuthoritySnapshotText, FullSnapshotMatchesTheHandWrittenTextByteForByte) {
    const std::string golden = read_file("full_snapshot.json");
    // A file that could not be read comes back empty; stopping here gives a clear failure instead
    // of a difference at byte 0.
    ASSERT_FALSE(golden.empty());
    const std::string text = written(full_snapshot());
    // Point at the first difference rather than print both texts: they are
    // tens of KB.
    EXPECT_EQ(text.size(), golden.size());
    // With both ends given, mismatch stops at the shorter text. If one text is a prefix of the
    // other, a or b alone is at its end, which is why the condition below tests both.
    const auto [a, b] = std::mismatch(text.begin(), text.end(), golden.begin(), golden.end());
    if (a != text.end() || b != golden.end()) {
        const std::size_t at = static_cast<std::size_t>(a - text.begin());
        // The offset is unsigned, so at - 80 would wrap for a difference in the first 80 bytes.
        // For one at byte 500 the window starts at 420 and runs to 579. The start is never past
        // the end of either text, so substr cannot throw.
        const std::size_t from = at < 80 ? 0 : at - 80;
        ADD_FAILURE() << "first difference at byte " << at << "\nwritten: " << text.substr(from, 160)
                      << "\nexpected: " << golden.substr(from, 160);
    }

    // The digest recorded beside the file was taken by a separate tool.
    const std::string recorded = read_file("full_snapshot.json.sha256");
    // Guards the substr below and also catches a missing file. Only the first 64 characters are
    // the digest; whatever follows them is ignored.
    ASSERT_GE(recorded.size(), 64u);
    // Hashes the written text, so changing the writer and the expected file together still fails
    // until the recorded digest is updated as well.
    EXPECT_EQ(sha256_hex(text), recorded.substr(0, 64));
}

TEST(ConnectionAuthoritySnapshotText, EmptySnapshotDigest) {
    const std::string text = written(empty_snapshot());
    // The size narrows down a failure: a wrong size means bytes were added or lost, while the
    // right size with a wrong digest means bytes were replaced or moved.
    EXPECT_EQ(text.size(), 2012u);
    EXPECT_EQ(sha256_hex(text), "f2a840613b9c0ed228bc89decbe5927e850526eef87a1c06652ee9ff5dc7be2c");
}

// The writer appends: a digest routine may hand it a buffer with room
// reserved, and an answer may already hold the envelope's first bytes.
TEST(ConnectionAuthoritySnapshotText, AppendsToTheBuffer) {
    std::string out = "[";
    write_connection_authority_snapshot(empty_snapshot(), out);
    // The opening bracket must survive in front and the rest must equal a text written into an
    // empty buffer, so the output may not depend on what the buffer held.
    EXPECT_EQ(out, "[" + written(empty_snapshot()));
}

// No text can keep the digest from being taken: bytes that are not UTF-8 are
// copied, so every snapshot has a text and a digest, and the revision can
// always move on.
TEST(ConnectionAuthoritySnapshotText, BytesOutsideUtf8StillGiveADigest) {
    auto s = empty_snapshot();
    const std::string clean = written(s);
    // Four ways to break UTF-8: a byte that never occurs in it, a lead byte without its
    // continuation, an encoded surrogate, and an overlong form of the slash after a plain letter.
    for (const char* bad : {"\xff", "\xc3", "\xed\xa0\x80", "a\xc0\xaf"}) {
        s.catalog_revision_id = std::string(bad);
        const std::string text = written(s);
        // The closing quote and comma directly after the bytes show that they were neither
        // replaced nor cut, and that the text goes on normally after a lone lead byte.
        EXPECT_NE(text.find(std::string("\"catalog_revision_id\":\"") + bad + "\","), std::string::npos);
        // The baseline has null in this place, so each text must hash differently from it.
        EXPECT_NE(sha256_hex(text), sha256_hex(clean));
    }
}

TEST(ConnectionAuthoritySnapshotText, DigestFollowsContentNotTheStamp) {
    auto a = full_snapshot();
    auto b = a;
    // Only the stamp differs between the two: a holds Current with the largest revision, b holds
    // Unavailable.
    b.publication_stamp = {
        ConnectionSnapshotStamp::Unavailable{ConnectionSnapshotUnavailableReason::revision_exhausted}};
    // The digest is taken with the stamp set to one fixed value.
    auto for_digest = [](ConnectionAuthoritySnapshot s) {
        // Works on a copy, as the parameter is passed by value, so a and b keep their own stamps.
        // With the stamp left in, two snapshots of equal content would hash differently whenever
        // their stamps did.
        s.publication_stamp = {
            ConnectionSnapshotStamp::Unavailable{ConnectionSnapshotUnavailableReason::owner_unavailable}};
        return sha256_hex(written(s));
    };
    // Writing the same value twice must give the same bytes, or a digest could change without any
    // change in content.
    EXPECT_EQ(written(a), written(a));
    EXPECT_EQ(for_digest(a), for_digest(b));

    auto reordered = a;
    std::swap(reordered.roles[0], reordered.roles[1]);
    EXPECT_NE(for_digest(reordered), for_digest(a));
    // The two swapped operations share one key but differ in reason and last number. Had they been
    // equal, the swap would leave the text unchanged and prove nothing.
    auto reordered_ops = a;
    std::swap(reordered_ops.session_lease.logical_channel_operations[1],
              reordered_ops.session_lease.logical_channel_operations[2]);
    EXPECT_NE(for_digest(reordered_ops), for_digest(a));
}

// Forms the full snapshot has room for only once: the stamp, the owner mode
// and the readiness projection each stand in one place.
TEST(ConnectionAuthoritySnapshotText, SingleSlotForms) {
    using Stamp = ConnectionSnapshotStamp;
    using Reason = ConnectionSnapshotUnavailableReason;
    // Each pair holds the written text first and the expected text second. The stamp revisions 0
    // and 7 must appear as quoted strings, and a default readiness must consist of three members,
    // without the idle flag and the guidance list.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {codec::write_json_text(Stamp{Stamp::Current{"own", {0}}}),
         R"({"kind":"current","owner_instance_id":"own","revision":"0"})"},
        {codec::write_json_text(Stamp{Stamp::Current{"own", {7}}}),
         R"({"kind":"current","owner_instance_id":"own","revision":"7"})"},
        {codec::write_json_text(Stamp{Stamp::Unavailable{Reason::scope_mismatch}}),
         R"({"kind":"unavailable","reason":"scope_mismatch"})"},
        {codec::write_json_text(Stamp{Stamp::Unavailable{Reason::revision_exhausted}}),
         R"({"kind":"unavailable","reason":"revision_exhausted"})"},
        {codec::write_json_text(ConnectionAuthorityOwnerMode{ConnectionAuthorityOwnerMode::ColdStart{}}),
         R"({"kind":"cold_start"})"},
        {codec::write_json_text(ConnectionAuthorityReadiness{}),
         R"({"configuration":{"state":"no_requirements","required_requirement_count":0,)"
         R"("assigned_required_requirement_count":0,"optional_requirement_count":0,)"
         R"("assigned_optional_requirement_count":0},"demand":{"state":"idle",)"
         R"("demanded_required_requirement_count":0,"unsatisfied_demanded_required_requirement_count":0,)"
         R"("demanded_optional_requirement_count":0,"unsatisfied_demanded_optional_requirement_count":0},)"
         R"("primary_presentation":{"presentation_id":"","substitutions":[]}})"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(text, expected);
}

// The value form carries the same members; the tree keeps them sorted by key.
TEST(ConnectionAuthoritySnapshotText, ParsedTextEqualsTheValueTree) {
    // The reader takes UTF-8 only, so the one byte outside it is taken out of
    // the text and of the snapshot alike.
    std::string golden = read_file("full_snapshot.json");
    // Confirms that the reader refuses the raw file. A missing file would pass this line too, as
    // empty text does not parse, but is caught by the search that follows.
    EXPECT_FALSE(codec::parse_json(golden));
    const auto raw = golden.find('\xff');
    // Must stop the test, since erase with npos would throw.
    ASSERT_NE(raw, std::string::npos);
    golden.erase(raw, 1);
    auto snapshot = full_snapshot();
    // Removes the same 0xFF from the value, which works because it is the last byte of the member.
    // If the two removals got out of step, the trees would differ in this one string.
    snapshot.catalog_revision_id->pop_back();

    auto parsed = codec::parse_json(golden);
    ASSERT_TRUE(parsed) << parsed.error().to_string();
    // Equality of the trees ties the two writers together: the value form must hold the same
    // members as the text checked byte for byte above.
    EXPECT_EQ(codec::write_json_value(snapshot), *parsed);

    // Shows sorting at each level: operation_id comes ahead of session_key although the record
    // holds them the other way round. Empty strings and zeros of the default session key are
    // written out, not dropped.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(ConnectionLeaseKey{"c", {}, "o"})),
              R"({"consumer_id":"c","operation_id":"o","session_key":{"owner_key":{"authority_id":"",)"
              R"("authority_incarnation_id":"","scope":{"project_id":"","selector":null}},"session_id":"",)"
              R"("session_incarnation":0}})");
    // In the text form the lease section starts with owner_key; sorted by key it starts with
    // accepted_authority_tick.
    EXPECT_TRUE(codec::to_json_text(codec::write_json_value(ConnectionSessionLeaseSnapshot{}))
                    .starts_with(R"({"accepted_authority_tick":0,"close_barriers":[],"conflicts":[],)"));
}

}  // namespace
