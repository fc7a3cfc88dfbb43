#pragma once
// The discovery refresh permission and the two connection overviews of a
// full snapshot, with the registry copy they read.

#include <optional>

#include "runtime/connection_authority_derivation/runtime_state.h"

// Copies both registry maps under the registry lock, then drops activities
// whose lease fence has gone stale.  The caller holds the state lock.
ConnectionConsumerActivityMaps copy_consumer_activity_registry(const ConnectionAuthorityRuntime& runtime);

bool discovery_refresh_allowed(const ConnectionAuthorityRuntime& runtime, const ConnectionAuthoritySnapshot& snapshot);

bool connection_requirement_at_rest(const ConnectionRequirementProjection& requirement,
                                    const ConnectionRoleProjection& role,
                                    const ConnectionConsumerActivityMaps& registry);

bool consumer_activity_matches(const ConnectionConsumerActivityRecord& activity,
                               const ConnectionRequirementProjection& requirement,
                               const ConnectionRoleProjection& role);

std::optional<ConnectionUnassignedConnections> derive_unassigned_connections(
    const ConnectionAuthorityRuntime& runtime, const ConnectionAuthoritySnapshot& snapshot);

std::optional<ConnectionOtherConfiguredConnections> derive_other_configured_connections(
    const ConnectionAuthoritySnapshot& snapshot, const ConnectionAuthorityRuntime& runtime,
    const ConnectionConsumerActivityMaps& registry);
