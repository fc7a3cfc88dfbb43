#pragma once
// The readiness summary of a full snapshot: counts of configured and
// demanded requirements, the one presentation that sums the authority up,
// and guidance for choosing another board when a saved one is not detected.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/connection_authority_derivation/runtime_state.h"

std::optional<ConnectionAuthorityReadiness> derive_connection_readiness(
    const ConnectionAuthoritySnapshot& snapshot, const std::optional<ConnectionReadinessPresentationIds>& ids,
    const std::optional<std::map<std::string, BindingResolution>>& resolutions,
    const ConnectionConsumerActivityMaps& registry);

std::vector<ConnectionEndpointCandidate> connection_requirement_candidates(
    const std::vector<ConnectionEndpointChoice>& choices, const ConnectionRequirementProjection& requirement,
    const ConnectionReadinessPresentationIds& ids);
