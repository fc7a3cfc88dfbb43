#pragma once
// Resolves every saved role against what discovery currently sees.

#include <map>
#include <string>

#include "runtime/connection_authority_derivation/runtime_state.h"

// Same domain, subject, assertion source and assurance; a new generation of
// the same device is still the same identity.
bool same_connection_identity(const ConnectionStableIdentity& a, const ConnectionStableIdentity& b);

// Whether endpoint `e` can serve `q`: capabilities, and protocol and medium
// of one access profile when the requirement names them.
bool connection_endpoint_serves(const ConnectionEndpoint& e, const ConnectionRequirement& q);

// The caller holds the state lock shared; needs `connection_configuration`.
std::map<std::string, BindingResolution> resolve_saved_roles(const ConnectionAuthorityRuntime& runtime);

// Rewrites the contexts, presence, emphasis and, where the rules say so, the
// state and status of every role that has a presentation set and a user
// presentation.
void update_role_user_presentations(std::vector<ConnectionRoleProjection>& roles,
                                    const std::map<std::string, ConnectionRolePresentationSet>& sets,
                                    const std::map<std::string, BindingResolution>& resolutions,
                                    const ConnectionConsumerActivityMaps& registry);
