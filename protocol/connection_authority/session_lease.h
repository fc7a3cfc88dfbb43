#pragma once
// The session and lease state of the connection authority: who owns it,
// the keys and effect fences of sessions, leases, contenders, logical
// channels, shared read streams and shared request schedulers, their states
// and the snapshot that lists them.  Every member is written; an absent
// optional one as null.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/connection_authority/presentation.h"
#include "protocol/connection_authority/discovery_trust.h"

struct ConnectionAuthorityOwnerKey {
    ConnectionAuthorityScope scope;
    std::string authority_id;
    std::string authority_incarnation_id;
    friend bool operator==(const ConnectionAuthorityOwnerKey&, const ConnectionAuthorityOwnerKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityOwnerKey);
};

struct ConnectionAuthorityOwnerModeColdStart {
    friend bool operator==(const ConnectionAuthorityOwnerModeColdStart&,
                           const ConnectionAuthorityOwnerModeColdStart&) = default;
};
struct ConnectionAuthorityOwnerModeReplacement {
    std::string predecessor_authority_incarnation_id;
    std::uint64_t replacement_fence_until_tick = 0;
    friend bool operator==(const ConnectionAuthorityOwnerModeReplacement&,
                           const ConnectionAuthorityOwnerModeReplacement&) = default;
};
struct ConnectionAuthorityOwnerMode {
    using ColdStart = ConnectionAuthorityOwnerModeColdStart;
    using Replacement = ConnectionAuthorityOwnerModeReplacement;
    std::variant<ColdStart, Replacement> value;
    friend bool operator==(const ConnectionAuthorityOwnerMode&, const ConnectionAuthorityOwnerMode&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityOwnerMode);
};

struct ConnectionAssignmentAnchor {
    std::string assignment_id;
    std::uint64_t assignment_revision = 0;
    friend bool operator==(const ConnectionAssignmentAnchor&, const ConnectionAssignmentAnchor&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAssignmentAnchor);
};

// `access_id` stands third here but after `path_id` in the admission basis.
struct ConnectionSessionSubject {
    std::string endpoint_id;
    std::string endpoint_identity_generation_id;
    std::string access_id;
    std::string discovery_source_id;
    std::string discovery_generation_id;
    std::string path_id;
    std::optional<ConnectionAssignmentAnchor> assignment_anchor;
    friend bool operator==(const ConnectionSessionSubject&, const ConnectionSessionSubject&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionSubject);
};

struct ConnectionTrustSourceRevision {
    std::string source_id;
    std::uint64_t source_revision = 0;
    friend bool operator==(const ConnectionTrustSourceRevision&, const ConnectionTrustSourceRevision&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustSourceRevision);
};

struct ConnectionSessionAdmissionBasis {
    std::uint64_t authority_revision = 0;
    std::string catalog_revision_id;
    std::string endpoint_id;
    std::string endpoint_identity_generation_id;
    std::string discovery_source_id;
    std::string discovery_generation_id;
    std::string path_id;
    std::string access_id;
    std::optional<ConnectionAssignmentAnchor> assignment_anchor;
    std::vector<ConnectionTrustSourceRevision> trust_source_revisions;
    friend bool operator==(const ConnectionSessionAdmissionBasis&, const ConnectionSessionAdmissionBasis&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionAdmissionBasis);
};

struct ConnectionLeaseEvidenceBasis {
    std::string assignment_id;
    std::uint64_t assignment_revision = 0;
    std::string role_id;
    std::vector<std::string> eligible_requirement_ids;
    std::string endpoint_id;
    std::string endpoint_identity_generation_id;
    std::string catalog_revision_id;
    friend bool operator==(const ConnectionLeaseEvidenceBasis&, const ConnectionLeaseEvidenceBasis&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseEvidenceBasis);
};

struct ConnectionSessionKey {
    ConnectionAuthorityOwnerKey owner_key;
    std::string session_id;
    std::uint64_t session_incarnation = 0;
    friend bool operator==(const ConnectionSessionKey&, const ConnectionSessionKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionKey);
};

struct ConnectionLeaseKey {
    std::string consumer_id;
    ConnectionSessionKey session_key;
    std::string operation_id;
    friend bool operator==(const ConnectionLeaseKey&, const ConnectionLeaseKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseKey);
};

struct ConnectionLeaseArbitrationResourceKey {
    ConnectionAuthorityScope scope;
    std::string endpoint_id;
    std::string access_id;
    std::string path_id;
    friend bool operator==(const ConnectionLeaseArbitrationResourceKey&,
                           const ConnectionLeaseArbitrationResourceKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseArbitrationResourceKey);
};

struct ConnectionLeaseCompatibilityBasis {
    std::string requirement_id;
    std::string catalog_revision_id;
    std::string endpoint_identity_generation_id;
    ConnectionSessionSemantics session_semantics{};
    ConnectionSharingPolicy sharing_policy{};
    friend bool operator==(const ConnectionLeaseCompatibilityBasis&,
                           const ConnectionLeaseCompatibilityBasis&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseCompatibilityBasis);
};

struct ConnectionLeaseContenderKey {
    ConnectionLeaseArbitrationResourceKey resource_key;
    ConnectionSessionKey session_key;
    std::string consumer_id;
    std::string requirement_id;
    std::string operation_id;
    friend bool operator==(const ConnectionLeaseContenderKey&, const ConnectionLeaseContenderKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseContenderKey);
};

// Repeats the lease holder member by member instead of embedding a lease key.
struct ConnectionLeaseEffectFence {
    ConnectionAuthorityOwnerKey owner_key;
    std::uint64_t ownership_revision_at_grant = 0;
    ConnectionSessionKey session_key;
    std::string consumer_id;
    std::string operation_id;
    std::uint64_t lease_incarnation = 0;
    std::uint64_t expires_at_tick = 0;
    friend bool operator==(const ConnectionLeaseEffectFence&, const ConnectionLeaseEffectFence&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseEffectFence);
};

struct ConnectionLeaseTransitionFence {
    ConnectionLeaseEffectFence lease_fence;
    std::uint64_t ownership_revision = 0;
    std::uint64_t transition_deadline_tick = 0;
    friend bool operator==(const ConnectionLeaseTransitionFence&, const ConnectionLeaseTransitionFence&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseTransitionFence);
};

PLORIMETH_ENUM(ConnectionSessionTerminalReason, normal_close, open_failure, open_timeout, idle_expiry, close_timeout,
               worker_loss, owner_loss, authority_replacement);

PLORIMETH_ENUM(ConnectionLeaseTerminalReason, consumer_release, session_close, session_loss, worker_loss, owner_loss,
               authority_replacement);

PLORIMETH_ENUM(ConnectionLeaseContenderTerminalReason, consumer_cancellation, wait_expiry, consumer_release,
               lease_expiry, session_close, session_loss, worker_loss, owner_loss, authority_replacement);

PLORIMETH_ENUM(ConnectionLeaseConflictKind, active_exclusive, active_incompatible_shared_cohort, earlier_contender,
               endpoint_identity_generation_mismatch, different_session, different_session_semantics, close_required,
               shared_cohort_capacity, logical_channel_capacity);

struct ConnectionSessionStateOpening {
    std::uint64_t open_deadline_tick = 0;
    friend bool operator==(const ConnectionSessionStateOpening&, const ConnectionSessionStateOpening&) = default;
};
struct ConnectionSessionStateOpen {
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
    std::variant<Active, Releasing, Released, Expired, Reclaimed> value;
    friend bool operator==(const ConnectionLeaseState&, const ConnectionLeaseState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseState);
};

struct ConnectionLeaseContenderStateWaiting {
    friend bool operator==(const ConnectionLeaseContenderStateWaiting&,
                           const ConnectionLeaseContenderStateWaiting&) = default;
};
struct ConnectionLeaseContenderStateGranted {
    ConnectionLeaseEffectFence lease_fence;
    friend bool operator==(const ConnectionLeaseContenderStateGranted&,
                           const ConnectionLeaseContenderStateGranted&) = default;
};
struct ConnectionLeaseContenderStateReleasing {
    ConnectionLeaseTransitionFence transition_fence;
    friend bool operator==(const ConnectionLeaseContenderStateReleasing&,
                           const ConnectionLeaseContenderStateReleasing&) = default;
};
struct ConnectionLeaseContenderStateTerminal {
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

struct ConnectionLogicalChannelKey {
    ConnectionLeaseKey lease_key;
    std::uint64_t lease_incarnation = 0;
    friend bool operator==(const ConnectionLogicalChannelKey&, const ConnectionLogicalChannelKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelKey);
};

struct ConnectionLogicalChannelEffectFence {
    ConnectionLeaseEffectFence lease_effect_fence;
    ConnectionLogicalChannelKey channel_key;
    friend bool operator==(const ConnectionLogicalChannelEffectFence&,
                           const ConnectionLogicalChannelEffectFence&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelEffectFence);
};

struct ConnectionLogicalChannelOperationKey {
    ConnectionLogicalChannelKey channel_key;
    std::string channel_operation_id;
    std::uint64_t operation_incarnation = 0;
    friend bool operator==(const ConnectionLogicalChannelOperationKey&,
                           const ConnectionLogicalChannelOperationKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelOperationKey);
};

struct ConnectionLogicalChannelOperationEffectFence {
    ConnectionLogicalChannelEffectFence channel_effect_fence;
    ConnectionLogicalChannelOperationKey operation_key;
    std::uint64_t operation_grant_revision = 0;
    std::uint64_t operation_expires_at_tick = 0;
    friend bool operator==(const ConnectionLogicalChannelOperationEffectFence&,
                           const ConnectionLogicalChannelOperationEffectFence&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelOperationEffectFence);
};

// The lease terminal reason's names, in the same order, as a type of its own.
PLORIMETH_ENUM(ConnectionLogicalChannelTerminalReason, consumer_release, session_close, session_loss, worker_loss,
               owner_loss, authority_replacement);

struct ConnectionLogicalChannelStateActive {
    std::uint64_t expires_at_tick = 0;
    friend bool operator==(const ConnectionLogicalChannelStateActive&,
                           const ConnectionLogicalChannelStateActive&) = default;
};
struct ConnectionLogicalChannelStateReleasing {
    std::uint64_t release_deadline_tick = 0;
    friend bool operator==(const ConnectionLogicalChannelStateReleasing&,
                           const ConnectionLogicalChannelStateReleasing&) = default;
};
struct ConnectionLogicalChannelStateReleased {
    ConnectionLogicalChannelTerminalReason reason{};
    friend bool operator==(const ConnectionLogicalChannelStateReleased&,
                           const ConnectionLogicalChannelStateReleased&) = default;
};
struct ConnectionLogicalChannelStateExpired {
    friend bool operator==(const ConnectionLogicalChannelStateExpired&,
                           const ConnectionLogicalChannelStateExpired&) = default;
};
struct ConnectionLogicalChannelStateReclaimed {
    ConnectionLogicalChannelTerminalReason reason{};
    friend bool operator==(const ConnectionLogicalChannelStateReclaimed&,
                           const ConnectionLogicalChannelStateReclaimed&) = default;
};
struct ConnectionLogicalChannelState {
    using Active = ConnectionLogicalChannelStateActive;
    using Releasing = ConnectionLogicalChannelStateReleasing;
    using Released = ConnectionLogicalChannelStateReleased;
    using Expired = ConnectionLogicalChannelStateExpired;
    using Reclaimed = ConnectionLogicalChannelStateReclaimed;
    std::variant<Active, Releasing, Released, Expired, Reclaimed> value;
    friend bool operator==(const ConnectionLogicalChannelState&, const ConnectionLogicalChannelState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelState);
};

struct ConnectionLogicalChannelFenceStatusUsable {
    ConnectionLogicalChannelEffectFence channel_fence;
    friend bool operator==(const ConnectionLogicalChannelFenceStatusUsable&,
                           const ConnectionLogicalChannelFenceStatusUsable&) = default;
};
struct ConnectionLogicalChannelFenceStatusUnusable {
    friend bool operator==(const ConnectionLogicalChannelFenceStatusUnusable&,
                           const ConnectionLogicalChannelFenceStatusUnusable&) = default;
};
struct ConnectionLogicalChannelFenceStatus {
    using Usable = ConnectionLogicalChannelFenceStatusUsable;
    using Unusable = ConnectionLogicalChannelFenceStatusUnusable;
    std::variant<Usable, Unusable> value;
    friend bool operator==(const ConnectionLogicalChannelFenceStatus&,
                           const ConnectionLogicalChannelFenceStatus&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelFenceStatus);
};

// A union itself: a terminal operation nests the parent channel's reason.
struct ConnectionLogicalChannelOperationTerminalReasonConsumerRelease {
    friend bool operator==(const ConnectionLogicalChannelOperationTerminalReasonConsumerRelease&,
                           const ConnectionLogicalChannelOperationTerminalReasonConsumerRelease&) = default;
};
struct ConnectionLogicalChannelOperationTerminalReasonOperationExpiry {
    friend bool operator==(const ConnectionLogicalChannelOperationTerminalReasonOperationExpiry&,
                           const ConnectionLogicalChannelOperationTerminalReasonOperationExpiry&) = default;
};
struct ConnectionLogicalChannelOperationTerminalReasonParentChannelReleasing {
    friend bool operator==(const ConnectionLogicalChannelOperationTerminalReasonParentChannelReleasing&,
                           const ConnectionLogicalChannelOperationTerminalReasonParentChannelReleasing&) = default;
};
struct ConnectionLogicalChannelOperationTerminalReasonParentChannelReleased {
    ConnectionLogicalChannelTerminalReason reason{};
    friend bool operator==(const ConnectionLogicalChannelOperationTerminalReasonParentChannelReleased&,
                           const ConnectionLogicalChannelOperationTerminalReasonParentChannelReleased&) = default;
};
struct ConnectionLogicalChannelOperationTerminalReasonParentChannelExpired {
    friend bool operator==(const ConnectionLogicalChannelOperationTerminalReasonParentChannelExpired&,
                           const ConnectionLogicalChannelOperationTerminalReasonParentChannelExpired&) = default;
};
struct ConnectionLogicalChannelOperationTerminalReasonParentChannelReclaimed {
    ConnectionLogicalChannelTerminalReason reason{};
    friend bool operator==(const ConnectionLogicalChannelOperationTerminalReasonParentChannelReclaimed&,
                           const ConnectionLogicalChannelOperationTerminalReasonParentChannelReclaimed&) = default;
};
struct ConnectionLogicalChannelOperationTerminalReason {
    using ConsumerRelease = ConnectionLogicalChannelOperationTerminalReasonConsumerRelease;
    using OperationExpiry = ConnectionLogicalChannelOperationTerminalReasonOperationExpiry;
    using ParentChannelReleasing = ConnectionLogicalChannelOperationTerminalReasonParentChannelReleasing;
    using ParentChannelReleased = ConnectionLogicalChannelOperationTerminalReasonParentChannelReleased;
    using ParentChannelExpired = ConnectionLogicalChannelOperationTerminalReasonParentChannelExpired;
    using ParentChannelReclaimed = ConnectionLogicalChannelOperationTerminalReasonParentChannelReclaimed;
    std::variant<ConsumerRelease, OperationExpiry, ParentChannelReleasing, ParentChannelReleased, ParentChannelExpired,
                 ParentChannelReclaimed>
        value;
    friend bool operator==(const ConnectionLogicalChannelOperationTerminalReason&,
                           const ConnectionLogicalChannelOperationTerminalReason&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelOperationTerminalReason);
};

struct ConnectionLogicalChannelOperationStateActive {
    std::uint64_t expires_at_tick = 0;
    friend bool operator==(const ConnectionLogicalChannelOperationStateActive&,
                           const ConnectionLogicalChannelOperationStateActive&) = default;
};
struct ConnectionLogicalChannelOperationStateTerminal {
    ConnectionLogicalChannelOperationTerminalReason reason;
    friend bool operator==(const ConnectionLogicalChannelOperationStateTerminal&,
                           const ConnectionLogicalChannelOperationStateTerminal&) = default;
};
struct ConnectionLogicalChannelOperationState {
    using Active = ConnectionLogicalChannelOperationStateActive;
    using Terminal = ConnectionLogicalChannelOperationStateTerminal;
    std::variant<Active, Terminal> value;
    friend bool operator==(const ConnectionLogicalChannelOperationState&,
                           const ConnectionLogicalChannelOperationState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelOperationState);
};

struct ConnectionLogicalChannelLinkNotApplicable {
    friend bool operator==(const ConnectionLogicalChannelLinkNotApplicable&,
                           const ConnectionLogicalChannelLinkNotApplicable&) = default;
};
struct ConnectionLogicalChannelLinkUnallocated {
    friend bool operator==(const ConnectionLogicalChannelLinkUnallocated&,
                           const ConnectionLogicalChannelLinkUnallocated&) = default;
};
struct ConnectionLogicalChannelLinkChannel {
    ConnectionLogicalChannelKey channel_key;
    friend bool operator==(const ConnectionLogicalChannelLinkChannel&,
                           const ConnectionLogicalChannelLinkChannel&) = default;
};
struct ConnectionLogicalChannelLink {
    using NotApplicable = ConnectionLogicalChannelLinkNotApplicable;
    using Unallocated = ConnectionLogicalChannelLinkUnallocated;
    using Channel = ConnectionLogicalChannelLinkChannel;
    std::variant<NotApplicable, Unallocated, Channel> value;
    friend bool operator==(const ConnectionLogicalChannelLink&, const ConnectionLogicalChannelLink&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelLink);
};

struct ConnectionLogicalChannelOperationFenceStatusUsable {
    ConnectionLogicalChannelOperationEffectFence operation_fence;
    friend bool operator==(const ConnectionLogicalChannelOperationFenceStatusUsable&,
                           const ConnectionLogicalChannelOperationFenceStatusUsable&) = default;
};
struct ConnectionLogicalChannelOperationFenceStatusUnusable {
    friend bool operator==(const ConnectionLogicalChannelOperationFenceStatusUnusable&,
                           const ConnectionLogicalChannelOperationFenceStatusUnusable&) = default;
};
struct ConnectionLogicalChannelOperationFenceStatus {
    using Usable = ConnectionLogicalChannelOperationFenceStatusUsable;
    using Unusable = ConnectionLogicalChannelOperationFenceStatusUnusable;
    std::variant<Usable, Unusable> value;
    friend bool operator==(const ConnectionLogicalChannelOperationFenceStatus&,
                           const ConnectionLogicalChannelOperationFenceStatus&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelOperationFenceStatus);
};

// An available state with no capacity left is still "available".
struct ConnectionLogicalChannelOperationAdmissionStateAvailable {
    std::uint64_t remaining_capacity = 0;
    friend bool operator==(const ConnectionLogicalChannelOperationAdmissionStateAvailable&,
                           const ConnectionLogicalChannelOperationAdmissionStateAvailable&) = default;
};
struct ConnectionLogicalChannelOperationAdmissionStateSaturated {
    friend bool operator==(const ConnectionLogicalChannelOperationAdmissionStateSaturated&,
                           const ConnectionLogicalChannelOperationAdmissionStateSaturated&) = default;
};
struct ConnectionLogicalChannelOperationAdmissionStateUnavailable {
    friend bool operator==(const ConnectionLogicalChannelOperationAdmissionStateUnavailable&,
                           const ConnectionLogicalChannelOperationAdmissionStateUnavailable&) = default;
};
struct ConnectionLogicalChannelOperationAdmissionState {
    using Available = ConnectionLogicalChannelOperationAdmissionStateAvailable;
    using Saturated = ConnectionLogicalChannelOperationAdmissionStateSaturated;
    using Unavailable = ConnectionLogicalChannelOperationAdmissionStateUnavailable;
    std::variant<Available, Saturated, Unavailable> value;
    friend bool operator==(const ConnectionLogicalChannelOperationAdmissionState&,
                           const ConnectionLogicalChannelOperationAdmissionState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelOperationAdmissionState);
};

struct ConnectionLogicalChannelFlowControlProjection {
    std::uint64_t active_operation_count = 0;
    ConnectionLogicalChannelOperationAdmissionState admission;
    friend bool operator==(const ConnectionLogicalChannelFlowControlProjection&,
                           const ConnectionLogicalChannelFlowControlProjection&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelFlowControlProjection);
};

struct ConnectionLogicalChannel {
    ConnectionLogicalChannelKey key;
    ConnectionLeaseContenderKey contender_key;
    ConnectionLeaseCompatibilityBasis compatibility_basis;
    ConnectionLogicalChannelState state;
    ConnectionLogicalChannelFenceStatus fence_status;
    ConnectionLogicalChannelFlowControlProjection flow_control;
    friend bool operator==(const ConnectionLogicalChannel&, const ConnectionLogicalChannel&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannel);
};

struct ConnectionLogicalChannelOperation {
    ConnectionLogicalChannelOperationKey key;
    ConnectionLogicalChannelOperationState state;
    ConnectionLogicalChannelOperationFenceStatus fence_status;
    std::uint64_t retained_until_tick = 0;
    friend bool operator==(const ConnectionLogicalChannelOperation&,
                           const ConnectionLogicalChannelOperation&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLogicalChannelOperation);
};

struct ConnectionSharedReadStreamKey {
    ConnectionSessionKey session_key;
    std::uint64_t stream_incarnation = 0;
    friend bool operator==(const ConnectionSharedReadStreamKey&, const ConnectionSharedReadStreamKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedReadStreamKey);
};

struct ConnectionSharedReadStreamEffectFence {
    ConnectionAuthorityOwnerKey owner_key;
    ConnectionSharedReadStreamKey stream_key;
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
    ConnectionSharedRequestSchedulerKey scheduler_key;
    std::uint64_t scheduler_started_ownership_revision = 0;
    friend bool operator==(const ConnectionSharedRequestSchedulerEffectFence&,
                           const ConnectionSharedRequestSchedulerEffectFence&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestSchedulerEffectFence);
};

struct ConnectionSharedRequestRequesterKey {
    ConnectionSharedRequestSchedulerKey scheduler_key;
    std::uint64_t requester_incarnation = 0;
    friend bool operator==(const ConnectionSharedRequestRequesterKey&,
                           const ConnectionSharedRequestRequesterKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestRequesterKey);
};

PLORIMETH_ENUM(ConnectionSharedRequestSchedulerTerminalReason, last_requester_release_requested, last_requester_expired,
               session_close_requested, session_lost, worker_loss, owner_loss, authority_replacement);

PLORIMETH_ENUM(ConnectionSharedReadStreamTerminalReason, last_consumer_release_requested, last_consumer_expired,
               session_close_requested, session_lost, worker_loss, owner_loss, authority_replacement);

struct ConnectionSharedRequestSchedulerStateActive {
    friend bool operator==(const ConnectionSharedRequestSchedulerStateActive&,
                           const ConnectionSharedRequestSchedulerStateActive&) = default;
};
struct ConnectionSharedRequestSchedulerStateExhausted {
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
    std::variant<Active, Exhausted, Terminal> value;
    friend bool operator==(const ConnectionSharedReadStreamState&, const ConnectionSharedReadStreamState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedReadStreamState);
};

struct ConnectionSharedReadStreamFenceStatusUsable {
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
    std::variant<Usable, Unusable> value;
    friend bool operator==(const ConnectionSharedReadStreamFenceStatus&,
                           const ConnectionSharedReadStreamFenceStatus&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedReadStreamFenceStatus);
};

struct ConnectionSharedReadStreamSubscription {
    ConnectionLeaseKey lease_key;
    std::uint64_t lease_incarnation = 0;
    ConnectionSharedReadStreamKey stream_key;
    std::uint64_t eligible_from_sequence = 0;
    friend bool operator==(const ConnectionSharedReadStreamSubscription&,
                           const ConnectionSharedReadStreamSubscription&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedReadStreamSubscription);
};

struct ConnectionSharedReadStream {
    ConnectionSharedReadStreamKey key;
    ConnectionSharedReadStreamState state;
    ConnectionSharedReadStreamFenceStatus fence_status;
    std::uint64_t stream_revision = 0;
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
    std::variant<Usable, Unusable> value;
    friend bool operator==(const ConnectionSharedRequestSchedulerFenceStatus&,
                           const ConnectionSharedRequestSchedulerFenceStatus&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestSchedulerFenceStatus);
};

struct ConnectionSharedRequestSubmissionAdmissionStateAvailable {
    std::uint64_t remaining_record_capacity = 0;
    std::uint64_t remaining_payload_byte_capacity = 0;
    friend bool operator==(const ConnectionSharedRequestSubmissionAdmissionStateAvailable&,
                           const ConnectionSharedRequestSubmissionAdmissionStateAvailable&) = default;
};
struct ConnectionSharedRequestSubmissionAdmissionStateRecordSaturated {
    friend bool operator==(const ConnectionSharedRequestSubmissionAdmissionStateRecordSaturated&,
                           const ConnectionSharedRequestSubmissionAdmissionStateRecordSaturated&) = default;
};
struct ConnectionSharedRequestSubmissionAdmissionStateByteSaturated {
    friend bool operator==(const ConnectionSharedRequestSubmissionAdmissionStateByteSaturated&,
                           const ConnectionSharedRequestSubmissionAdmissionStateByteSaturated&) = default;
};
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
    std::variant<Available, RecordSaturated, ByteSaturated, SequenceExhausted, Unavailable> value;
    friend bool operator==(const ConnectionSharedRequestSubmissionAdmissionState&,
                           const ConnectionSharedRequestSubmissionAdmissionState&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestSubmissionAdmissionState);
};

struct ConnectionSharedRequestRequester {
    ConnectionSharedRequestRequesterKey key;
    ConnectionLeaseKey lease_key;
    std::uint64_t lease_incarnation = 0;
    std::uint64_t next_request_sequence = 0;
    std::uint64_t request_retry_retention_floor_sequence = 0;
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
    std::uint64_t next_claim_sequence = 0;
    std::uint64_t claim_retry_retention_floor_sequence = 0;
    std::uint64_t pending_request_count = 0;
    std::uint64_t in_flight_request_count = 0;
    std::uint64_t completed_request_count = 0;
    std::uint64_t terminal_request_count = 0;
    std::optional<ConnectionSharedRequestRequesterKey> last_served_requester;
    std::vector<ConnectionSharedRequestRequester> requesters;
    friend bool operator==(const ConnectionSharedRequestScheduler&, const ConnectionSharedRequestScheduler&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSharedRequestScheduler);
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
    ConnectionSessionLeaseIssueKind kind{};
    ConnectionSessionLeaseIssueSubject subject;
    ConnectionPresentationReference presentation;
    friend bool operator==(const ConnectionSessionLeaseIssue&, const ConnectionSessionLeaseIssue&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionLeaseIssue);
};

struct ConnectionSession {
    ConnectionSessionKey key;
    ConnectionSessionSubject subject;
    ConnectionSessionAdmissionBasis admission_basis;
    ConnectionSessionState state;
    friend bool operator==(const ConnectionSession&, const ConnectionSession&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSession);
};

struct ConnectionLease {
    ConnectionLeaseKey key;
    std::uint64_t lease_incarnation = 0;
    ConnectionSessionAdmissionBasis admission_basis;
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
    std::uint64_t enqueue_ownership_revision = 0;
    std::uint64_t wait_deadline_tick = 0;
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
    std::optional<ConnectionLeaseContenderKey> blocker_contender_key;
    std::optional<ConnectionSessionKey> blocker_session_key;
    friend bool operator==(const ConnectionLeaseConflict&, const ConnectionLeaseConflict&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseConflict);
};

struct ConnectionCloseBarrier {
    ConnectionLeaseArbitrationResourceKey resource_key;
    ConnectionSessionKey predecessor_session_key;
    friend bool operator==(const ConnectionCloseBarrier&, const ConnectionCloseBarrier&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionCloseBarrier);
};

struct ConnectionSessionLeaseSnapshot {
    std::optional<ConnectionAuthorityOwnerKey> owner_key;
    std::uint64_t ownership_revision = 0;
    std::uint64_t accepted_authority_tick = 0;
    std::optional<ConnectionAuthorityOwnerMode> owner_mode;
    ConnectionSessionLeaseHealth health{};
    std::optional<ConnectionPresentationReference> health_presentation;
    std::vector<ConnectionSession> sessions;
    std::vector<ConnectionLease> leases;
    std::vector<ConnectionLeaseContender> contenders;
    std::vector<ConnectionLogicalChannel> logical_channels;
    std::vector<ConnectionLogicalChannelOperation> logical_channel_operations;
    std::vector<ConnectionSharedReadStream> shared_read_streams;
    std::vector<ConnectionSharedRequestScheduler> shared_request_schedulers;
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
    std::uint64_t retention_floor_ownership_revision = 0;
    std::uint64_t retry_retention_floor_revision = 0;
    std::uint64_t contender_retention_floor_revision = 0;
    std::vector<ConnectionSessionLeaseIssue> issues;
    bool queue_truncated = false;
    bool retention_truncated = false;
    bool retry_truncated = false;
    bool contender_retention_truncated = false;
    friend bool operator==(const ConnectionSessionLeaseSnapshot&, const ConnectionSessionLeaseSnapshot&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionLeaseSnapshot);
};
