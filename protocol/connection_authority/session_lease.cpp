/*
 * Binds the fields of the session and lease types to their encoded keys, and the alternatives of
 * their unions to the text of a "kind" tag. Keys nest: an owner key sits in a session key, that in
 * a lease key, that in a channel key, and that in a channel operation key. Fences add revisions,
 * incarnations and ticks to such keys. The snapshot at the end joins the resulting lists under one
 * ownership revision. These are declarations only, so agreement between repeated fields is up to
 * the code that fills them.
 */
#include "protocol/connection_authority/session_lease.h"

#include "protocol/codec/declare.h"

// The incarnation is part of the key, so the same authority_id in the same scope with a new
// incarnation is a different owner, and keys that nest this one differ too. The quoted key is
// spelled apart from the member pointer: a renamed member needs only the pointer edited, while a
// changed string changes the encoded form.
PLORIMETH_RECORD(ConnectionAuthorityOwnerKey, required("scope", &T::scope), required("authority_id", &T::authority_id),
                 required("authority_incarnation_id", &T::authority_incarnation_id));
// Names the incarnation being replaced and the tick that bounds the replacement fence; both are
// required, so neither can be given alone.
PLORIMETH_VARIANT_RECORD(ConnectionAuthorityOwnerModeReplacement,
                         required("predecessor_authority_incarnation_id", &T::predecessor_authority_incarnation_id),
                         required("replacement_fence_until_tick", &T::replacement_fence_until_tick));
// In each union the first string is the encoded kind and the second names the C++ alternative. A
// fields_variant has its record declared above the union; a bare one, such as a cold start with no
// predecessor to name, has no fields and no record.
PLORIMETH_UNION(ConnectionAuthorityOwnerMode, "kind", bare("cold_start", "ColdStart"),
                fields_variant("replacement", "Replacement"));
// The id alone does not fix the anchor: one assignment at revision 4 and at revision 5 gives two
// different anchors.
PLORIMETH_RECORD(ConnectionAssignmentAnchor, required("assignment_id", &T::assignment_id),
                 required("assignment_revision", &T::assignment_revision));
// Only the assignment anchor is optional, so a session can be described for an endpoint without an
// assignment, but not without its access, discovery generation and path.
PLORIMETH_RECORD(ConnectionSessionSubject, required("endpoint_id", &T::endpoint_id),
                 required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id),
                 required("access_id", &T::access_id), required("discovery_source_id", &T::discovery_source_id),
                 required("discovery_generation_id", &T::discovery_generation_id), required("path_id", &T::path_id),
                 optional("assignment_anchor", &T::assignment_anchor));
// Pairs a source with its own revision, so sources advance independently and a basis can list
// several of them.
PLORIMETH_RECORD(ConnectionTrustSourceRevision, required("source_id", &T::source_id),
                 required("source_revision", &T::source_revision));
// Repeats the seven fields of ConnectionSessionSubject and adds three: the authority revision, the
// catalog revision and the trust source revisions. A field added to the subject is not picked up
// here by itself.
PLORIMETH_RECORD(ConnectionSessionAdmissionBasis, required("authority_revision", &T::authority_revision),
                 required("catalog_revision_id", &T::catalog_revision_id), required("endpoint_id", &T::endpoint_id),
                 required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id),
                 required("discovery_source_id", &T::discovery_source_id),
                 required("discovery_generation_id", &T::discovery_generation_id), required("path_id", &T::path_id),
                 required("access_id", &T::access_id), optional("assignment_anchor", &T::assignment_anchor),
                 required("trust_source_revisions", &T::trust_source_revisions));
// Assignment id and revision are required here, so this basis cannot be stated without an
// assignment. Leases and contenders allow for that by declaring the whole basis optional.
PLORIMETH_RECORD(ConnectionLeaseEvidenceBasis, required("assignment_id", &T::assignment_id),
                 required("assignment_revision", &T::assignment_revision), required("role_id", &T::role_id),
                 required("eligible_requirement_ids", &T::eligible_requirement_ids),
                 required("endpoint_id", &T::endpoint_id),
                 required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id),
                 required("catalog_revision_id", &T::catalog_revision_id));
// The incarnation tells apart successive sessions that reuse one session_id under the same owner.
PLORIMETH_RECORD(ConnectionSessionKey, required("owner_key", &T::owner_key), required("session_id", &T::session_id),
                 required("session_incarnation", &T::session_incarnation));
// Has no lease incarnation, so a lease granted again for the same consumer, session and operation
// keeps this key. Places that need one particular grant carry lease_incarnation next to it.
PLORIMETH_RECORD(ConnectionLeaseKey, required("consumer_id", &T::consumer_id), required("session_key", &T::session_key),
                 required("operation_id", &T::operation_id));
// Uses the scope and not the whole owner key, so the resource stays the same when the authority
// incarnation changes. It names no session either, which lets contenders from different sessions
// meet on one resource.
PLORIMETH_RECORD(ConnectionLeaseArbitrationResourceKey, required("scope", &T::scope),
                 required("endpoint_id", &T::endpoint_id), required("access_id", &T::access_id),
                 required("path_id", &T::path_id));
// Leaves out consumer and session, so requests from two consumers can have an equal basis when
// these five fields match.
PLORIMETH_RECORD(ConnectionLeaseCompatibilityBasis, required("requirement_id", &T::requirement_id),
                 required("catalog_revision_id", &T::catalog_revision_id),
                 required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id),
                 required("session_semantics", &T::session_semantics), required("sharing_policy", &T::sharing_policy));
// Finer than a lease key because it includes requirement_id: two contenders that differ only in
// requirement share the same consumer, session and operation, and so the same lease key. The scope
// occurs twice, in resource_key and inside the session key's owner, and both must agree.
PLORIMETH_RECORD(ConnectionLeaseContenderKey, required("resource_key", &T::resource_key),
                 required("session_key", &T::session_key), required("consumer_id", &T::consumer_id),
                 required("requirement_id", &T::requirement_id), required("operation_id", &T::operation_id));
// Spells out the three parts of a lease key instead of nesting one, then adds the incarnation, the
// revision at grant and the expiry tick. The owner also occurs inside session_key, so a fence
// built by hand must put the same owner in both places.
PLORIMETH_RECORD(ConnectionLeaseEffectFence, required("owner_key", &T::owner_key),
                 required("ownership_revision_at_grant", &T::ownership_revision_at_grant),
                 required("session_key", &T::session_key), required("consumer_id", &T::consumer_id),
                 required("operation_id", &T::operation_id), required("lease_incarnation", &T::lease_incarnation),
                 required("expires_at_tick", &T::expires_at_tick));
// Wraps the lease fence and leaves it unchanged, so both moments stay readable: a lease granted at
// revision 40 that starts its transition at 43 holds 40 inside lease_fence and 43 here. The
// transition deadline is likewise separate from the lease expiry.
PLORIMETH_RECORD(ConnectionLeaseTransitionFence, required("lease_fence", &T::lease_fence),
                 required("ownership_revision", &T::ownership_revision),
                 required("transition_deadline_tick", &T::transition_deadline_tick));
PLORIMETH_VARIANT_RECORD(ConnectionSessionStateOpening, required("open_deadline_tick", &T::open_deadline_tick));
// The one session state whose deadline is optional: an open session need not have an idle limit,
// while opening and closing must state when they end.
PLORIMETH_VARIANT_RECORD(ConnectionSessionStateOpen, optional("idle_deadline_tick", &T::idle_deadline_tick));
PLORIMETH_VARIANT_RECORD(ConnectionSessionStateClosing, required("close_deadline_tick", &T::close_deadline_tick));
PLORIMETH_VARIANT_RECORD(ConnectionSessionStateClosed, required("reason", &T::reason));
PLORIMETH_VARIANT_RECORD(ConnectionSessionStateLost, required("reason", &T::reason));
// Each state carries only its own data, a deadline for opening and closing or a reason for closed
// and lost, so read the kind before reaching for either.
PLORIMETH_UNION(ConnectionSessionState, "kind", fields_variant("opening", "Opening"), fields_variant("open", "Open"),
                fields_variant("closing", "Closing"), fields_variant("closed", "Closed"),
                fields_variant("lost", "Lost"));
PLORIMETH_VARIANT_RECORD(ConnectionLeaseStateActive, required("expires_at_tick", &T::expires_at_tick));
// A releasing lease has a release deadline in place of expires_at_tick, so code reading the expiry
// must handle this state separately.
PLORIMETH_VARIANT_RECORD(ConnectionLeaseStateReleasing, required("release_deadline_tick", &T::release_deadline_tick));
PLORIMETH_VARIANT_RECORD(ConnectionLeaseStateReleased, required("reason", &T::reason));
PLORIMETH_VARIANT_RECORD(ConnectionLeaseStateReclaimed, required("reason", &T::reason));
// expired is bare because the tag itself gives the cause; released and reclaimed need a reason to
// tell their causes apart.
PLORIMETH_UNION(ConnectionLeaseState, "kind", fields_variant("active", "Active"),
                fields_variant("releasing", "Releasing"), fields_variant("released", "Released"),
                bare("expired", "Expired"), fields_variant("reclaimed", "Reclaimed"));
PLORIMETH_VARIANT_RECORD(ConnectionLeaseContenderStateGranted, required("lease_fence", &T::lease_fence));
// Holds a transition fence, not a lease fence. The fence of the original grant is one level
// further in, at transition_fence.lease_fence.
PLORIMETH_VARIANT_RECORD(ConnectionLeaseContenderStateReleasing, required("transition_fence", &T::transition_fence));
PLORIMETH_VARIANT_RECORD(ConnectionLeaseContenderStateTerminal, required("reason", &T::reason));
// waiting has no fence because nothing has been granted yet; its deadline is on the contender
// record, in wait_deadline_tick.
PLORIMETH_UNION(ConnectionLeaseContenderState, "kind", bare("waiting", "Waiting"), fields_variant("granted", "Granted"),
                fields_variant("releasing", "Releasing"), fields_variant("terminal", "Terminal"));
// A channel has no id of its own. It is named by a lease and one incarnation of it, so this key
// can tell apart only one channel per lease incarnation.
PLORIMETH_RECORD(ConnectionLogicalChannelKey, required("lease_key", &T::lease_key),
                 required("lease_incarnation", &T::lease_incarnation));
// The consumer, session, operation and lease incarnation are present in both members, so they have
// to be taken from the same lease.
PLORIMETH_RECORD(ConnectionLogicalChannelEffectFence, required("lease_effect_fence", &T::lease_effect_fence),
                 required("channel_key", &T::channel_key));
// Holds ten values once unfolded, counting scope as one: three for the owner, two more for the
// session, two for the lease, one for the channel and two for the operation. operation_id within
// the lease key and channel_operation_id here are different ids.
PLORIMETH_RECORD(ConnectionLogicalChannelOperationKey, required("channel_key", &T::channel_key),
                 required("channel_operation_id", &T::channel_operation_id),
                 required("operation_incarnation", &T::operation_incarnation));
// Two expiry ticks meet here: the lease's, deep inside channel_effect_fence, and the operation's
// own. They are separate values, so an operation tick of 120 does not move a lease tick of 100.
PLORIMETH_RECORD(ConnectionLogicalChannelOperationEffectFence,
                 required("channel_effect_fence", &T::channel_effect_fence),
                 required("operation_key", &T::operation_key),
                 required("operation_grant_revision", &T::operation_grant_revision),
                 required("operation_expires_at_tick", &T::operation_expires_at_tick));
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelStateActive, required("expires_at_tick", &T::expires_at_tick));
// Uses the same field name as the releasing lease but is a separate record, so a change to one
// state family does not reach the other.
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelStateReleasing,
                         required("release_deadline_tick", &T::release_deadline_tick));
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelStateReleased, required("reason", &T::reason));
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelStateReclaimed, required("reason", &T::reason));
// Has the same five kinds as ConnectionLeaseState. Kept as its own union, it lets a channel's
// state be given independently of its lease's.
PLORIMETH_UNION(ConnectionLogicalChannelState, "kind", fields_variant("active", "Active"),
                fields_variant("releasing", "Releasing"), fields_variant("released", "Released"),
                bare("expired", "Expired"), fields_variant("reclaimed", "Reclaimed"));
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelFenceStatusUsable, required("channel_fence", &T::channel_fence));
// The fence is present only under usable, so a reader holding unusable has no stale fence to act
// on.
PLORIMETH_UNION(ConnectionLogicalChannelFenceStatus, "kind", fields_variant("usable", "Usable"),
                bare("unusable", "Unusable"));
// Keeps the parent channel's reason, so the cause of its release is not lost when the operation
// ends with it.
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelOperationTerminalReasonParentChannelReleased,
                         required("reason", &T::reason));
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelOperationTerminalReasonParentChannelReclaimed,
                         required("reason", &T::reason));
// Only two of the six kinds carry data. Under them the reason nests: a terminal operation state
// holds this union in its reason, which in turn holds the parent channel's reason, read as
// state.reason.reason.
PLORIMETH_UNION(ConnectionLogicalChannelOperationTerminalReason, "kind", bare("consumer_release", "ConsumerRelease"),
                bare("operation_expiry", "OperationExpiry"), bare("parent_channel_releasing", "ParentChannelReleasing"),
                fields_variant("parent_channel_released", "ParentChannelReleased"),
                bare("parent_channel_expired", "ParentChannelExpired"),
                fields_variant("parent_channel_reclaimed", "ParentChannelReclaimed"));
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelOperationStateActive,
                         required("expires_at_tick", &T::expires_at_tick));
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelOperationStateTerminal, required("reason", &T::reason));
// Just two kinds, with no releasing step as channels have: an operation is active until its expiry
// tick or is terminal with a reason.
PLORIMETH_UNION(ConnectionLogicalChannelOperationState, "kind", fields_variant("active", "Active"),
                fields_variant("terminal", "Terminal"));
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelLinkChannel, required("channel_key", &T::channel_key));
// Two kinds without a key are kept apart: not_applicable says no channel belongs here, unallocated
// that there is none yet. Merging them would lose that difference.
PLORIMETH_UNION(ConnectionLogicalChannelLink, "kind", bare("not_applicable", "NotApplicable"),
                bare("unallocated", "Unallocated"), fields_variant("channel", "Channel"));
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelOperationFenceStatusUsable,
                         required("operation_fence", &T::operation_fence));
PLORIMETH_UNION(ConnectionLogicalChannelOperationFenceStatus, "kind", fields_variant("usable", "Usable"),
                bare("unusable", "Unusable"));
// Capacity is stated only for this kind, so a reader must not expect a zero under saturated or
// unavailable.
PLORIMETH_VARIANT_RECORD(ConnectionLogicalChannelOperationAdmissionStateAvailable,
                         required("remaining_capacity", &T::remaining_capacity));
PLORIMETH_UNION(ConnectionLogicalChannelOperationAdmissionState, "kind", fields_variant("available", "Available"),
                bare("saturated", "Saturated"), bare("unavailable", "Unavailable"));
// The active count and the admission are given separately, so both need updating when an operation
// starts or ends.
PLORIMETH_RECORD(ConnectionLogicalChannelFlowControlProjection,
                 required("active_operation_count", &T::active_operation_count), required("admission", &T::admission));
// contender_key supplies the requirement and the arbitration resource, which the channel's own key
// does not contain.
PLORIMETH_RECORD(ConnectionLogicalChannel, required("key", &T::key), required("contender_key", &T::contender_key),
                 required("compatibility_basis", &T::compatibility_basis), required("state", &T::state),
                 required("fence_status", &T::fence_status), required("flow_control", &T::flow_control));
// retained_until_tick stands outside the state, so it is still there for a terminal operation,
// which has no expiry tick left.
PLORIMETH_RECORD(ConnectionLogicalChannelOperation, required("key", &T::key), required("state", &T::state),
                 required("fence_status", &T::fence_status), required("retained_until_tick", &T::retained_until_tick));
// Keyed by session and not by lease, so several leases on one session can refer to the same
// stream. A new incarnation makes a new stream on that session.
PLORIMETH_RECORD(ConnectionSharedReadStreamKey, required("session_key", &T::session_key),
                 required("stream_incarnation", &T::stream_incarnation));
// Records the ownership revision at which the stream started, not the current one, so the value
// stays fixed as the snapshot's ownership_revision moves on.
PLORIMETH_RECORD(ConnectionSharedReadStreamEffectFence, required("owner_key", &T::owner_key),
                 required("stream_key", &T::stream_key),
                 required("stream_started_ownership_revision", &T::stream_started_ownership_revision));
// Built like the shared read stream key, with the session plus an incarnation, but with its own
// incarnation field, so the two keys cannot be swapped.
PLORIMETH_RECORD(ConnectionSharedRequestSchedulerKey, required("session_key", &T::session_key),
                 required("scheduler_incarnation", &T::scheduler_incarnation));
// The owner is also inside scheduler_key through its session key; both copies must name the same
// authority incarnation.
PLORIMETH_RECORD(ConnectionSharedRequestSchedulerEffectFence, required("owner_key", &T::owner_key),
                 required("scheduler_key", &T::scheduler_key),
                 required("scheduler_started_ownership_revision", &T::scheduler_started_ownership_revision));
// Does not name a lease. ConnectionSharedRequestRequester supplies lease_key and lease_incarnation
// to make that link.
PLORIMETH_RECORD(ConnectionSharedRequestRequesterKey, required("scheduler_key", &T::scheduler_key),
                 required("requester_incarnation", &T::requester_incarnation));
PLORIMETH_VARIANT_RECORD(ConnectionSharedRequestSchedulerStateTerminal, required("reason", &T::reason));
// exhausted is a state of its own and not a terminal reason, so code that looks only for terminal
// will miss it.
PLORIMETH_UNION(ConnectionSharedRequestSchedulerState, "kind", bare("active", "Active"), bare("exhausted", "Exhausted"),
                fields_variant("terminal", "Terminal"));
PLORIMETH_VARIANT_RECORD(ConnectionSharedReadStreamStateTerminal, required("reason", &T::reason));
PLORIMETH_UNION(ConnectionSharedReadStreamState, "kind", bare("active", "Active"), bare("exhausted", "Exhausted"),
                fields_variant("terminal", "Terminal"));
PLORIMETH_VARIANT_RECORD(ConnectionSharedReadStreamFenceStatusUsable,
                         required("stream_effect_fence", &T::stream_effect_fence));
// Whether a stream can be acted on is stated apart from its state, so check this status for a
// fence rather than inferring one from active.
PLORIMETH_UNION(ConnectionSharedReadStreamFenceStatus, "kind", fields_variant("usable", "Usable"),
                bare("unusable", "Unusable"));
// Joins one incarnation of a lease to one stream. The starting sequence is per subscription, so
// two leases on the same stream may begin at different points, say 5 and 9.
PLORIMETH_RECORD(ConnectionSharedReadStreamSubscription, required("lease_key", &T::lease_key),
                 required("lease_incarnation", &T::lease_incarnation), required("stream_key", &T::stream_key),
                 required("eligible_from_sequence", &T::eligible_from_sequence));
// The count of retained observations and their bytes are separate from the sequence bounds, so
// trimming the stream has to update all of them together.
PLORIMETH_RECORD(ConnectionSharedReadStream, required("key", &T::key), required("state", &T::state),
                 required("fence_status", &T::fence_status), required("stream_revision", &T::stream_revision),
                 required("retained_from_sequence", &T::retained_from_sequence),
                 required("next_sequence", &T::next_sequence),
                 required("retained_observation_count", &T::retained_observation_count),
                 required("retained_payload_bytes", &T::retained_payload_bytes),
                 required("subscriptions", &T::subscriptions));
PLORIMETH_VARIANT_RECORD(ConnectionSharedRequestSchedulerFenceStatusUsable,
                         required("scheduler_effect_fence", &T::scheduler_effect_fence));
PLORIMETH_UNION(ConnectionSharedRequestSchedulerFenceStatus, "kind", fields_variant("usable", "Usable"),
                bare("unusable", "Unusable"));
// Room is given both in records and in payload bytes, and both limits count: with 3 records and 10
// bytes left, a 20-byte payload does not fit.
PLORIMETH_VARIANT_RECORD(ConnectionSharedRequestSubmissionAdmissionStateAvailable,
                         required("remaining_record_capacity", &T::remaining_record_capacity),
                         required("remaining_payload_byte_capacity", &T::remaining_payload_byte_capacity));
// The two limits have separate tags, so a caller can tell whether fewer records or smaller
// payloads would help. sequence_exhausted is reported apart from both.
PLORIMETH_UNION(ConnectionSharedRequestSubmissionAdmissionState, "kind", fields_variant("available", "Available"),
                bare("record_saturated", "RecordSaturated"), bare("byte_saturated", "ByteSaturated"),
                bare("sequence_exhausted", "SequenceExhausted"), bare("unavailable", "Unavailable"));
// Holds the pending, in-flight, completed and terminal counts for a single requester; the
// scheduler has four counts of the same names for itself, so a request changing stage concerns
// both levels.
PLORIMETH_RECORD(ConnectionSharedRequestRequester, required("key", &T::key), required("lease_key", &T::lease_key),
                 required("lease_incarnation", &T::lease_incarnation),
                 required("next_request_sequence", &T::next_request_sequence),
                 required("request_retry_retention_floor_sequence", &T::request_retry_retention_floor_sequence),
                 required("pending_request_count", &T::pending_request_count),
                 required("in_flight_request_count", &T::in_flight_request_count),
                 required("completed_request_count", &T::completed_request_count),
                 required("terminal_request_count", &T::terminal_request_count),
                 required("retained_payload_bytes", &T::retained_payload_bytes),
                 required("submission_admission", &T::submission_admission));
// last_served_requester is the one optional member, so a scheduler can be stated before any
// requester has been served. Claims have their own sequence and retention floor here, apart from
// the request sequence and floor of each requester.
PLORIMETH_RECORD(ConnectionSharedRequestScheduler, required("key", &T::key), required("state", &T::state),
                 required("fence_status", &T::fence_status),
                 required("scheduler_data_revision", &T::scheduler_data_revision),
                 required("next_claim_sequence", &T::next_claim_sequence),
                 required("claim_retry_retention_floor_sequence", &T::claim_retry_retention_floor_sequence),
                 required("pending_request_count", &T::pending_request_count),
                 required("in_flight_request_count", &T::in_flight_request_count),
                 required("completed_request_count", &T::completed_request_count),
                 required("terminal_request_count", &T::terminal_request_count),
                 optional("last_served_requester", &T::last_served_requester), required("requesters", &T::requesters));
PLORIMETH_VARIANT_RECORD(ConnectionSessionLeaseIssueSubjectAuthority, required("owner_key", &T::owner_key));
PLORIMETH_VARIANT_RECORD(ConnectionSessionLeaseIssueSubjectSession, required("session_key", &T::session_key));
// Adds the incarnation because the lease key alone does not say which grant the issue is about.
PLORIMETH_VARIANT_RECORD(ConnectionSessionLeaseIssueSubjectLease, required("lease_key", &T::lease_key),
                         required("lease_incarnation", &T::lease_incarnation));
// The owner can be reached from each kind, at a different depth: directly, through session_key, or
// through lease_key.session_key.
PLORIMETH_UNION(ConnectionSessionLeaseIssueSubject, "kind", fields_variant("authority", "Authority"),
                fields_variant("session", "Session"), fields_variant("lease", "Lease"));
// This kind is an ordinary member that classifies the issue. It is not the tag of the subject,
// which sits one level down as the kind inside subject.
PLORIMETH_RECORD(ConnectionSessionLeaseIssue, required("kind", &T::kind), required("subject", &T::subject),
                 required("presentation", &T::presentation));
// The subject and the admission basis overlap in seven fields, so a session is described twice and
// both descriptions must come from the same endpoint, access and path.
PLORIMETH_RECORD(ConnectionSession, required("key", &T::key), required("subject", &T::subject),
                 required("admission_basis", &T::admission_basis), required("state", &T::state));
// Key and incarnation are separate members here, and together they match what a logical channel
// key stores, which is how a channel is traced back to its lease.
PLORIMETH_RECORD(ConnectionLease, required("key", &T::key), required("lease_incarnation", &T::lease_incarnation),
                 required("admission_basis", &T::admission_basis), optional("evidence_basis", &T::evidence_basis),
                 required("state", &T::state));
// Mixes points in time with lengths: the fields ending in _deadline_tick and _until_tick are
// positions on the tick scale, those ending in _duration_ticks are spans. A wait of 50 ticks is
// not a deadline at tick 50, so the two must not be compared directly.
PLORIMETH_RECORD(ConnectionLeaseContender, required("key", &T::key), required("admission_basis", &T::admission_basis),
                 required("compatibility_basis", &T::compatibility_basis),
                 optional("evidence_basis", &T::evidence_basis),
                 required("enqueue_ownership_revision", &T::enqueue_ownership_revision),
                 required("wait_deadline_tick", &T::wait_deadline_tick),
                 required("requested_wait_duration_ticks", &T::requested_wait_duration_ticks),
                 required("requested_lease_duration_ticks", &T::requested_lease_duration_ticks),
                 required("accepted_lifetime_deadline_tick", &T::accepted_lifetime_deadline_tick),
                 required("retained_until_tick", &T::retained_until_tick), required("state", &T::state),
                 required("logical_channel_link", &T::logical_channel_link));
// Both blockers are optional and independent, so a conflict may name a contender, a session, both
// or neither; test each before use.
PLORIMETH_RECORD(ConnectionLeaseConflict, required("contender_key", &T::contender_key), required("kind", &T::kind),
                 optional("blocker_contender_key", &T::blocker_contender_key),
                 optional("blocker_session_key", &T::blocker_session_key));
// Ties a resource to the session that held it before. Since the resource key names no session,
// contenders for that resource can be matched to the barrier whatever session they bring.
PLORIMETH_RECORD(ConnectionCloseBarrier, required("resource_key", &T::resource_key),
                 required("predecessor_session_key", &T::predecessor_session_key));
// The owner key, owner mode and health presentation are the only optional members, so a snapshot
// can be stated with no owner. The lists are required even when empty. The ten maximum_ members
// put the limits beside the data they apply to, two for logical channels, four for shared reads
// and four for shared requests. The retention floors and the four truncation flags let a reader
// tell a shortened history from a complete one, so dropping entries must be reflected there.
PLORIMETH_RECORD(
    ConnectionSessionLeaseSnapshot, optional("owner_key", &T::owner_key),
    required("ownership_revision", &T::ownership_revision),
    required("accepted_authority_tick", &T::accepted_authority_tick), optional("owner_mode", &T::owner_mode),
    required("health", &T::health), optional("health_presentation", &T::health_presentation),
    required("sessions", &T::sessions), required("leases", &T::leases), required("contenders", &T::contenders),
    required("logical_channels", &T::logical_channels),
    required("logical_channel_operations", &T::logical_channel_operations),
    required("shared_read_streams", &T::shared_read_streams),
    required("shared_request_schedulers", &T::shared_request_schedulers),
    required("maximum_active_multiplexed_channels_per_carrier_cohort",
             &T::maximum_active_multiplexed_channels_per_carrier_cohort),
    required("maximum_active_operations_per_logical_channel", &T::maximum_active_operations_per_logical_channel),
    required("maximum_retained_shared_read_observations_per_stream",
             &T::maximum_retained_shared_read_observations_per_stream),
    required("maximum_shared_read_payload_bytes_per_observation",
             &T::maximum_shared_read_payload_bytes_per_observation),
    required("maximum_retained_shared_read_payload_bytes_per_stream",
             &T::maximum_retained_shared_read_payload_bytes_per_stream),
    required("maximum_shared_read_batch_observations", &T::maximum_shared_read_batch_observations),
    required("maximum_shared_request_records_per_requester", &T::maximum_shared_request_records_per_requester),
    required("maximum_in_flight_shared_requests_per_scheduler", &T::maximum_in_flight_shared_requests_per_scheduler),
    required("maximum_shared_request_payload_bytes_per_message", &T::maximum_shared_request_payload_bytes_per_message),
    required("maximum_retained_shared_request_payload_bytes_per_requester",
             &T::maximum_retained_shared_request_payload_bytes_per_requester),
    required("conflicts", &T::conflicts), required("close_barriers", &T::close_barriers),
    required("retention_floor_ownership_revision", &T::retention_floor_ownership_revision),
    required("retry_retention_floor_revision", &T::retry_retention_floor_revision),
    required("contender_retention_floor_revision", &T::contender_retention_floor_revision),
    required("issues", &T::issues), required("queue_truncated", &T::queue_truncated),
    required("retention_truncated", &T::retention_truncated), required("retry_truncated", &T::retry_truncated),
    required("contender_retention_truncated", &T::contender_retention_truncated));
