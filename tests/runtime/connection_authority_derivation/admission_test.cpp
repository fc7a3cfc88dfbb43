/*
 * Checks whether a discovered peer and endpoint are admitted under the rules of their discovery
 * source. The base fixture passes, and each table row changes it in one respect, so a rejection
 * can be traced to that change. The rules cover the link from endpoint to peer, id lengths,
 * identity assurance, the asserter, and the presentations with their substitutions.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/connection_authority_derivation/admission.h"

namespace {

using A = ConnectionIdentityAssurance;
using Kind = ConnectionPresentationSubstitutionKind;

struct Fixture {
    ConnectionDiscoverySource source;
    ConnectionPeer peer;
    ConnectionEndpoint endpoint;
};

ConnectionStableIdentity identity(A assurance) {
    return {Identifier("domain"), Identifier("subject"), Identifier("generation"), assurance, Identifier("asserter")};
}

Fixture admitted() {
    Fixture f;
    f.source.peer_presentation_id = "peer-p";
    f.source.endpoint_presentation_id = "endpoint-p";
    f.source.allowed_assertion_source_ids = {"asserter"};
    // The endpoint's identity sits exactly at this maximum and the peer's below it, so lowering it
    // to self_asserted makes the endpoint the one that fails.
    f.source.maximum_identity_assurance = A::integration_asserted;
    // Nine text keys are allowed, one more than a presentation may use, so the row with 9
    // substitutions fails on the count and not on an unknown key.
    f.source.allowed_substitutions = {
        {"a", Kind::text}, {"b", Kind::text}, {"c", Kind::text}, {"d", Kind::text}, {"e", Kind::text},
        {"f", Kind::text}, {"g", Kind::text}, {"h", Kind::text}, {"i", Kind::text}, {"medium", Kind::identifier}};
    f.peer = {"peer-1", identity(A::self_asserted), {"peer-p", {}}};
    f.endpoint.endpoint_id = "endpoint-1";
    f.endpoint.peer_id = "peer-1";
    f.endpoint.identity = identity(A::integration_asserted);
    f.endpoint.access_profiles = {{"access-1", "protocol-1", "usb", std::nullopt, std::nullopt}};
    f.endpoint.presentation = {"endpoint-p", {}};
    return f;
}

// Keys rise from "a", as admission requires, and count must stay at 9 or below to remain within
// the allowed keys. For example, texts(4, 256) gives "a" to "d" with 1024 value bytes in all.
std::vector<ConnectionPresentationSubstitution> texts(std::size_t count, std::size_t bytes) {
    std::vector<ConnectionPresentationSubstitution> out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back({std::string(1, char('a' + i)), Kind::text, std::string(bytes, 'x')});
    return out;
}

TEST(DiscoveryAdmission, Cases) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
        ConnectionDiscoveryAdmission expected;
    };
    constexpr auto yes = ConnectionDiscoveryAdmission::admitted;
    constexpr auto no = ConnectionDiscoveryAdmission::rejected;
    // The peer id rows set the id on the endpoint too, since a broken link would be rejected
    // whatever the length. In the 1600-byte row, 8 values of 200 bytes respect the limits on count
    // and single value, so only the total can fail.
    const Case cases[] = {
        {"baseline", [](Fixture&) {}, yes},
        {"endpoint of another peer", [](Fixture& f) { f.endpoint.peer_id = "peer-2"; }, no},
        {"peer id of 128 bytes", [](Fixture& f) { f.peer.peer_id = f.endpoint.peer_id = std::string(128, 'p'); }, yes},
        {"peer id of 129 bytes", [](Fixture& f) { f.peer.peer_id = f.endpoint.peer_id = std::string(129, 'p'); }, no},
        {"endpoint id of 129 bytes", [](Fixture& f) { f.endpoint.endpoint_id = std::string(129, 'e'); }, no},
        {"maximum authority_verified admits nothing",
         [](Fixture& f) { f.source.maximum_identity_assurance = A::authority_verified; }, no},
        {"self_asserted source refuses integration_asserted endpoint",
         [](Fixture& f) { f.source.maximum_identity_assurance = A::self_asserted; }, no},
        {"authority_verified identity is never vouched for",
         [](Fixture& f) { f.peer.identity.assurance = A::authority_verified; }, no},
        {"assertion source not allowed", [](Fixture& f) { f.source.allowed_assertion_source_ids = {"other"}; }, no},
        {"wrong presentation id", [](Fixture& f) { f.peer.presentation.presentation_id = "endpoint-p"; }, no},
        {"8 substitutions", [](Fixture& f) { f.peer.presentation.substitutions = texts(8, 1); }, yes},
        {"9 substitutions", [](Fixture& f) { f.peer.presentation.substitutions = texts(9, 1); }, no},
        {"descending keys",
         [](Fixture& f) {
             // Both keys and kinds are allowed, so the order is all that is wrong.
             f.peer.presentation.substitutions = {{"b", Kind::text, "1"}, {"a", Kind::text, "2"}};
         },
         no},
        {"repeated key",
         [](Fixture& f) {
             f.peer.presentation.substitutions = {{"a", Kind::text, "1"}, {"a", Kind::text, "2"}};
         },
         no},
        {"key not allowed",
         [](Fixture& f) {
             f.peer.presentation.substitutions = {{"z", Kind::text, "1"}};
         },
         no},
        {"kind differs from the allowed one",
         [](Fixture& f) {
             // The peer does have the id "peer-1", so the value would suit an identifier; the
             // source allows "a" as text only.
             f.peer.presentation.substitutions = {{"a", Kind::identifier, "peer-1"}};
         },
         no},
        {"value of 256 bytes", [](Fixture& f) { f.peer.presentation.substitutions = texts(1, 256); }, yes},
        {"value of 257 bytes", [](Fixture& f) { f.peer.presentation.substitutions = texts(1, 257); }, no},
        {"1024 bytes in all", [](Fixture& f) { f.peer.presentation.substitutions = texts(4, 256); }, yes},
        {"1600 bytes in all", [](Fixture& f) { f.peer.presentation.substitutions = texts(8, 200); }, no},
        {"identifier value from the endpoint's media",
         [](Fixture& f) {
             // An identifier value has to be one the endpoint really has; "usb" is the medium of
             // its access profile.
             f.endpoint.presentation.substitutions = {{"medium", Kind::identifier, "usb"}};
         },
         yes},
        {"identifier value outside the endpoint's ids",
         [](Fixture& f) {
             f.endpoint.presentation.substitutions = {{"medium", Kind::identifier, "serial"}};
         },
         no},
        {"identifier value from the peer's own ids",
         [](Fixture& f) {
             // The value need not be a medium, whatever the key is called: the peer's subject id
             // is accepted.
             f.peer.presentation.substitutions = {{"medium", Kind::identifier, "subject"}};
         },
         yes},
    };
    for (const auto& c : cases) {
        // A fresh fixture per row keeps one change from leaking into the next.
        Fixture f = admitted();
        c.change(f);
        EXPECT_EQ(check_discovery_admission(f.source, f.peer, f.endpoint), c.expected) << c.name;
    }
}

}  // namespace
