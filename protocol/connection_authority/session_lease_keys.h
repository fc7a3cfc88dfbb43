/*
 * Builds identity from nested value types: an owner key sits inside a session key, which sits
 * inside a lease key, so a change at an outer level makes the keys built on it unequal too. Keys
 * say which thing is meant, while fences add the incarnation, revision and ticks that tie an
 * effect to one grant. The basis structs record the ids and revisions behind an admission,
 * evidence or compatibility decision. Comparison is plain member equality, with no ordering or
 * hash defined alongside it.
 */
#pragma once
// The keys and effect fences of the connection authority's owner, sessions,
// leases and lease contenders: what the states of sessions and leases
// (session_lease.h), logical channels (logical_channel.h) and shared read
// streams and request schedulers (shared_streams.h) are keyed and fenced by.
// Every member is written; an absent optional one as null.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/connection_authority/presentation.h"
#include "protocol/connection_authority/discovery_trust.h"

struct ConnectionAuthorityOwnerKey {
    ConnectionAuthorityScope scope;
    std::string authority_id;
    // Being part of the key, a new incarnation under the same scope and authority id yields a
    // different owner, and session keys that embed the old owner no longer match.
    std::string authority_incarnation_id;
    friend bool operator==(const ConnectionAuthorityOwnerKey&, const ConnectionAuthorityOwnerKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityOwnerKey);
};

struct ConnectionAuthorityOwnerModeColdStart {
    friend bool operator==(const ConnectionAuthorityOwnerModeColdStart&,
                           const ConnectionAuthorityOwnerModeColdStart&) = default;
};
struct ConnectionAuthorityOwnerModeReplacement {
    // Holds the incarnation id alone, not a full owner key, so compare it with
    // authority_incarnation_id.
    std::string predecessor_authority_incarnation_id;
    std::uint64_t replacement_fence_until_tick = 0;
    friend bool operator==(const ConnectionAuthorityOwnerModeReplacement&,
                           const ConnectionAuthorityOwnerModeReplacement&) = default;
};
struct ConnectionAuthorityOwnerMode {
    using ColdStart = ConnectionAuthorityOwnerModeColdStart;
    using Replacement = ConnectionAuthorityOwnerModeReplacement;
    // ColdStart is the default. The predecessor and fence tick exist only while Replacement is
    // active, so check the alternative before reading them.
    std::variant<ColdStart, Replacement> value;
    friend bool operator==(const ConnectionAuthorityOwnerMode&, const ConnectionAuthorityOwnerMode&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAuthorityOwnerMode);
};

struct ConnectionAssignmentAnchor {
    std::string assignment_id;
    std::uint64_t assignment_revision = 0;
    friend bool operator==(const ConnectionAssignmentAnchor&, const ConnectionAssignmentAnchor&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionAssignmentAnchor);
};

// `access_id` stands third here but after `path_id` in the admission basis.
struct ConnectionSessionSubject {
    // The six ids share the type std::string, so the compiler cannot notice two of them being
    // swapped; assign them by name.
    std::string endpoint_id;
    std::string endpoint_identity_generation_id;
    std::string access_id;
    std::string discovery_source_id;
    std::string discovery_generation_id;
    std::string path_id;
    // Null and a present anchor with an empty id and revision 0 are different values and compare
    // unequal.
    std::optional<ConnectionAssignmentAnchor> assignment_anchor;
    friend bool operator==(const ConnectionSessionSubject&, const ConnectionSessionSubject&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionSubject);
};

struct ConnectionTrustSourceRevision {
    std::string source_id;
    std::uint64_t source_revision = 0;
    friend bool operator==(const ConnectionTrustSourceRevision&, const ConnectionTrustSourceRevision&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionTrustSourceRevision);
};

struct ConnectionSessionAdmissionBasis {
    std::uint64_t authority_revision = 0;
    std::string catalog_revision_id;
    std::string endpoint_id;
    std::string endpoint_identity_generation_id;
    std::string discovery_source_id;
    std::string discovery_generation_id;
    std::string path_id;
    std::string access_id;
    std::optional<ConnectionAssignmentAnchor> assignment_anchor;
    // Compared in order, so the same sources listed in another sequence make two bases unequal.
    std::vector<ConnectionTrustSourceRevision> trust_source_revisions;
    friend bool operator==(const ConnectionSessionAdmissionBasis&, const ConnectionSessionAdmissionBasis&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionAdmissionBasis);
};

struct ConnectionLeaseEvidenceBasis {
    // Carries the same pair as ConnectionAssignmentAnchor but as direct members, so checking one
    // against the other takes a comparison of both id and revision.
    std::string assignment_id;
    std::uint64_t assignment_revision = 0;
    std::string role_id;
    std::vector<std::string> eligible_requirement_ids;
    std::string endpoint_id;
    std::string endpoint_identity_generation_id;
    std::string catalog_revision_id;
    friend bool operator==(const ConnectionLeaseEvidenceBasis&, const ConnectionLeaseEvidenceBasis&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseEvidenceBasis);
};

struct ConnectionSessionKey {
    ConnectionAuthorityOwnerKey owner_key;
    std::string session_id;
    // Separates successive uses of one session id: the same owner and id with incarnations 1 and 2
    // are two different sessions.
    std::uint64_t session_incarnation = 0;
    friend bool operator==(const ConnectionSessionKey&, const ConnectionSessionKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionSessionKey);
};

struct ConnectionLeaseKey {
    std::string consumer_id;
    ConnectionSessionKey session_key;
    std::string operation_id;
    friend bool operator==(const ConnectionLeaseKey&, const ConnectionLeaseKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseKey);
};

struct ConnectionLeaseArbitrationResourceKey {
    // Uses the scope instead of the owner key and omits the endpoint identity generation. The key
    // therefore stays equal across authority incarnations and identity generations, unlike a
    // session key.
    ConnectionAuthorityScope scope;
    std::string endpoint_id;
    std::string access_id;
    std::string path_id;
    friend bool operator==(const ConnectionLeaseArbitrationResourceKey&,
                           const ConnectionLeaseArbitrationResourceKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseArbitrationResourceKey);
};

struct ConnectionLeaseCompatibilityBasis {
    std::string requirement_id;
    std::string catalog_revision_id;
    std::string endpoint_identity_generation_id;
    ConnectionSessionSemantics session_semantics{};
    ConnectionSharingPolicy sharing_policy{};
    friend bool operator==(const ConnectionLeaseCompatibilityBasis&,
                           const ConnectionLeaseCompatibilityBasis&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseCompatibilityBasis);
};

struct ConnectionLeaseContenderKey {
    ConnectionLeaseArbitrationResourceKey resource_key;
    // Its owner key contains a scope, as does the resource key. Both copies count in equality, so
    // the producer must fill them consistently.
    ConnectionSessionKey session_key;
    std::string consumer_id;
    std::string requirement_id;
    std::string operation_id;
    friend bool operator==(const ConnectionLeaseContenderKey&, const ConnectionLeaseContenderKey&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseContenderKey);
};

// Repeats the lease holder member by member instead of embedding a lease key.
struct ConnectionLeaseEffectFence {
    // The owner also appears inside session_key. Fences that differ in either copy are unequal, so
    // set both from the same source.
    ConnectionAuthorityOwnerKey owner_key;
    std::uint64_t ownership_revision_at_grant = 0;
    ConnectionSessionKey session_key;
    std::string consumer_id;
    std::string operation_id;
    std::uint64_t lease_incarnation = 0;
    std::uint64_t expires_at_tick = 0;
    friend bool operator==(const ConnectionLeaseEffectFence&, const ConnectionLeaseEffectFence&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseEffectFence);
};

struct ConnectionLeaseTransitionFence {
    ConnectionLeaseEffectFence lease_fence;
    // Recorded for the transition, and distinct from ownership_revision_at_grant inside the lease
    // fence: a grant at 7 and a release at 9 keep both numbers.
    std::uint64_t ownership_revision = 0;
    std::uint64_t transition_deadline_tick = 0;
    friend bool operator==(const ConnectionLeaseTransitionFence&, const ConnectionLeaseTransitionFence&) = default;
    PLORIMETH_CODEC_TYPE(ConnectionLeaseTransitionFence);
};
