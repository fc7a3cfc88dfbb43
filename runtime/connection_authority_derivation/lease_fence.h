#pragma once
// Whether a lease effect fence still names a live lease of the current owner.

#include "runtime/connection_authority_derivation/runtime_state.h"

enum class ConnectionLeaseFenceValidity : std::uint8_t { valid, stale };

// Reads the caller's view of the session-lease state; takes no lock.
ConnectionLeaseFenceValidity check_lease_effect_fence(const ConnectionSessionLeaseState& state,
                                                      const ConnectionLeaseEffectFence& fence);

// Drops every activity whose fence is stale; those without a fence stay.
void prune_stale_consumer_activities(const ConnectionSessionLeaseState& state, ConnectionConsumerActivityMaps& copy);
