#include "protocol/connection_authority/session_lease.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<ConnectionAuthorityOwnerKey> {
    using T = ConnectionAuthorityOwnerKey;
    static constexpr std::string_view type_name = "ConnectionAuthorityOwnerKey";
    static constexpr auto fields = codec::fields(
        codec::required("scope", &T::scope),
        codec::required("authority_id", &T::authority_id),
        codec::required("authority_incarnation_id", &T::authority_incarnation_id));
};
template <> struct codec::RecordSpec<ConnectionAuthorityOwnerModeReplacement> {
    using T = ConnectionAuthorityOwnerModeReplacement;
    static constexpr auto fields = codec::fields(
        codec::required("predecessor_authority_incarnation_id", &T::predecessor_authority_incarnation_id),
        codec::required("replacement_fence_until_tick", &T::replacement_fence_until_tick));
};
template <> struct codec::UnionSpec<ConnectionAuthorityOwnerMode> {
    static constexpr std::string_view type_name = "ConnectionAuthorityOwnerMode";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::bare("cold_start", "ColdStart"),
        codec::fields_variant("replacement", "Replacement"));
};
template <> struct codec::RecordSpec<ConnectionAssignmentAnchor> {
    using T = ConnectionAssignmentAnchor;
    static constexpr std::string_view type_name = "ConnectionAssignmentAnchor";
    static constexpr auto fields = codec::fields(
        codec::required("assignment_id", &T::assignment_id),
        codec::required("assignment_revision", &T::assignment_revision));
};
template <> struct codec::RecordSpec<ConnectionSessionSubject> {
    using T = ConnectionSessionSubject;
    static constexpr std::string_view type_name = "ConnectionSessionSubject";
    static constexpr auto fields = codec::fields(
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id),
        codec::required("access_id", &T::access_id),
        codec::required("discovery_source_id", &T::discovery_source_id),
        codec::required("discovery_generation_id", &T::discovery_generation_id),
        codec::required("path_id", &T::path_id),
        codec::optional("assignment_anchor", &T::assignment_anchor));
};
template <> struct codec::RecordSpec<ConnectionTrustSourceRevision> {
    using T = ConnectionTrustSourceRevision;
    static constexpr std::string_view type_name = "ConnectionTrustSourceRevision";
    static constexpr auto fields = codec::fields(
        codec::required("source_id", &T::source_id),
        codec::required("source_revision", &T::source_revision));
};
template <> struct codec::RecordSpec<ConnectionSessionAdmissionBasis> {
    using T = ConnectionSessionAdmissionBasis;
    static constexpr std::string_view type_name = "ConnectionSessionAdmissionBasis";
    static constexpr auto fields = codec::fields(
        codec::required("authority_revision", &T::authority_revision),
        codec::required("catalog_revision_id", &T::catalog_revision_id),
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id),
        codec::required("discovery_source_id", &T::discovery_source_id),
        codec::required("discovery_generation_id", &T::discovery_generation_id),
        codec::required("path_id", &T::path_id),
        codec::required("access_id", &T::access_id),
        codec::optional("assignment_anchor", &T::assignment_anchor),
        codec::required("trust_source_revisions", &T::trust_source_revisions));
};
template <> struct codec::RecordSpec<ConnectionLeaseEvidenceBasis> {
    using T = ConnectionLeaseEvidenceBasis;
    static constexpr std::string_view type_name = "ConnectionLeaseEvidenceBasis";
    static constexpr auto fields = codec::fields(
        codec::required("assignment_id", &T::assignment_id),
        codec::required("assignment_revision", &T::assignment_revision),
        codec::required("role_id", &T::role_id),
        codec::required("eligible_requirement_ids", &T::eligible_requirement_ids),
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id),
        codec::required("catalog_revision_id", &T::catalog_revision_id));
};
template <> struct codec::RecordSpec<ConnectionSessionKey> {
    using T = ConnectionSessionKey;
    static constexpr std::string_view type_name = "ConnectionSessionKey";
    static constexpr auto fields = codec::fields(
        codec::required("owner_key", &T::owner_key),
        codec::required("session_id", &T::session_id),
        codec::required("session_incarnation", &T::session_incarnation));
};
template <> struct codec::RecordSpec<ConnectionLeaseKey> {
    using T = ConnectionLeaseKey;
    static constexpr std::string_view type_name = "ConnectionLeaseKey";
    static constexpr auto fields = codec::fields(
        codec::required("consumer_id", &T::consumer_id),
        codec::required("session_key", &T::session_key),
        codec::required("operation_id", &T::operation_id));
};
template <> struct codec::RecordSpec<ConnectionLeaseArbitrationResourceKey> {
    using T = ConnectionLeaseArbitrationResourceKey;
    static constexpr std::string_view type_name = "ConnectionLeaseArbitrationResourceKey";
    static constexpr auto fields = codec::fields(
        codec::required("scope", &T::scope),
        codec::required("endpoint_id", &T::endpoint_id),
        codec::required("access_id", &T::access_id),
        codec::required("path_id", &T::path_id));
};
template <> struct codec::RecordSpec<ConnectionLeaseCompatibilityBasis> {
    using T = ConnectionLeaseCompatibilityBasis;
    static constexpr std::string_view type_name = "ConnectionLeaseCompatibilityBasis";
    static constexpr auto fields = codec::fields(
        codec::required("requirement_id", &T::requirement_id),
        codec::required("catalog_revision_id", &T::catalog_revision_id),
        codec::required("endpoint_identity_generation_id", &T::endpoint_identity_generation_id),
        codec::required("session_semantics", &T::session_semantics),
        codec::required("sharing_policy", &T::sharing_policy));
};
template <> struct codec::RecordSpec<ConnectionLeaseContenderKey> {
    using T = ConnectionLeaseContenderKey;
    static constexpr std::string_view type_name = "ConnectionLeaseContenderKey";
    static constexpr auto fields = codec::fields(
        codec::required("resource_key", &T::resource_key),
        codec::required("session_key", &T::session_key),
        codec::required("consumer_id", &T::consumer_id),
        codec::required("requirement_id", &T::requirement_id),
        codec::required("operation_id", &T::operation_id));
};
template <> struct codec::RecordSpec<ConnectionLeaseEffectFence> {
    using T = ConnectionLeaseEffectFence;
    static constexpr std::string_view type_name = "ConnectionLeaseEffectFence";
    static constexpr auto fields = codec::fields(
        codec::required("owner_key", &T::owner_key),
        codec::required("ownership_revision_at_grant", &T::ownership_revision_at_grant),
        codec::required("session_key", &T::session_key),
        codec::required("consumer_id", &T::consumer_id),
        codec::required("operation_id", &T::operation_id),
        codec::required("lease_incarnation", &T::lease_incarnation),
        codec::required("expires_at_tick", &T::expires_at_tick));
};
template <> struct codec::RecordSpec<ConnectionLeaseTransitionFence> {
    using T = ConnectionLeaseTransitionFence;
    static constexpr std::string_view type_name = "ConnectionLeaseTransitionFence";
    static constexpr auto fields = codec::fields(
        codec::required("lease_fence", &T::lease_fence),
        codec::required("ownership_revision", &T::ownership_revision),
        codec::required("transition_deadline_tick", &T::transition_deadline_tick));
};
template <> struct codec::EnumSpec<ConnectionSessionTerminalReason> {
    static constexpr std::string_view type_name = "ConnectionSessionTerminalReason";
    static constexpr auto names = std::to_array<std::string_view>({"normal_close", "open_failure", "open_timeout", "idle_expiry", "close_timeout", "worker_loss", "owner_loss", "authority_replacement"});
};
template <> struct codec::EnumSpec<ConnectionLeaseTerminalReason> {
    static constexpr std::string_view type_name = "ConnectionLeaseTerminalReason";
    static constexpr auto names = std::to_array<std::string_view>({"consumer_release", "session_close", "session_loss", "worker_loss", "owner_loss", "authority_replacement"});
};
template <> struct codec::EnumSpec<ConnectionLeaseContenderTerminalReason> {
    static constexpr std::string_view type_name = "ConnectionLeaseContenderTerminalReason";
    static constexpr auto names = std::to_array<std::string_view>({"consumer_cancellation", "wait_expiry", "consumer_release", "lease_expiry", "session_close", "session_loss", "worker_loss", "owner_loss", "authority_replacement"});
};
template <> struct codec::EnumSpec<ConnectionLeaseConflictKind> {
    static constexpr std::string_view type_name = "ConnectionLeaseConflictKind";
    static constexpr auto names = std::to_array<std::string_view>({"active_exclusive", "active_incompatible_shared_cohort", "earlier_contender", "endpoint_identity_generation_mismatch", "different_session", "different_session_semantics", "close_required", "shared_cohort_capacity", "logical_channel_capacity"});
};
template <> struct codec::RecordSpec<ConnectionSessionStateOpening> {
    using T = ConnectionSessionStateOpening;
    static constexpr auto fields = codec::fields(
        codec::required("open_deadline_tick", &T::open_deadline_tick));
};
template <> struct codec::RecordSpec<ConnectionSessionStateOpen> {
    using T = ConnectionSessionStateOpen;
    static constexpr auto fields = codec::fields(
        codec::optional("idle_deadline_tick", &T::idle_deadline_tick));
};
template <> struct codec::RecordSpec<ConnectionSessionStateClosing> {
    using T = ConnectionSessionStateClosing;
    static constexpr auto fields = codec::fields(
        codec::required("close_deadline_tick", &T::close_deadline_tick));
};
template <> struct codec::RecordSpec<ConnectionSessionStateClosed> {
    using T = ConnectionSessionStateClosed;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::RecordSpec<ConnectionSessionStateLost> {
    using T = ConnectionSessionStateLost;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::UnionSpec<ConnectionSessionState> {
    static constexpr std::string_view type_name = "ConnectionSessionState";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("opening", "Opening"),
        codec::fields_variant("open", "Open"),
        codec::fields_variant("closing", "Closing"),
        codec::fields_variant("closed", "Closed"),
        codec::fields_variant("lost", "Lost"));
};
template <> struct codec::RecordSpec<ConnectionLeaseStateActive> {
    using T = ConnectionLeaseStateActive;
    static constexpr auto fields = codec::fields(
        codec::required("expires_at_tick", &T::expires_at_tick));
};
template <> struct codec::RecordSpec<ConnectionLeaseStateReleasing> {
    using T = ConnectionLeaseStateReleasing;
    static constexpr auto fields = codec::fields(
        codec::required("release_deadline_tick", &T::release_deadline_tick));
};
template <> struct codec::RecordSpec<ConnectionLeaseStateReleased> {
    using T = ConnectionLeaseStateReleased;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::RecordSpec<ConnectionLeaseStateReclaimed> {
    using T = ConnectionLeaseStateReclaimed;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::UnionSpec<ConnectionLeaseState> {
    static constexpr std::string_view type_name = "ConnectionLeaseState";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("active", "Active"),
        codec::fields_variant("releasing", "Releasing"),
        codec::fields_variant("released", "Released"),
        codec::bare("expired", "Expired"),
        codec::fields_variant("reclaimed", "Reclaimed"));
};
template <> struct codec::RecordSpec<ConnectionLeaseContenderStateGranted> {
    using T = ConnectionLeaseContenderStateGranted;
    static constexpr auto fields = codec::fields(
        codec::required("lease_fence", &T::lease_fence));
};
template <> struct codec::RecordSpec<ConnectionLeaseContenderStateReleasing> {
    using T = ConnectionLeaseContenderStateReleasing;
    static constexpr auto fields = codec::fields(
        codec::required("transition_fence", &T::transition_fence));
};
template <> struct codec::RecordSpec<ConnectionLeaseContenderStateTerminal> {
    using T = ConnectionLeaseContenderStateTerminal;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::UnionSpec<ConnectionLeaseContenderState> {
    static constexpr std::string_view type_name = "ConnectionLeaseContenderState";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::bare("waiting", "Waiting"),
        codec::fields_variant("granted", "Granted"),
        codec::fields_variant("releasing", "Releasing"),
        codec::fields_variant("terminal", "Terminal"));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelKey> {
    using T = ConnectionLogicalChannelKey;
    static constexpr std::string_view type_name = "ConnectionLogicalChannelKey";
    static constexpr auto fields = codec::fields(
        codec::required("lease_key", &T::lease_key),
        codec::required("lease_incarnation", &T::lease_incarnation));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelEffectFence> {
    using T = ConnectionLogicalChannelEffectFence;
    static constexpr std::string_view type_name = "ConnectionLogicalChannelEffectFence";
    static constexpr auto fields = codec::fields(
        codec::required("lease_effect_fence", &T::lease_effect_fence),
        codec::required("channel_key", &T::channel_key));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelOperationKey> {
    using T = ConnectionLogicalChannelOperationKey;
    static constexpr std::string_view type_name = "ConnectionLogicalChannelOperationKey";
    static constexpr auto fields = codec::fields(
        codec::required("channel_key", &T::channel_key),
        codec::required("channel_operation_id", &T::channel_operation_id),
        codec::required("operation_incarnation", &T::operation_incarnation));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelOperationEffectFence> {
    using T = ConnectionLogicalChannelOperationEffectFence;
    static constexpr std::string_view type_name = "ConnectionLogicalChannelOperationEffectFence";
    static constexpr auto fields = codec::fields(
        codec::required("channel_effect_fence", &T::channel_effect_fence),
        codec::required("operation_key", &T::operation_key),
        codec::required("operation_grant_revision", &T::operation_grant_revision),
        codec::required("operation_expires_at_tick", &T::operation_expires_at_tick));
};
template <> struct codec::EnumSpec<ConnectionLogicalChannelTerminalReason> {
    static constexpr std::string_view type_name = "ConnectionLogicalChannelTerminalReason";
    static constexpr auto names = std::to_array<std::string_view>({"consumer_release", "session_close", "session_loss", "worker_loss", "owner_loss", "authority_replacement"});
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelStateActive> {
    using T = ConnectionLogicalChannelStateActive;
    static constexpr auto fields = codec::fields(
        codec::required("expires_at_tick", &T::expires_at_tick));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelStateReleasing> {
    using T = ConnectionLogicalChannelStateReleasing;
    static constexpr auto fields = codec::fields(
        codec::required("release_deadline_tick", &T::release_deadline_tick));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelStateReleased> {
    using T = ConnectionLogicalChannelStateReleased;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelStateReclaimed> {
    using T = ConnectionLogicalChannelStateReclaimed;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::UnionSpec<ConnectionLogicalChannelState> {
    static constexpr std::string_view type_name = "ConnectionLogicalChannelState";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("active", "Active"),
        codec::fields_variant("releasing", "Releasing"),
        codec::fields_variant("released", "Released"),
        codec::bare("expired", "Expired"),
        codec::fields_variant("reclaimed", "Reclaimed"));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelFenceStatusUsable> {
    using T = ConnectionLogicalChannelFenceStatusUsable;
    static constexpr auto fields = codec::fields(
        codec::required("channel_fence", &T::channel_fence));
};
template <> struct codec::UnionSpec<ConnectionLogicalChannelFenceStatus> {
    static constexpr std::string_view type_name = "ConnectionLogicalChannelFenceStatus";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("usable", "Usable"),
        codec::bare("unusable", "Unusable"));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelOperationTerminalReasonParentChannelReleased> {
    using T = ConnectionLogicalChannelOperationTerminalReasonParentChannelReleased;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelOperationTerminalReasonParentChannelReclaimed> {
    using T = ConnectionLogicalChannelOperationTerminalReasonParentChannelReclaimed;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::UnionSpec<ConnectionLogicalChannelOperationTerminalReason> {
    static constexpr std::string_view type_name = "ConnectionLogicalChannelOperationTerminalReason";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::bare("consumer_release", "ConsumerRelease"),
        codec::bare("operation_expiry", "OperationExpiry"),
        codec::bare("parent_channel_releasing", "ParentChannelReleasing"),
        codec::fields_variant("parent_channel_released", "ParentChannelReleased"),
        codec::bare("parent_channel_expired", "ParentChannelExpired"),
        codec::fields_variant("parent_channel_reclaimed", "ParentChannelReclaimed"));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelOperationStateActive> {
    using T = ConnectionLogicalChannelOperationStateActive;
    static constexpr auto fields = codec::fields(
        codec::required("expires_at_tick", &T::expires_at_tick));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelOperationStateTerminal> {
    using T = ConnectionLogicalChannelOperationStateTerminal;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::UnionSpec<ConnectionLogicalChannelOperationState> {
    static constexpr std::string_view type_name = "ConnectionLogicalChannelOperationState";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("active", "Active"),
        codec::fields_variant("terminal", "Terminal"));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelLinkChannel> {
    using T = ConnectionLogicalChannelLinkChannel;
    static constexpr auto fields = codec::fields(
        codec::required("channel_key", &T::channel_key));
};
template <> struct codec::UnionSpec<ConnectionLogicalChannelLink> {
    static constexpr std::string_view type_name = "ConnectionLogicalChannelLink";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::bare("not_applicable", "NotApplicable"),
        codec::bare("unallocated", "Unallocated"),
        codec::fields_variant("channel", "Channel"));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelOperationFenceStatusUsable> {
    using T = ConnectionLogicalChannelOperationFenceStatusUsable;
    static constexpr auto fields = codec::fields(
        codec::required("operation_fence", &T::operation_fence));
};
template <> struct codec::UnionSpec<ConnectionLogicalChannelOperationFenceStatus> {
    static constexpr std::string_view type_name = "ConnectionLogicalChannelOperationFenceStatus";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("usable", "Usable"),
        codec::bare("unusable", "Unusable"));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelOperationAdmissionStateAvailable> {
    using T = ConnectionLogicalChannelOperationAdmissionStateAvailable;
    static constexpr auto fields = codec::fields(
        codec::required("remaining_capacity", &T::remaining_capacity));
};
template <> struct codec::UnionSpec<ConnectionLogicalChannelOperationAdmissionState> {
    static constexpr std::string_view type_name = "ConnectionLogicalChannelOperationAdmissionState";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("available", "Available"),
        codec::bare("saturated", "Saturated"),
        codec::bare("unavailable", "Unavailable"));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelFlowControlProjection> {
    using T = ConnectionLogicalChannelFlowControlProjection;
    static constexpr std::string_view type_name = "ConnectionLogicalChannelFlowControlProjection";
    static constexpr auto fields = codec::fields(
        codec::required("active_operation_count", &T::active_operation_count),
        codec::required("admission", &T::admission));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannel> {
    using T = ConnectionLogicalChannel;
    static constexpr std::string_view type_name = "ConnectionLogicalChannel";
    static constexpr auto fields = codec::fields(
        codec::required("key", &T::key),
        codec::required("contender_key", &T::contender_key),
        codec::required("compatibility_basis", &T::compatibility_basis),
        codec::required("state", &T::state),
        codec::required("fence_status", &T::fence_status),
        codec::required("flow_control", &T::flow_control));
};
template <> struct codec::RecordSpec<ConnectionLogicalChannelOperation> {
    using T = ConnectionLogicalChannelOperation;
    static constexpr std::string_view type_name = "ConnectionLogicalChannelOperation";
    static constexpr auto fields = codec::fields(
        codec::required("key", &T::key),
        codec::required("state", &T::state),
        codec::required("fence_status", &T::fence_status),
        codec::required("retained_until_tick", &T::retained_until_tick));
};
template <> struct codec::RecordSpec<ConnectionSharedReadStreamKey> {
    using T = ConnectionSharedReadStreamKey;
    static constexpr std::string_view type_name = "ConnectionSharedReadStreamKey";
    static constexpr auto fields = codec::fields(
        codec::required("session_key", &T::session_key),
        codec::required("stream_incarnation", &T::stream_incarnation));
};
template <> struct codec::RecordSpec<ConnectionSharedReadStreamEffectFence> {
    using T = ConnectionSharedReadStreamEffectFence;
    static constexpr std::string_view type_name = "ConnectionSharedReadStreamEffectFence";
    static constexpr auto fields = codec::fields(
        codec::required("owner_key", &T::owner_key),
        codec::required("stream_key", &T::stream_key),
        codec::required("stream_started_ownership_revision", &T::stream_started_ownership_revision));
};
template <> struct codec::RecordSpec<ConnectionSharedRequestSchedulerKey> {
    using T = ConnectionSharedRequestSchedulerKey;
    static constexpr std::string_view type_name = "ConnectionSharedRequestSchedulerKey";
    static constexpr auto fields = codec::fields(
        codec::required("session_key", &T::session_key),
        codec::required("scheduler_incarnation", &T::scheduler_incarnation));
};
template <> struct codec::RecordSpec<ConnectionSharedRequestSchedulerEffectFence> {
    using T = ConnectionSharedRequestSchedulerEffectFence;
    static constexpr std::string_view type_name = "ConnectionSharedRequestSchedulerEffectFence";
    static constexpr auto fields = codec::fields(
        codec::required("owner_key", &T::owner_key),
        codec::required("scheduler_key", &T::scheduler_key),
        codec::required("scheduler_started_ownership_revision", &T::scheduler_started_ownership_revision));
};
template <> struct codec::RecordSpec<ConnectionSharedRequestRequesterKey> {
    using T = ConnectionSharedRequestRequesterKey;
    static constexpr std::string_view type_name = "ConnectionSharedRequestRequesterKey";
    static constexpr auto fields = codec::fields(
        codec::required("scheduler_key", &T::scheduler_key),
        codec::required("requester_incarnation", &T::requester_incarnation));
};
template <> struct codec::EnumSpec<ConnectionSharedRequestSchedulerTerminalReason> {
    static constexpr std::string_view type_name = "ConnectionSharedRequestSchedulerTerminalReason";
    static constexpr auto names = std::to_array<std::string_view>({"last_requester_release_requested", "last_requester_expired", "session_close_requested", "session_lost", "worker_loss", "owner_loss", "authority_replacement"});
};
template <> struct codec::EnumSpec<ConnectionSharedReadStreamTerminalReason> {
    static constexpr std::string_view type_name = "ConnectionSharedReadStreamTerminalReason";
    static constexpr auto names = std::to_array<std::string_view>({"last_consumer_release_requested", "last_consumer_expired", "session_close_requested", "session_lost", "worker_loss", "owner_loss", "authority_replacement"});
};
template <> struct codec::RecordSpec<ConnectionSharedRequestSchedulerStateTerminal> {
    using T = ConnectionSharedRequestSchedulerStateTerminal;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::UnionSpec<ConnectionSharedRequestSchedulerState> {
    static constexpr std::string_view type_name = "ConnectionSharedRequestSchedulerState";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::bare("active", "Active"),
        codec::bare("exhausted", "Exhausted"),
        codec::fields_variant("terminal", "Terminal"));
};
template <> struct codec::RecordSpec<ConnectionSharedReadStreamStateTerminal> {
    using T = ConnectionSharedReadStreamStateTerminal;
    static constexpr auto fields = codec::fields(
        codec::required("reason", &T::reason));
};
template <> struct codec::UnionSpec<ConnectionSharedReadStreamState> {
    static constexpr std::string_view type_name = "ConnectionSharedReadStreamState";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::bare("active", "Active"),
        codec::bare("exhausted", "Exhausted"),
        codec::fields_variant("terminal", "Terminal"));
};
template <> struct codec::RecordSpec<ConnectionSharedReadStreamFenceStatusUsable> {
    using T = ConnectionSharedReadStreamFenceStatusUsable;
    static constexpr auto fields = codec::fields(
        codec::required("stream_effect_fence", &T::stream_effect_fence));
};
template <> struct codec::UnionSpec<ConnectionSharedReadStreamFenceStatus> {
    static constexpr std::string_view type_name = "ConnectionSharedReadStreamFenceStatus";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("usable", "Usable"),
        codec::bare("unusable", "Unusable"));
};
template <> struct codec::RecordSpec<ConnectionSharedReadStreamSubscription> {
    using T = ConnectionSharedReadStreamSubscription;
    static constexpr std::string_view type_name = "ConnectionSharedReadStreamSubscription";
    static constexpr auto fields = codec::fields(
        codec::required("lease_key", &T::lease_key),
        codec::required("lease_incarnation", &T::lease_incarnation),
        codec::required("stream_key", &T::stream_key),
        codec::required("eligible_from_sequence", &T::eligible_from_sequence));
};
template <> struct codec::RecordSpec<ConnectionSharedReadStream> {
    using T = ConnectionSharedReadStream;
    static constexpr std::string_view type_name = "ConnectionSharedReadStream";
    static constexpr auto fields = codec::fields(
        codec::required("key", &T::key),
        codec::required("state", &T::state),
        codec::required("fence_status", &T::fence_status),
        codec::required("stream_revision", &T::stream_revision),
        codec::required("retained_from_sequence", &T::retained_from_sequence),
        codec::required("next_sequence", &T::next_sequence),
        codec::required("retained_observation_count", &T::retained_observation_count),
        codec::required("retained_payload_bytes", &T::retained_payload_bytes),
        codec::required("subscriptions", &T::subscriptions));
};
template <> struct codec::RecordSpec<ConnectionSharedRequestSchedulerFenceStatusUsable> {
    using T = ConnectionSharedRequestSchedulerFenceStatusUsable;
    static constexpr auto fields = codec::fields(
        codec::required("scheduler_effect_fence", &T::scheduler_effect_fence));
};
template <> struct codec::UnionSpec<ConnectionSharedRequestSchedulerFenceStatus> {
    static constexpr std::string_view type_name = "ConnectionSharedRequestSchedulerFenceStatus";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("usable", "Usable"),
        codec::bare("unusable", "Unusable"));
};
template <> struct codec::RecordSpec<ConnectionSharedRequestSubmissionAdmissionStateAvailable> {
    using T = ConnectionSharedRequestSubmissionAdmissionStateAvailable;
    static constexpr auto fields = codec::fields(
        codec::required("remaining_record_capacity", &T::remaining_record_capacity),
        codec::required("remaining_payload_byte_capacity", &T::remaining_payload_byte_capacity));
};
template <> struct codec::UnionSpec<ConnectionSharedRequestSubmissionAdmissionState> {
    static constexpr std::string_view type_name = "ConnectionSharedRequestSubmissionAdmissionState";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("available", "Available"),
        codec::bare("record_saturated", "RecordSaturated"),
        codec::bare("byte_saturated", "ByteSaturated"),
        codec::bare("sequence_exhausted", "SequenceExhausted"),
        codec::bare("unavailable", "Unavailable"));
};
template <> struct codec::RecordSpec<ConnectionSharedRequestRequester> {
    using T = ConnectionSharedRequestRequester;
    static constexpr std::string_view type_name = "ConnectionSharedRequestRequester";
    static constexpr auto fields = codec::fields(
        codec::required("key", &T::key),
        codec::required("lease_key", &T::lease_key),
        codec::required("lease_incarnation", &T::lease_incarnation),
        codec::required("next_request_sequence", &T::next_request_sequence),
        codec::required("request_retry_retention_floor_sequence", &T::request_retry_retention_floor_sequence),
        codec::required("pending_request_count", &T::pending_request_count),
        codec::required("in_flight_request_count", &T::in_flight_request_count),
        codec::required("completed_request_count", &T::completed_request_count),
        codec::required("terminal_request_count", &T::terminal_request_count),
        codec::required("retained_payload_bytes", &T::retained_payload_bytes),
        codec::required("submission_admission", &T::submission_admission));
};
template <> struct codec::RecordSpec<ConnectionSharedRequestScheduler> {
    using T = ConnectionSharedRequestScheduler;
    static constexpr std::string_view type_name = "ConnectionSharedRequestScheduler";
    static constexpr auto fields = codec::fields(
        codec::required("key", &T::key),
        codec::required("state", &T::state),
        codec::required("fence_status", &T::fence_status),
        codec::required("scheduler_data_revision", &T::scheduler_data_revision),
        codec::required("next_claim_sequence", &T::next_claim_sequence),
        codec::required("claim_retry_retention_floor_sequence", &T::claim_retry_retention_floor_sequence),
        codec::required("pending_request_count", &T::pending_request_count),
        codec::required("in_flight_request_count", &T::in_flight_request_count),
        codec::required("completed_request_count", &T::completed_request_count),
        codec::required("terminal_request_count", &T::terminal_request_count),
        codec::optional("last_served_requester", &T::last_served_requester),
        codec::required("requesters", &T::requesters));
};
template <> struct codec::EnumSpec<ConnectionSessionLeaseHealth> {
    static constexpr std::string_view type_name = "ConnectionSessionLeaseHealth";
    static constexpr auto names = std::to_array<std::string_view>({"available", "degraded", "recovering", "unavailable"});
};
template <> struct codec::EnumSpec<ConnectionSessionLeaseIssueKind> {
    static constexpr std::string_view type_name = "ConnectionSessionLeaseIssueKind";
    static constexpr auto names = std::to_array<std::string_view>({"authority_replacement_fence", "session_open_timeout", "session_idle_expiry", "session_close_timeout", "worker_loss", "owner_loss", "lease_expiry", "lease_reclaim", "capacity_truncation", "retry_truncation", "invalid_tick_input", "clock_exhaustion", "counter_exhaustion", "invariant_rejection", "admission_policy_required"});
};
template <> struct codec::RecordSpec<ConnectionSessionLeaseIssueSubjectAuthority> {
    using T = ConnectionSessionLeaseIssueSubjectAuthority;
    static constexpr auto fields = codec::fields(
        codec::required("owner_key", &T::owner_key));
};
template <> struct codec::RecordSpec<ConnectionSessionLeaseIssueSubjectSession> {
    using T = ConnectionSessionLeaseIssueSubjectSession;
    static constexpr auto fields = codec::fields(
        codec::required("session_key", &T::session_key));
};
template <> struct codec::RecordSpec<ConnectionSessionLeaseIssueSubjectLease> {
    using T = ConnectionSessionLeaseIssueSubjectLease;
    static constexpr auto fields = codec::fields(
        codec::required("lease_key", &T::lease_key),
        codec::required("lease_incarnation", &T::lease_incarnation));
};
template <> struct codec::UnionSpec<ConnectionSessionLeaseIssueSubject> {
    static constexpr std::string_view type_name = "ConnectionSessionLeaseIssueSubject";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("authority", "Authority"),
        codec::fields_variant("session", "Session"),
        codec::fields_variant("lease", "Lease"));
};
template <> struct codec::RecordSpec<ConnectionSessionLeaseIssue> {
    using T = ConnectionSessionLeaseIssue;
    static constexpr std::string_view type_name = "ConnectionSessionLeaseIssue";
    static constexpr auto fields = codec::fields(
        codec::required("kind", &T::kind),
        codec::required("subject", &T::subject),
        codec::required("presentation", &T::presentation));
};
template <> struct codec::RecordSpec<ConnectionSession> {
    using T = ConnectionSession;
    static constexpr std::string_view type_name = "ConnectionSession";
    static constexpr auto fields = codec::fields(
        codec::required("key", &T::key),
        codec::required("subject", &T::subject),
        codec::required("admission_basis", &T::admission_basis),
        codec::required("state", &T::state));
};
template <> struct codec::RecordSpec<ConnectionLease> {
    using T = ConnectionLease;
    static constexpr std::string_view type_name = "ConnectionLease";
    static constexpr auto fields = codec::fields(
        codec::required("key", &T::key),
        codec::required("lease_incarnation", &T::lease_incarnation),
        codec::required("admission_basis", &T::admission_basis),
        codec::optional("evidence_basis", &T::evidence_basis),
        codec::required("state", &T::state));
};
template <> struct codec::RecordSpec<ConnectionLeaseContender> {
    using T = ConnectionLeaseContender;
    static constexpr std::string_view type_name = "ConnectionLeaseContender";
    static constexpr auto fields = codec::fields(
        codec::required("key", &T::key),
        codec::required("admission_basis", &T::admission_basis),
        codec::required("compatibility_basis", &T::compatibility_basis),
        codec::optional("evidence_basis", &T::evidence_basis),
        codec::required("enqueue_ownership_revision", &T::enqueue_ownership_revision),
        codec::required("wait_deadline_tick", &T::wait_deadline_tick),
        codec::required("requested_wait_duration_ticks", &T::requested_wait_duration_ticks),
        codec::required("requested_lease_duration_ticks", &T::requested_lease_duration_ticks),
        codec::required("accepted_lifetime_deadline_tick", &T::accepted_lifetime_deadline_tick),
        codec::required("retained_until_tick", &T::retained_until_tick),
        codec::required("state", &T::state),
        codec::required("logical_channel_link", &T::logical_channel_link));
};
template <> struct codec::RecordSpec<ConnectionLeaseConflict> {
    using T = ConnectionLeaseConflict;
    static constexpr std::string_view type_name = "ConnectionLeaseConflict";
    static constexpr auto fields = codec::fields(
        codec::required("contender_key", &T::contender_key),
        codec::required("kind", &T::kind),
        codec::optional("blocker_contender_key", &T::blocker_contender_key),
        codec::optional("blocker_session_key", &T::blocker_session_key));
};
template <> struct codec::RecordSpec<ConnectionCloseBarrier> {
    using T = ConnectionCloseBarrier;
    static constexpr std::string_view type_name = "ConnectionCloseBarrier";
    static constexpr auto fields = codec::fields(
        codec::required("resource_key", &T::resource_key),
        codec::required("predecessor_session_key", &T::predecessor_session_key));
};
template <> struct codec::RecordSpec<ConnectionSessionLeaseSnapshot> {
    using T = ConnectionSessionLeaseSnapshot;
    static constexpr std::string_view type_name = "ConnectionSessionLeaseSnapshot";
    static constexpr auto fields = codec::fields(
        codec::optional("owner_key", &T::owner_key),
        codec::required("ownership_revision", &T::ownership_revision),
        codec::required("accepted_authority_tick", &T::accepted_authority_tick),
        codec::optional("owner_mode", &T::owner_mode),
        codec::required("health", &T::health),
        codec::optional("health_presentation", &T::health_presentation),
        codec::required("sessions", &T::sessions),
        codec::required("leases", &T::leases),
        codec::required("contenders", &T::contenders),
        codec::required("logical_channels", &T::logical_channels),
        codec::required("logical_channel_operations", &T::logical_channel_operations),
        codec::required("shared_read_streams", &T::shared_read_streams),
        codec::required("shared_request_schedulers", &T::shared_request_schedulers),
        codec::required("maximum_active_multiplexed_channels_per_carrier_cohort", &T::maximum_active_multiplexed_channels_per_carrier_cohort),
        codec::required("maximum_active_operations_per_logical_channel", &T::maximum_active_operations_per_logical_channel),
        codec::required("maximum_retained_shared_read_observations_per_stream", &T::maximum_retained_shared_read_observations_per_stream),
        codec::required("maximum_shared_read_payload_bytes_per_observation", &T::maximum_shared_read_payload_bytes_per_observation),
        codec::required("maximum_retained_shared_read_payload_bytes_per_stream", &T::maximum_retained_shared_read_payload_bytes_per_stream),
        codec::required("maximum_shared_read_batch_observations", &T::maximum_shared_read_batch_observations),
        codec::required("maximum_shared_request_records_per_requester", &T::maximum_shared_request_records_per_requester),
        codec::required("maximum_in_flight_shared_requests_per_scheduler", &T::maximum_in_flight_shared_requests_per_scheduler),
        codec::required("maximum_shared_request_payload_bytes_per_message", &T::maximum_shared_request_payload_bytes_per_message),
        codec::required("maximum_retained_shared_request_payload_bytes_per_requester", &T::maximum_retained_shared_request_payload_bytes_per_requester),
        codec::required("conflicts", &T::conflicts),
        codec::required("close_barriers", &T::close_barriers),
        codec::required("retention_floor_ownership_revision", &T::retention_floor_ownership_revision),
        codec::required("retry_retention_floor_revision", &T::retry_retention_floor_revision),
        codec::required("contender_retention_floor_revision", &T::contender_retention_floor_revision),
        codec::required("issues", &T::issues),
        codec::required("queue_truncated", &T::queue_truncated),
        codec::required("retention_truncated", &T::retention_truncated),
        codec::required("retry_truncated", &T::retry_truncated),
        codec::required("contender_retention_truncated", &T::contender_retention_truncated));
};

template struct codec::Codec<ConnectionAuthorityOwnerKey>;
template struct codec::Codec<ConnectionAuthorityOwnerMode>;
template struct codec::Codec<ConnectionAssignmentAnchor>;
template struct codec::Codec<ConnectionSessionSubject>;
template struct codec::Codec<ConnectionTrustSourceRevision>;
template struct codec::Codec<ConnectionSessionAdmissionBasis>;
template struct codec::Codec<ConnectionLeaseEvidenceBasis>;
template struct codec::Codec<ConnectionSessionKey>;
template struct codec::Codec<ConnectionLeaseKey>;
template struct codec::Codec<ConnectionLeaseArbitrationResourceKey>;
template struct codec::Codec<ConnectionLeaseCompatibilityBasis>;
template struct codec::Codec<ConnectionLeaseContenderKey>;
template struct codec::Codec<ConnectionLeaseEffectFence>;
template struct codec::Codec<ConnectionLeaseTransitionFence>;
template struct codec::Codec<ConnectionSessionTerminalReason>;
template struct codec::Codec<ConnectionLeaseTerminalReason>;
template struct codec::Codec<ConnectionLeaseContenderTerminalReason>;
template struct codec::Codec<ConnectionLeaseConflictKind>;
template struct codec::Codec<ConnectionSessionState>;
template struct codec::Codec<ConnectionLeaseState>;
template struct codec::Codec<ConnectionLeaseContenderState>;
template struct codec::Codec<ConnectionLogicalChannelKey>;
template struct codec::Codec<ConnectionLogicalChannelEffectFence>;
template struct codec::Codec<ConnectionLogicalChannelOperationKey>;
template struct codec::Codec<ConnectionLogicalChannelOperationEffectFence>;
template struct codec::Codec<ConnectionLogicalChannelTerminalReason>;
template struct codec::Codec<ConnectionLogicalChannelState>;
template struct codec::Codec<ConnectionLogicalChannelFenceStatus>;
template struct codec::Codec<ConnectionLogicalChannelOperationTerminalReason>;
template struct codec::Codec<ConnectionLogicalChannelOperationState>;
template struct codec::Codec<ConnectionLogicalChannelLink>;
template struct codec::Codec<ConnectionLogicalChannelOperationFenceStatus>;
template struct codec::Codec<ConnectionLogicalChannelOperationAdmissionState>;
template struct codec::Codec<ConnectionLogicalChannelFlowControlProjection>;
template struct codec::Codec<ConnectionLogicalChannel>;
template struct codec::Codec<ConnectionLogicalChannelOperation>;
template struct codec::Codec<ConnectionSharedReadStreamKey>;
template struct codec::Codec<ConnectionSharedReadStreamEffectFence>;
template struct codec::Codec<ConnectionSharedRequestSchedulerKey>;
template struct codec::Codec<ConnectionSharedRequestSchedulerEffectFence>;
template struct codec::Codec<ConnectionSharedRequestRequesterKey>;
template struct codec::Codec<ConnectionSharedRequestSchedulerTerminalReason>;
template struct codec::Codec<ConnectionSharedReadStreamTerminalReason>;
template struct codec::Codec<ConnectionSharedRequestSchedulerState>;
template struct codec::Codec<ConnectionSharedReadStreamState>;
template struct codec::Codec<ConnectionSharedReadStreamFenceStatus>;
template struct codec::Codec<ConnectionSharedReadStreamSubscription>;
template struct codec::Codec<ConnectionSharedReadStream>;
template struct codec::Codec<ConnectionSharedRequestSchedulerFenceStatus>;
template struct codec::Codec<ConnectionSharedRequestSubmissionAdmissionState>;
template struct codec::Codec<ConnectionSharedRequestRequester>;
template struct codec::Codec<ConnectionSharedRequestScheduler>;
template struct codec::Codec<ConnectionSessionLeaseHealth>;
template struct codec::Codec<ConnectionSessionLeaseIssueKind>;
template struct codec::Codec<ConnectionSessionLeaseIssueSubject>;
template struct codec::Codec<ConnectionSessionLeaseIssue>;
template struct codec::Codec<ConnectionSession>;
template struct codec::Codec<ConnectionLease>;
template struct codec::Codec<ConnectionLeaseContender>;
template struct codec::Codec<ConnectionLeaseConflict>;
template struct codec::Codec<ConnectionCloseBarrier>;
template struct codec::Codec<ConnectionSessionLeaseSnapshot>;
