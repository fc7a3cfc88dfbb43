#pragma once
// Whether a configured discovery source may vouch for an observed peer and
// endpoint.  A rejection carries no cause: nobody is shown one.

#include <map>
#include <set>
#include <string>

#include "protocol/connection_authority/discovery_trust.h"

enum class ConnectionDiscoveryAdmission : std::uint8_t { admitted, rejected };

ConnectionDiscoveryAdmission check_discovery_admission(const ConnectionDiscoverySource& source,
                                                       const ConnectionPeer& peer, const ConnectionEndpoint& endpoint);

bool check_discovery_identity(const ConnectionDiscoverySource& source, const ConnectionStableIdentity& identity);

bool check_presentation_reference(const ConnectionPresentationReference& reference,
                                  const std::string& expected_presentation_id,
                                  const std::map<std::string, ConnectionPresentationSubstitutionKind>& allowed,
                                  const std::set<std::string>& identifiers);
