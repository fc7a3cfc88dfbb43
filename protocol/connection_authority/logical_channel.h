#pragma once
// The logical channels of the connection authority's leases and the
// operations on them: their keys, effect fences, states, fence statuses,
// admission states and flow control.  Every member is written; an absent
// optional one as null.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/connection_authority/session_lease_keys.h"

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
