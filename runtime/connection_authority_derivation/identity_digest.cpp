#include "runtime/connection_authority_derivation/identity_digest.h"

#include <map>
#include <openssl/sha.h>

namespace {

constexpr std::string_view kDomainLabel = "vostrelan/connection-identity";
constexpr std::string_view kLocatorPurpose = "connection-relationship-locator";

void append_u32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void append_u64(std::string& out, std::uint64_t value) {
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void append_sized(std::string& out, std::string_view bytes) {
    append_u64(out, bytes.size());
    out.append(bytes);
}

std::string locator_payload(const ConnectionPresentationReference& presentation) {
    std::string payload;
    append_sized(payload, presentation.presentation_id);
    append_u64(payload, presentation.substitutions.size());
    for (const auto& substitution : presentation.substitutions) {
        append_sized(payload, substitution.key);
        payload.push_back(static_cast<char>(static_cast<std::uint8_t>(substitution.kind) + 1));
        append_sized(payload, substitution.value);
    }
    return payload;
}

}  // namespace

std::array<std::uint8_t, 32> sha256_digest(std::string_view bytes) {
    std::array<std::uint8_t, 32> digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return digest;
}

std::array<std::uint8_t, 32> connection_identity_digest(std::string_view purpose, std::string_view payload) {
    std::string input;
    input.reserve(kDomainLabel.size() + 2 + 4 + purpose.size() + 8 + payload.size());
    input.append(kDomainLabel);
    input.push_back('\x00');
    input.push_back('\x01');
    append_u32(input, static_cast<std::uint32_t>(purpose.size()));
    input.append(purpose);
    append_sized(input, payload);
    return sha256_digest(input);
}

std::string connection_digest_text(const std::array<std::uint8_t, 32>& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(64);
    for (std::uint8_t byte : digest) {
        text.push_back(kHex[byte >> 4]);
        text.push_back(kHex[byte & 0x0F]);
    }
    return text;
}

std::string connection_locator_id(const ConnectionPresentationReference& presentation) {
    return "connection-locator-" +
           connection_digest_text(connection_identity_digest(kLocatorPurpose, locator_payload(presentation)));
}

std::vector<ConnectionEndpointLocator> connection_endpoint_locators(const ConnectionEndpoint& saved,
                                                                    const ConnectionEndpoint* current,
                                                                    ConnectionEndpointLocatorState mode) {
    const bool last_known = mode == ConnectionEndpointLocatorState::last_known;
    const ConnectionEndpoint& source = (!last_known && current != nullptr) ? *current : saved;
    std::map<std::string, ConnectionEndpointLocator> by_id;
    for (const auto& profile : source.access_profiles) {
        if (!profile.presentation) continue;
        if (last_known && !profile.last_known_presentation) continue;
        std::string id = connection_locator_id(*profile.presentation);
        // try_emplace keeps the first profile that named this identifier.
        by_id.try_emplace(id, ConnectionEndpointLocator{
                                  id, mode, last_known ? *profile.last_known_presentation : *profile.presentation});
    }
    std::vector<ConnectionEndpointLocator> locators;
    locators.reserve(by_id.size());
    for (auto& [id, locator] : by_id) locators.push_back(std::move(locator));
    return locators;
}
