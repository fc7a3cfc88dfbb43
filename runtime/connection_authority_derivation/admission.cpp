/*
 * Decides whether a discovery source may introduce a peer together with one of its endpoints. The
 * peer is checked first and then the endpoint, each for its identity and for the text reference
 * that presents it; the first failed check rejects the pair. The source supplies the limits:
 * highest assurance, allowed assertion sources, expected presentation ids and permitted
 * substitution keys. Identifiers shown in a presentation must come from the object being
 * presented.
 */
#include "runtime/connection_authority_derivation/admission.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::size_t kMaximumIdBytes = 128;
constexpr std::size_t kMaximumSubstitutions = 8;
constexpr std::size_t kMaximumValueBytes = 256;
constexpr std::size_t kMaximumValueBytesInAll = 1024;

void add_identity(std::set<std::string>& ids, const ConnectionStableIdentity& identity) {
    ids.insert(identity.identity_domain_id);
    ids.insert(identity.subject_id);
    ids.insert(identity.generation_id);
    ids.insert(identity.assertion_source_id);
}

}  // namespace

// The claimed assurance may not exceed the source's maximum: a source limited to self_asserted
// cannot pass an integration_asserted identity. An authority_verified identity is refused whatever
// the maximum. An empty list of allowed assertion sources refuses everything.
bool check_discovery_identity(const ConnectionDiscoverySource& source, const ConnectionStableIdentity& identity) {
    using A = ConnectionIdentityAssurance;
    const A maximum = source.maximum_identity_assurance;
    bool fits = false;
    switch (identity.assurance) {
        case A::self_asserted: fits = maximum == A::self_asserted || maximum == A::integration_asserted; break;
        case A::integration_asserted: fits = maximum == A::integration_asserted; break;
        case A::authority_verified: fits = false; break;
    }
    if (!fits) return false;
    const auto& allowed = source.allowed_assertion_source_ids;
    return std::any_of(allowed.begin(), allowed.end(), [&](const auto& id) {
        return std::string_view(id) == std::string_view(identity.assertion_source_id);
    });
}

bool check_presentation_reference(const ConnectionPresentationReference& reference,
                                  const std::string& expected_presentation_id,
                                  const std::map<std::string, ConnectionPresentationSubstitutionKind>& allowed,
                                  const std::set<std::string>& identifiers) {
    if (reference.presentation_id != expected_presentation_id) return false;
    if (reference.substitutions.size() > kMaximumSubstitutions) return false;
    std::size_t total = 0;
    const std::string* previous = nullptr;
    for (const auto& substitution : reference.substitutions) {
        auto kind = allowed.find(substitution.key);
        if (kind == allowed.end() || kind->second != substitution.kind) return false;
        // Keys must be strictly ascending, which also rules out duplicates: "a", "b" passes, while
        // "b", "a" and "a", "a" fail.
        if (previous != nullptr && !(*previous < substitution.key)) return false;
        previous = &substitution.key;
        if (substitution.value.size() > kMaximumValueBytes) return false;
        // A value of identifier kind has to equal one of the ids collected by the caller, so a
        // presentation cannot display an id that belongs to something else.
        if (substitution.kind == ConnectionPresentationSubstitutionKind::identifier &&
            !identifiers.contains(substitution.value))
            return false;
        total += substitution.value.size();
    }
    // Four values of 256 bytes reach exactly 1024 and pass; one more byte in a fifth value fails.
    // With at most 8 values the sum cannot exceed 2048, so it cannot overflow.
    return total <= kMaximumValueBytesInAll;
}

ConnectionDiscoveryAdmission check_discovery_admission(const ConnectionDiscoverySource& source,
                                                       const ConnectionPeer& peer, const ConnectionEndpoint& endpoint) {
    constexpr auto rejected = ConnectionDiscoveryAdmission::rejected;
    std::map<std::string, ConnectionPresentationSubstitutionKind> allowed;
    // If a source lists a key twice, emplace keeps the kind of the first entry.
    for (const auto& substitution : source.allowed_substitutions) allowed.emplace(substitution.key, substitution.kind);

    if (endpoint.peer_id != peer.peer_id) return rejected;
    if (peer.peer_id.size() > kMaximumIdBytes) return rejected;
    if (!check_discovery_identity(source, peer.identity)) return rejected;
    std::set<std::string> peer_ids{peer.peer_id};
    add_identity(peer_ids, peer.identity);
    if (!check_presentation_reference(peer.presentation, source.peer_presentation_id, allowed, peer_ids))
        return rejected;
    if (endpoint.endpoint_id.size() > kMaximumIdBytes) return rejected;
    if (!check_discovery_identity(source, endpoint.identity)) return rejected;
    // The endpoint may name its peer's id, but the ids inside the peer's identity are not added to
    // this set.
    std::set<std::string> endpoint_ids{endpoint.endpoint_id, endpoint.peer_id};
    add_identity(endpoint_ids, endpoint.identity);
    endpoint_ids.insert(endpoint.capability_ids.begin(), endpoint.capability_ids.end());
    for (const auto& profile : endpoint.access_profiles) {
        endpoint_ids.insert(profile.access_id);
        endpoint_ids.insert(profile.protocol_id);
        endpoint_ids.insert(profile.medium_id);
    }
    if (!check_presentation_reference(endpoint.presentation, source.endpoint_presentation_id, allowed, endpoint_ids))
        return rejected;
    return ConnectionDiscoveryAdmission::admitted;
}
