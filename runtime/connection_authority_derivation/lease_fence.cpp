#include "runtime/connection_authority_derivation/lease_fence.h"

#include <iterator>
#include <variant>

namespace {

bool same_owner(const ConnectionAuthorityOwnerKey& a, const ConnectionAuthorityOwnerKey& b) {
    return a.scope.project_id == b.scope.project_id && a.scope.selector == b.scope.selector &&
           a.authority_id == b.authority_id && a.authority_incarnation_id == b.authority_incarnation_id;
}

}  // namespace

ConnectionLeaseFenceValidity check_lease_effect_fence(const ConnectionSessionLeaseState& state,
                                                      const ConnectionLeaseEffectFence& fence) {
    constexpr auto stale = ConnectionLeaseFenceValidity::stale;
    if (!state.authority_owner_present || !state.owner_key) return stale;
    if (!same_owner(fence.owner_key, *state.owner_key)) return stale;
    if (!same_owner(fence.session_key.owner_key, *state.owner_key)) return stale;
    const ConnectionLeaseTableEntry* entry = nullptr;
    for (const auto& candidate : state.leases) {
        if (candidate.key.consumer_id == fence.consumer_id && candidate.key.session_key == fence.session_key &&
            candidate.key.operation_id == fence.operation_id) {
            entry = &candidate;
            break;
        }
    }
    if (entry == nullptr) return stale;
    if (entry->ownership_revision_at_grant != fence.ownership_revision_at_grant) return stale;
    if (entry->expires_at_tick != fence.expires_at_tick) return stale;
    if (entry->lease.lease_incarnation != fence.lease_incarnation) return stale;
    if (!std::holds_alternative<ConnectionLeaseState::Active>(entry->lease.state.value)) return stale;
    if (state.current_authority_tick >= entry->expires_at_tick) return stale;
    const ConnectionSessionTableEntry* session = nullptr;
    for (const auto& candidate : state.sessions) {
        if (candidate.key == fence.session_key) {
            session = &candidate;
            break;
        }
    }
    if (session == nullptr) return stale;
    const auto& value = session->state.value;
    if (!std::holds_alternative<ConnectionSessionState::Opening>(value) &&
        !std::holds_alternative<ConnectionSessionState::Open>(value))
        return stale;
    return ConnectionLeaseFenceValidity::valid;
}

void prune_stale_consumer_activities(const ConnectionSessionLeaseState& state, ConnectionConsumerActivityMaps& copy) {
    std::erase_if(copy.consumer_activities, [&](const auto& item) {
        const auto& fence = item.second.lease_fence;
        return fence && check_lease_effect_fence(state, *fence) == ConnectionLeaseFenceValidity::stale;
    });
}
