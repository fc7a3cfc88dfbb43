#pragma once
// Domain-separated SHA-256 digests that name connection objects stably
// across reads, and the locator lists built from them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/connection_authority/discovery_trust.h"
#include "protocol/connection_authority/roles.h"

// SHA-256 of `bytes`.
std::array<std::uint8_t, 32> sha256_digest(std::string_view bytes);

// The connection identity digest of `payload` under `purpose` (shorter than
// 2^32 bytes, so that its length fits the 32-bit prefix).
std::array<std::uint8_t, 32> connection_identity_digest(std::string_view purpose, std::string_view payload);

// 64 lower-case hexadecimal digits.
std::string connection_digest_text(const std::array<std::uint8_t, 32>& digest);

// The stable identifier of the locator for an access profile's presentation.
std::string connection_locator_id(const ConnectionPresentationReference& presentation);

// One locator per access profile with a presentation, in ascending byte
// order of `locator_id`; of two profiles with one identifier, the earlier
// wins.
std::vector<ConnectionEndpointLocator> connection_endpoint_locators(const ConnectionEndpoint& saved,
                                                                    const ConnectionEndpoint* current,
                                                                    ConnectionEndpointLocatorState mode);
