/*
 * Describes how several leases share one session, either by reading a common stream or by
 * submitting requests through a common scheduler. Both sides follow the same pattern: a key nested
 * in the session key, an effect fence built on that key, a lifecycle state and a separate fence
 * status. A stream lists subscriptions and a scheduler lists requesters, and those entries point
 * back to leases by key and incarnation. These are passive values, so counters, sequences and
 * states agree only if the code that writes them updates them together.
 */
#pragma once
// The connection authority's shared read streams and shared request
// schedulers: their keys, effect fences, states, fence statuses,
// subscriptions, requesters and admission states.  Every member is written;
// an absent optional one as null.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/connection_authority/session_lease_keys.h"

struct ConnectionSharedReadStreamKey {
    ConnectionSessionKey session_key;
    // Tells apart successive streams on one session. Since the session key is embedded, a new
    // session or authority incarnation also changes the stream's identity, even if this number
    // repeats.
    std::uint64_t stream_incarnation = 0;
    friend bool operator==(const ConnectionSharedReadStreamKey&, const ConnectionSharedReadStreamKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedReadStreamKey);
};

struct ConnectionSharedReadStreamEffectFence {
    // Repeats the owner already nested in stream_key.session_key. Both copies take part in
    // equality, so they have to be filled alike.
    ConnectionAuthorityOwnerKey owner_key;
    ConnectionSharedReadStreamKey stream_key;
    // Ties the fence to the revision at which the stream started, not to the stream's own changing
    // stream_revision, so ordinary stream updates do not require a new fence.
    std::uint64_t stream_started_ownership_revision = 0;
    friend bool operator==(const ConnectionSharedReadStreamEffectFence&,
                           const ConnectionSharedReadStreamEffectFence&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedReadStreamEffectFence);
};

struct ConnectionSharedRequestSchedulerKey {
    ConnectionSessionKey session_key;
    std::uint64_t scheduler_incarnation = 0;
    friend bool operator==(const ConnectionSharedRequestSchedulerKey&,
                           const ConnectionSharedRequestSchedulerKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestSchedulerKey);
};

struct ConnectionSharedRequestSchedulerEffectFence {
    ConnectionAuthorityOwnerKey owner_key;
    // Names the scheduler as a whole. A requester is not identified by this fence and needs its
    // own key.
    ConnectionSharedRequestSchedulerKey scheduler_key;
    std::uint64_t scheduler_started_ownership_revision = 0;
    friend bool operator==(const ConnectionSharedRequestSchedulerEffectFence&,
                           const ConnectionSharedRequestSchedulerEffectFence&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestSchedulerEffectFence);
};

struct ConnectionSharedRequestRequesterKey {
    // Embeds the full scheduler key, so requester 1 of scheduler incarnation 1 and requester 1 of
    // incarnation 2 are different requesters.
    ConnectionSharedRequestSchedulerKey scheduler_key;
    std::uint64_t requester_incarnation = 0;
    friend bool operator==(const ConnectionSharedRequestRequesterKey&,
                           const ConnectionSharedRequestRequesterKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestRequesterKey);
};

PLORIMETH_ENUM(ConnectionSharedRequestSchedulerTerminalReason, last_requester_release_requested, last_requester_expired,
               session_close_requested, session_lost, worker_loss, owner_loss, authority_replacement);

// Mirrors the scheduler's reasons except that it speaks of the last consumer instead of the last
// requester. It is a type of its own, so converting between the two needs an explicit mapping.
PLORIMETH_ENUM(ConnectionSharedReadStreamTerminalReason, last_consumer_release_requested, last_consumer_expired,
               session_close_requested, session_lost, worker_loss, owner_loss, authority_replacement);

struct ConnectionSharedRequestSchedulerStateActive {
    friend bool operator==(const ConnectionSharedRequestSchedulerStateActive&,
                           const ConnectionSharedRequestSchedulerStateActive&) = default;
};
struct ConnectionSharedRequestSchedulerStateExhausted {
    // Kept apart from Terminal and without a reason, so code that handles the end of a scheduler
    // has to treat this alternative separately.
    friend bool operator==(const ConnectionSharedRequestSchedulerStateExhausted&,
                           const ConnectionSharedRequestSchedulerStateExhausted&) = default;
};
struct ConnectionSharedRequestSchedulerStateTerminal {
    ConnectionSharedRequestSchedulerTerminalReason reason{};
    friend bool operator==(const ConnectionSharedRequestSchedulerStateTerminal&,
                           const ConnectionSharedRequestSchedulerStateTerminal&) = default;
};
struct ConnectionSharedRequestSchedulerState {
    using Active = ConnectionSharedRequestSchedulerStateActive;
    using Exhausted = ConnectionSharedRequestSchedulerStateExhausted;
    using Terminal = ConnectionSharedRequestSchedulerStateTerminal;
    // A default-constructed state is Active. The terminal reason can be read only after checking
    // that Terminal is the active alternative, since std::get on another one throws.
    std::variant<Active, Exhausted, Terminal> value;
    friend bool operator==(const ConnectionSharedRequestSchedulerState&,
                           const ConnectionSharedRequestSchedulerState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestSchedulerState);
};

struct ConnectionSharedReadStreamStateActive {
    friend bool operator==(const ConnectionSharedReadStreamStateActive&,
                           const ConnectionSharedReadStreamStateActive&) = default;
};
struct ConnectionSharedReadStreamStateExhausted {
    friend bool operator==(const ConnectionSharedReadStreamStateExhausted&,
                           const ConnectionSharedReadStreamStateExhausted&) = default;
};
struct ConnectionSharedReadStreamStateTerminal {
    ConnectionSharedReadStreamTerminalReason reason{};
    friend bool operator==(const ConnectionSharedReadStreamStateTerminal&,
                           const ConnectionSharedReadStreamStateTerminal&) = default;
};
struct ConnectionSharedReadStreamState {
    using Active = ConnectionSharedReadStreamStateActive;
    using Exhausted = ConnectionSharedReadStreamStateExhausted;
    using Terminal = ConnectionSharedReadStreamStateTerminal;
    // Same shape as the scheduler state but built from different types, so a visitor written for
    // one does not accept the other's alternatives unless it is generic.
    std::variant<Active, Exhausted, Terminal> value;
    friend bool operator==(const ConnectionSharedReadStreamState&, const ConnectionSharedReadStreamState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedReadStreamState);
};

struct ConnectionSharedReadStreamFenceStatusUsable {
    // The fence is stored inside this alternative, so a reader cannot obtain one without first
    // establishing that the status is Usable.
    ConnectionSharedReadStreamEffectFence stream_effect_fence;
    friend bool operator==(const ConnectionSharedReadStreamFenceStatusUsable&,
                           const ConnectionSharedReadStreamFenceStatusUsable&) = default;
};
struct ConnectionSharedReadStreamFenceStatusUnusable {
    friend bool operator==(const ConnectionSharedReadStreamFenceStatusUnusable&,
                           const ConnectionSharedReadStreamFenceStatusUnusable&) = default;
};
struct ConnectionSharedReadStreamFenceStatus {
    using Usable = ConnectionSharedReadStreamFenceStatusUsable;
    using Unusable = ConnectionSharedReadStreamFenceStatusUnusable;
    // Default construction gives Usable with a default fence of empty ids and zero revisions, so
    // set the status explicitly, above all when Unusable is meant.
    std::variant<Usable, Unusable> value;
    friend bool operator==(const ConnectionSharedReadStreamFenceStatus&,
                           const ConnectionSharedReadStreamFenceStatus&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedReadStreamFenceStatus);
};

struct ConnectionSharedReadStreamSubscription {
    ConnectionLeaseKey lease_key;
    // Needed beside the lease key, which has no incarnation. A subscription for incarnation 1 must
    // not be taken for one of incarnation 2 under the same key.
    std::uint64_t lease_incarnation = 0;
    // Repeats the key of the stream that holds this subscription, so an entry remains meaningful
    // when copied out of the list. It has to match the enclosing stream's key.
    ConnectionSharedReadStreamKey stream_key;
    // Set per subscription, so consumers of one stream can start at different points. It is
    // separate from the stream's retained_from_sequence, and neither value adjusts the other.
    std::uint64_t eligible_from_sequence = 0;
    friend bool operator==(const ConnectionSharedReadStreamSubscription&,
                           const ConnectionSharedReadStreamSubscription&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedReadStreamSubscription);
};

struct ConnectionSharedReadStream {
    ConnectionSharedReadStreamKey key;
    ConnectionSharedReadStreamState state;
    // Independent of state as far as the types go: an Active stream can be paired with an Unusable
    // status. Check both instead of inferring one from the other.
    ConnectionSharedReadStreamFenceStatus fence_status;
    std::uint64_t stream_revision = 0;
    // Together with next_sequence this describes a position range, while the observation count and
    // byte total are stored separately. No member is computed from another, so a writer that drops
    // or adds observations has to update the related values in the same step.
    std::uint64_t retained_from_sequence = 0;
    std::uint64_t next_sequence = 0;
    std::uint64_t retained_observation_count = 0;
    std::uint64_t retained_payload_bytes = 0;
    std::vector<ConnectionSharedReadStreamSubscription> subscriptions;
    friend bool operator==(const ConnectionSharedReadStream&, const ConnectionSharedReadStream&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedReadStream);
};

struct ConnectionSharedRequestSchedulerFenceStatusUsable {
    ConnectionSharedRequestSchedulerEffectFence scheduler_effect_fence;
    friend bool operator==(const ConnectionSharedRequestSchedulerFenceStatusUsable&,
                           const ConnectionSharedRequestSchedulerFenceStatusUsable&) = default;
};
struct ConnectionSharedRequestSchedulerFenceStatusUnusable {
    friend bool operator==(const ConnectionSharedRequestSchedulerFenceStatusUnusable&,
                           const ConnectionSharedRequestSchedulerFenceStatusUnusable&) = default;
};
struct ConnectionSharedRequestSchedulerFenceStatus {
    using Usable = ConnectionSharedRequestSchedulerFenceStatusUsable;
    using Unusable = ConnectionSharedRequestSchedulerFenceStatusUnusable;
    // As with the stream status, the default is Usable with an empty fence, and switching to
    // Unusable discards the fence that was held.
    std::variant<Usable, Unusable> value;
    friend bool operator==(const ConnectionSharedRequestSchedulerFenceStatus&,
                           const ConnectionSharedRequestSchedulerFenceStatus&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestSchedulerFenceStatus);
};

struct ConnectionSharedRequestSubmissionAdmissionStateAvailable {
    // Records and bytes are limited separately, so room in one does not imply room in the other: 3
    // records and 0 bytes is a valid value of this type.
    std::uint64_t remaining_record_capacity = 0;
    std::uint64_t remaining_payload_byte_capacity = 0;
    friend bool operator==(const ConnectionSharedRequestSubmissionAdmissionStateAvailable&,
                           const ConnectionSharedRequestSubmissionAdmissionStateAvailable&) = default;
};
// Distinct from Available with a remaining record capacity of 0. The two compare unequal, so
// readers should test the alternative and not only the number.
struct ConnectionSharedRequestSubmissionAdmissionStateRecordSaturated {
    friend bool operator==(const ConnectionSharedRequestSubmissionAdmissionStateRecordSaturated&,
                           const ConnectionSharedRequestSubmissionAdmissionStateRecordSaturated&) = default;
};
struct ConnectionSharedRequestSubmissionAdmissionStateByteSaturated {
    friend bool operator==(const ConnectionSharedRequestSubmissionAdmissionStateByteSaturated&,
                           const ConnectionSharedRequestSubmissionAdmissionStateByteSaturated&) = default;
};
// Separate from the two saturated cases, so a caller can tell a sequence limit from a shortage of
// record or byte capacity.
struct ConnectionSharedRequestSubmissionAdmissionStateSequenceExhausted {
    friend bool operator==(const ConnectionSharedRequestSubmissionAdmissionStateSequenceExhausted&,
                           const ConnectionSharedRequestSubmissionAdmissionStateSequenceExhausted&) = default;
};
struct ConnectionSharedRequestSubmissionAdmissionStateUnavailable {
    friend bool operator==(const ConnectionSharedRequestSubmissionAdmissionStateUnavailable&,
                           const ConnectionSharedRequestSubmissionAdmissionStateUnavailable&) = default;
};
struct ConnectionSharedRequestSubmissionAdmissionState {
    using Available = ConnectionSharedRequestSubmissionAdmissionStateAvailable;
    using RecordSaturated = ConnectionSharedRequestSubmissionAdmissionStateRecordSaturated;
    using ByteSaturated = ConnectionSharedRequestSubmissionAdmissionStateByteSaturated;
    using SequenceExhausted = ConnectionSharedRequestSubmissionAdmissionStateSequenceExhausted;
    using Unavailable = ConnectionSharedRequestSubmissionAdmissionStateUnavailable;
    // One alternative is active at a time, so a requester short of both records and bytes can
    // report just one of those causes. The default is Available with both capacities at 0.
    std::variant<Available, RecordSaturated, ByteSaturated, SequenceExhausted, Unavailable> value;
    friend bool operator==(const ConnectionSharedRequestSubmissionAdmissionState&,
                           const ConnectionSharedRequestSubmissionAdmissionState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestSubmissionAdmissionState);
};

struct ConnectionSharedRequestRequester {
    ConnectionSharedRequestRequesterKey key;
    // Links the requester to the lease it works under. Match it together with lease_incarnation,
    // because the key alone also fits an earlier or later lease with the same key.
    ConnectionLeaseKey lease_key;
    std::uint64_t lease_incarnation = 0;
    std::uint64_t next_request_sequence = 0;
    // A floor for request sequences of this requester alone; the scheduler keeps a different floor
    // for claim sequences, and the two number lines must not be compared.
    std::uint64_t request_retry_retention_floor_sequence = 0;
    // The pending, in-flight, completed and terminal counts are stored, not derived. Moving a
    // request from pending to in flight, say from 2 and 0 to 1 and 1, means writing both members.
    std::uint64_t pending_request_count = 0;
    std::uint64_t in_flight_request_count = 0;
    std::uint64_t completed_request_count = 0;
    std::uint64_t terminal_request_count = 0;
    std::uint64_t retained_payload_bytes = 0;
    ConnectionSharedRequestSubmissionAdmissionState submission_admission;
    friend bool operator==(const ConnectionSharedRequestRequester&, const ConnectionSharedRequestRequester&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestRequester);
};

struct ConnectionSharedRequestScheduler {
    ConnectionSharedRequestSchedulerKey key;
    ConnectionSharedRequestSchedulerState state;
    ConnectionSharedRequestSchedulerFenceStatus fence_status;
    std::uint64_t scheduler_data_revision = 0;
    // Numbers claims across the scheduler, whereas next_request_sequence numbers the submissions
    // of one requester.
    std::uint64_t next_claim_sequence = 0;
    std::uint64_t claim_retry_retention_floor_sequence = 0;
    // These four totals have the same names as the counts in each requester but are stored
    // separately. Nothing here sums the list, so a change to a requester's counts has to be
    // carried over by the writer.
    std::uint64_t pending_request_count = 0;
    std::uint64_t in_flight_request_count = 0;
    std::uint64_t completed_request_count = 0;
    std::uint64_t terminal_request_count = 0;
    // Null when no requester is recorded as served. It is a copied key, not a reference into
    // requesters, so look it up and allow for finding no matching entry.
    std::optional<ConnectionSharedRequestRequesterKey> last_served_requester;
    // Order counts in equality, so the same requesters in a different sequence make two schedulers
    // unequal.
    std::vector<ConnectionSharedRequestRequester> requesters;
    friend bool operator==(const ConnectionSharedRequestScheduler&, const ConnectionSharedRequestScheduler&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestScheduler);
};
