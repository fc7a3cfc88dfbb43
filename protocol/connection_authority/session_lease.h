/*
 * Models a point-in-time view of a connection authority's sessions and leases as value types
 * compared member by member. A lifecycle is a wrapper struct around a std::variant, and an
 * alternative holds the data that belongs to that state, such as a deadline while opening or a
 * reason once closed. Records refer to one another by copied keys, not pointers, so a reader joins
 * a lease to its session by comparing the session key inside the lease key. The snapshot gathers
 * the records in vectors beside revisions, limits and truncation flags. Nothing here advances a
 * state or checks that members agree; code that fills these structs must do so.
 */
#pragma once
// The session and lease state of the connection authority: its health, the
// states of sessions, leases and contenders, the issues it reports, and the
// snapshot that lists them with their logical channels, shared read streams
// and shared request schedulers.  Their keys and fences are in
// session_lease_keys.h.  Every member is written; an absent optional one as
// null.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/connection_authority/logical_channel.h"
#include "protocol/connection_authority/session_lease_keys.h"
#include "protocol/connection_authority/shared_streams.h"

// Closed and Lost both use this type, so it does not tie a reason to one of them. Read the variant
// alternative together with the reason.
PLORIMETH_ENUM(ConnectionSessionTerminalReason, normal_close, open_failure, open_timeout, idle_expiry, close_timeout,
               worker_loss, owner_loss, authority_replacement);

// Expiry is not listed because an expired lease is the separate Expired alternative, which carries
// no reason. A contender has a single Terminal state instead, so its own reason list includes
// lease_expiry.
PLORIMETH_ENUM(ConnectionLeaseTerminalReason, consumer_release, session_close, session_loss, worker_loss, owner_loss,
               authority_replacement);

// Covers endings before a grant as well as after one: wait_expiry stands beside lease_expiry, and
// the single Terminal state can record either.
PLORIMETH_ENUM(ConnectionLeaseContenderTerminalReason, consumer_cancellation, wait_expiry, consumer_release,
               lease_expiry, session_close, session_loss, worker_loss, owner_loss, authority_replacement);

PLORIMETH_ENUM(ConnectionLeaseConflictKind, active_exclusive, active_incompatible_shared_cohort, earlier_contender,
               endpoint_identity_generation_mismatch, different_session, different_session_semantics, close_required,
               shared_cohort_capacity, logical_channel_capacity);

struct ConnectionSessionStateOpening {
    // The default 0 is an ordinary tick value, not a marker for "no deadline". Among the session
    // states, absence is modelled only in Open, by an optional.
    std::uint64_t open_deadline_tick = 0;
    friend bool operator==(const ConnectionSessionStateOpening&, const ConnectionSessionStateOpening&) = default;
};
struct ConnectionSessionStateOpen {
    // Null means the open session has no idle deadline recorded. That is different from tick 0: an
    // empty optional and one holding 0 compare unequal.
    std::optional<std::uint64_t> idle_deadline_tick;
    friend bool operator==(const ConnectionSessionStateOpen&, const ConnectionSessionStateOpen&) = default;
};
struct ConnectionSessionStateClosing {
    std::uint64_t close_deadline_tick = 0;
    friend bool operator==(const ConnectionSessionStateClosing&, const ConnectionSessionStateClosing&) = default;
};
struct ConnectionSessionStateClosed {
    ConnectionSessionTerminalReason reason{};
    friend bool operator==(const ConnectionSessionStateClosed&, const ConnectionSessionStateClosed&) = default;
};
struct ConnectionSessionStateLost {
    ConnectionSessionTerminalReason reason{};
    friend bool operator==(const ConnectionSessionStateLost&, const ConnectionSessionStateLost&) = default;
};
struct ConnectionSessionState {
    using Opening = ConnectionSessionStateOpening;
    using Open = ConnectionSessionStateOpen;
    using Closing = ConnectionSessionStateClosing;
    using Closed = ConnectionSessionStateClosed;
    using Lost = ConnectionSessionStateLost;
    // Default construction selects the first alternative, so a fresh state is Opening with a
    // deadline of 0; moving another type to the front would change that default. Equality checks
    // which alternative is active before its contents, so Closed and Lost with the same
    // worker_loss reason are unequal.
    std::variant<Opening, Open, Closing, Closed, Lost> value;
    friend bool operator==(const ConnectionSessionState&, const ConnectionSessionState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionState);
};

struct ConnectionLeaseStateActive {
    std::uint64_t expires_at_tick = 0;
    friend bool operator==(const ConnectionLeaseStateActive&, const ConnectionLeaseStateActive&) = default;
};
struct ConnectionLeaseStateReleasing {
    std::uint64_t release_deadline_tick = 0;
    friend bool operator==(const ConnectionLeaseStateReleasing&, const ConnectionLeaseStateReleasing&) = default;
};
struct ConnectionLeaseStateReleased {
    ConnectionLeaseTerminalReason reason{};
    friend bool operator==(const ConnectionLeaseStateReleased&, const ConnectionLeaseStateReleased&) = default;
};
struct ConnectionLeaseStateExpired {
    // The struct is empty but still needs its own equality, because comparing two variants
    // requires operator== on each alternative. Two Expired values are equal by definition.
    friend bool operator==(const ConnectionLeaseStateExpired&, const ConnectionLeaseStateExpired&) = default;
};
struct ConnectionLeaseStateReclaimed {
    ConnectionLeaseTerminalReason reason{};
    friend bool operator==(const ConnectionLeaseStateReclaimed&, const ConnectionLeaseStateReclaimed&) = default;
};
struct ConnectionLeaseState {
    using Active = ConnectionLeaseStateActive;
    using Releasing = ConnectionLeaseStateReleasing;
    using Released = ConnectionLeaseStateReleased;
    using Expired = ConnectionLeaseStateExpired;
    using Reclaimed = ConnectionLeaseStateReclaimed;
    // A default-constructed state is Active with expires_at_tick 0, not an empty or unknown state,
    // so assign the intended alternative before publishing a lease.
    std::variant<Active, Releasing, Released, Expired, Reclaimed> value;
    friend bool operator==(const ConnectionLeaseState&, const ConnectionLeaseState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseState);
};

struct ConnectionLeaseContenderStateWaiting {
    friend bool operator==(const ConnectionLeaseContenderStateWaiting&,
                           const ConnectionLeaseContenderStateWaiting&) = default;
};
struct ConnectionLeaseContenderStateGranted {
    // The full fence is copied here, so the grant can be identified without searching the leases.
    // The copy does not follow the lease: if an Active lease moves its expiry from 500 to 800, a
    // fence still holding 500 no longer agrees with it.
    ConnectionLeaseEffectFence lease_fence;
    friend bool operator==(const ConnectionLeaseContenderStateGranted&,
                           const ConnectionLeaseContenderStateGranted&) = default;
};
struct ConnectionLeaseContenderStateReleasing {
    // Wraps the original lease fence, so the grant being released stays identifiable while the
    // revision and deadline of the transition are recorded next to it.
    ConnectionLeaseTransitionFence transition_fence;
    friend bool operator==(const ConnectionLeaseContenderStateReleasing&,
                           const ConnectionLeaseContenderStateReleasing&) = default;
};
struct ConnectionLeaseContenderStateTerminal {
    // The reason is the only data left in this state. Assigning Terminal destroys the Granted or
    // Releasing alternative and the fence inside it, so copy the fence out first if it is still
    // needed.
    ConnectionLeaseContenderTerminalReason reason{};
    friend bool operator==(const ConnectionLeaseContenderStateTerminal&,
                           const ConnectionLeaseContenderStateTerminal&) = default;
};
struct ConnectionLeaseContenderState {
    using Waiting = ConnectionLeaseContenderStateWaiting;
    using Granted = ConnectionLeaseContenderStateGranted;
    using Releasing = ConnectionLeaseContenderStateReleasing;
    using Terminal = ConnectionLeaseContenderStateTerminal;
    std::variant<Waiting, Granted, Releasing, Terminal> value;
    friend bool operator==(const ConnectionLeaseContenderState&, const ConnectionLeaseContenderState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseContenderState);
};
PLORIMETH_ENUM(ConnectionSessionLeaseHealth, available, degraded, recovering, unavailable);

PLORIMETH_ENUM(ConnectionSessionLeaseIssueKind, authority_replacement_fence, session_open_timeout, session_idle_expiry,
               session_close_timeout, worker_loss, owner_loss, lease_expiry, lease_reclaim, capacity_truncation,
               retry_truncation, invalid_tick_input, clock_exhaustion, counter_exhaustion, invariant_rejection,
               admission_policy_required);

struct ConnectionSessionLeaseIssueSubjectAuthority {
    ConnectionAuthorityOwnerKey owner_key;
    friend bool operator==(const ConnectionSessionLeaseIssueSubjectAuthority&,
                           const ConnectionSessionLeaseIssueSubjectAuthority&) = default;
};
struct ConnectionSessionLeaseIssueSubjectSession {
    ConnectionSessionKey session_key;
    friend bool operator==(const ConnectionSessionLeaseIssueSubjectSession&,
                           const ConnectionSessionLeaseIssueSubjectSession&) = default;
};
struct ConnectionSessionLeaseIssueSubjectLease {
    ConnectionLeaseKey lease_key;
    // A lease key contains no lease incarnation, so this number is what separates two leases under
    // the same key: incarnations 1 and 2 give unequal subjects even when the keys match.
    std::uint64_t lease_incarnation = 0;
    friend bool operator==(const ConnectionSessionLeaseIssueSubjectLease&,
                           const ConnectionSessionLeaseIssueSubjectLease&) = default;
};
struct ConnectionSessionLeaseIssueSubject {
    using Authority = ConnectionSessionLeaseIssueSubjectAuthority;
    using Session = ConnectionSessionLeaseIssueSubjectSession;
    using Lease = ConnectionSessionLeaseIssueSubjectLease;
    std::variant<Authority, Session, Lease> value;
    friend bool operator==(const ConnectionSessionLeaseIssueSubject&,
                           const ConnectionSessionLeaseIssueSubject&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionLeaseIssueSubject);
};

// `kind` is a plain member here, not a union tag.
struct ConnectionSessionLeaseIssue {
    // Set independently of the subject. The types accept any pairing, such as lease_expiry with a
    // Session subject, so the producer has to choose the alternative that fits the kind.
    ConnectionSessionLeaseIssueKind kind{};
    ConnectionSessionLeaseIssueSubject subject;
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionSessionLeaseIssue&, const ConnectionSessionLeaseIssue&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionLeaseIssue);
};

struct ConnectionSession {
    ConnectionSessionKey key;
    // Endpoint, discovery, path, access and assignment details appear both here and in the
    // admission basis. Equality compares both copies, and nothing in the struct keeps them in
    // step.
    ConnectionSessionSubject subject;
    ConnectionSessionAdmissionBasis admission_basis;
    ConnectionSessionState state;
    friend bool operator==(const ConnectionSession&, const ConnectionSession&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSession);
};

struct ConnectionLease {
    ConnectionLeaseKey key;
    std::uint64_t lease_incarnation = 0;
    // The lease holds its own copy instead of reading it through the session, so the two can
    // record different revisions. Compare them explicitly where they must match.
    ConnectionSessionAdmissionBasis admission_basis;
    // Null means no evidence basis is recorded. It is not equal to a present basis whose fields
    // are all empty.
    std::optional<ConnectionLeaseEvidenceBasis> evidence_basis;
    ConnectionLeaseState state;
    friend bool operator==(const ConnectionLease&, const ConnectionLease&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLease);
};

struct ConnectionLeaseContender {
    ConnectionLeaseContenderKey key;
    ConnectionSessionAdmissionBasis admission_basis;
    ConnectionLeaseCompatibilityBasis compatibility_basis;
    std::optional<ConnectionLeaseEvidenceBasis> evidence_basis;
    // Belongs to the enqueue; the revision of a later grant is kept separately in the lease fence,
    // so the two can differ.
    std::uint64_t enqueue_ownership_revision = 0;
    std::uint64_t wait_deadline_tick = 0;
    // The two requested durations are lengths in ticks, while the deadlines around them are
    // positions in tick time. All share one integer type, so the compiler will not catch a mix-up.
    std::uint64_t requested_wait_duration_ticks = 0;
    std::uint64_t requested_lease_duration_ticks = 0;
    std::uint64_t accepted_lifetime_deadline_tick = 0;
    std::uint64_t retained_until_tick = 0;
    ConnectionLeaseContenderState state;
    ConnectionLogicalChannelLink logical_channel_link;
    friend bool operator==(const ConnectionLeaseContender&, const ConnectionLeaseContender&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseContender);
};

struct ConnectionLeaseConflict {
    ConnectionLeaseContenderKey contender_key;
    ConnectionLeaseConflictKind kind{};
    // The two blocker members are independent optionals, so a conflict can name a contender, a
    // session, both or neither. Test each one before reading it, because dereferencing an empty
    // optional is undefined behaviour.
    std::optional<ConnectionLeaseContenderKey> blocker_contender_key;
    std::optional<ConnectionSessionKey> blocker_session_key;
    friend bool operator==(const ConnectionLeaseConflict&, const ConnectionLeaseConflict&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseConflict);
};

struct ConnectionCloseBarrier {
    // Identifies the resource without any session or authority incarnation, while the predecessor
    // key names one exact session incarnation. The barrier thus links a lasting resource to one
    // particular earlier session.
    ConnectionLeaseArbitrationResourceKey resource_key;
    ConnectionSessionKey predecessor_session_key;
    friend bool operator==(const ConnectionCloseBarrier&, const ConnectionCloseBarrier&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionCloseBarrier);
};

struct ConnectionSessionLeaseSnapshot {
    // A snapshot without an owner can be represented. The owner key and owner mode are separate
    // optionals, so the presence of one does not prove the presence of the other.
    std::optional<ConnectionAuthorityOwnerKey> owner_key;
    std::uint64_t ownership_revision = 0;
    std::uint64_t accepted_authority_tick = 0;
    std::optional<ConnectionAuthorityOwnerMode> owner_mode;
    ConnectionSessionLeaseHealth health{};
    std::optional<ConnectionPresentationReference> health_presentation;
    // Vector equality depends on order: the same two sessions listed the other way round make the
    // snapshots unequal. Duplicate keys are not rejected here either, so the producer has to keep
    // entries unique and in a stable order if snapshots are compared to detect change.
    std::vector<ConnectionSession> sessions;
    std::vector<ConnectionLease> leases;
    std::vector<ConnectionLeaseContender> contenders;
    std::vector<ConnectionLogicalChannel> logical_channels;
    std::vector<ConnectionLogicalChannelOperation> logical_channel_operations;
    std::vector<ConnectionSharedReadStream> shared_read_streams;
    std::vector<ConnectionSharedRequestScheduler> shared_request_schedulers;
    // The limits from here to the requester payload maximum travel with the data and take part in
    // equality, so a change to a single limit makes two otherwise identical snapshots differ.
    std::uint64_t maximum_active_multiplexed_channels_per_carrier_cohort = 0;
    std::uint64_t maximum_active_operations_per_logical_channel = 0;
    std::uint64_t maximum_retained_shared_read_observations_per_stream = 0;
    std::uint64_t maximum_shared_read_payload_bytes_per_observation = 0;
    std::uint64_t maximum_retained_shared_read_payload_bytes_per_stream = 0;
    std::uint64_t maximum_shared_read_batch_observations = 0;
    std::uint64_t maximum_shared_request_records_per_requester = 0;
    std::uint64_t maximum_in_flight_shared_requests_per_scheduler = 0;
    std::uint64_t maximum_shared_request_payload_bytes_per_message = 0;
    std::uint64_t maximum_retained_shared_request_payload_bytes_per_requester = 0;
    std::vector<ConnectionLeaseConflict> conflicts;
    std::vector<ConnectionCloseBarrier> close_barriers;
    // Held apart from the retry and contender floors, so the three can advance independently.
    std::uint64_t retention_floor_ownership_revision = 0;
    std::uint64_t retry_retention_floor_revision = 0;
    std::uint64_t contender_retention_floor_revision = 0;
    std::vector<ConnectionSessionLeaseIssue> issues;
    // The four flags are independent. A short or empty vector does not by itself reveal that
    // entries were left out, so read the flags along with the lists.
    bool queue_truncated = false;
    bool retention_truncated = false;
    bool retry_truncated = false;
    bool contender_retention_truncated = false;
    friend bool operator==(const ConnectionSessionLeaseSnapshot&, const ConnectionSessionLeaseSnapshot&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionLeaseSnapshot);
};
