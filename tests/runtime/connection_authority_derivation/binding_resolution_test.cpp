/*
 * Checks what a role's saved assignment resolves to under the current discovery state. Setup
 * stores a configuration and a role record, each case adds or changes some facts, and the resolver
 * answers per role with served requirements, a presence code and locators. The answer is found
 * when the device is seen again, missing when discovery can tell it is gone, and unknown without
 * proof either way.
 */
#include <gtest/gtest.h>

#include <functional>

#include "runtime/connection_authority_derivation/binding_resolution.h"

namespace {

using Served = BindingServedRequirementIds;
using Observation = ConnectionEndpointObservationState;

ConnectionStableIdentity identity(std::string generation) {
    return {Identifier("domain"), Identifier("subject"), Identifier(generation),
            ConnectionIdentityAssurance::self_asserted, Identifier("asserter")};
}

void setup(ConnectionAuthorityRuntime& r) {
    ConnectionSavedConfiguration configuration;
    configuration.configured_roles = {{"role-1"}};
    ConnectionRequirement flash;
    flash.requirement_id = "flash";
    flash.role_id = "role-1";
    ConnectionRequirement trace = flash;
    trace.requirement_id = "trace";
    trace.required_capability_ids = {"trace"};
    ConnectionRequirement other = flash;
    other.requirement_id = "other-role";
    other.role_id = "role-2";
    // Only flash can be served: trace asks for a capability the endpoint lacks, and the third
    // belongs to role-2.
    configuration.requirements = {trace, flash, other};
    ConnectionDiscoverySource source;
    source.source_id = "usb";
    source.peer_presentation_id = "peer-p";
    source.endpoint_presentation_id = "endpoint-p";
    // Allowing the asserter of the saved identities makes this an admitting source for the record;
    // one case below takes that away.
    source.allowed_assertion_source_ids = {"asserter"};
    source.maximum_identity_assurance = ConnectionIdentityAssurance::integration_asserted;
    configuration.discovery_sources = {source};
    r.connection_configuration = configuration;

    ConnectionRoleAssignmentRecord record;
    record.assignment = ConnectionAssignment{
        "assignment-1", {Identifier("project-1"), std::nullopt}, "role-1", {"flash"}, "endpoint-1", 1};
    record.peer = {"peer-1", identity("g1"), {"peer-p", {}}};
    record.endpoint.endpoint_id = "endpoint-1";
    record.endpoint.peer_id = "peer-1";
    record.endpoint.identity = identity("g1");
    record.endpoint.presentation = {"endpoint-p", {}};
    // The two references have different ids, so the checks can tell which one a locator was made
    // from.
    record.endpoint.access_profiles = {{"a", "swd", "usb", ConnectionPresentationReference{"port", {}},
                                        ConnectionPresentationReference{"port-seen", {}}}};
    r.role_assignments["role-1"] = record;
}

// The endpoint as discovery sees it now: a new generation of the same device.
void discovered(ConnectionAuthorityRuntime& r) {
    // A copy, so the saved record keeps generation "g1" while the inventory lists "g2".
    auto endpoint = r.role_assignments["role-1"].endpoint;
    endpoint.identity = identity("g2");
    r.discovery_inventory.endpoints = {endpoint};
    auto peer = r.role_assignments["role-1"].peer;
    peer.identity = identity("g2");
    r.discovery_inventory.peers = {peer};
    r.discovery_inventory.endpoint_observations = {{"endpoint-1", {Observation::Observed{}}}};
}

TEST(BindingResolution, Cases) {
    enum class Expect { none, unknown, missing, found };
    struct Case {
        const char* name;
        std::function<void(ConnectionAuthorityRuntime&)> change;
        Expect expected;
        std::uint64_t presence_code;
    };
    // After setup the inventory is empty and no source has a scan state, which proves nothing,
    // hence unknown. The presence code is 2 unless the endpoint's own code or the absent claim
    // makes it 1. The 0 in the row without an assignment is not compared.
    const Case cases[] = {
        {"nothing known", [](auto&) {}, Expect::unknown, 2},
        {"no assignment, no resolution", [](auto& r) { r.role_assignments["role-1"].assignment.reset(); }, Expect::none,
         0},
        {"found again with a new generation", [](auto& r) { discovered(r); }, Expect::found, 2},
        {"found with a presence code",
         [](auto& r) {
             discovered(r);
             r.discovery_inventory.endpoint_presence_codes["endpoint-1"] = 1;
         },
         Expect::found, 1},
        {"found peer with another identity stays unknown",
         [](auto& r) {
             discovered(r);
             // The endpoint is still listed, but a peer whose subject differs from the saved one
             // prevents the match.
             r.discovery_inventory.peers[0].identity.subject_id = Identifier("someone-else");
         },
         Expect::unknown, 2},
        {"claim reported absent",
         [](auto& r) {
             r.role_assignments["role-1"].access_claim = ConnectionAccessClaim{"usb", "x", "y"};
             // The key repeats the claim's three values, which is how the report is tied to the
             // saved claim.
             r.discovery_inventory.claim_reports[{"usb", "x", "y"}] = {true};
         },
         Expect::missing, 1},
        {"idle admitting source and endpoint not listed",
         [](auto& r) {
             r.discovery_inventory.source_scan_states["usb"] = {0, false};
         },
         Expect::missing, 2},
        {"scanning source proves nothing",
         [](auto& r) {
             // Differs from the case before only in 1 for 0: while a scan runs the endpoint may
             // yet turn up, so its absence from the list is no evidence.
             r.discovery_inventory.source_scan_states["usb"] = {1, false};
         },
         Expect::unknown, 2},
        {"no admitting source",
         [](auto& r) {
             r.discovery_inventory.source_scan_states["usb"] = {0, false};
             // The source is idle, but it would not admit the saved identity, so not listing the
             // endpoint says nothing about it.
             r.connection_configuration->discovery_sources[0].allowed_assertion_source_ids = {"nobody"};
         },
         Expect::unknown, 2},
    };
    for (const auto& c : cases) {
        ConnectionAuthorityRuntime r;
        setup(r);
        c.change(r);
        const auto resolutions = resolve_saved_roles(r);
        const auto it = resolutions.find("role-1");
        if (c.expected == Expect::none) {
            EXPECT_EQ(it, resolutions.end()) << c.name;
            continue;
        }
        ASSERT_NE(it, resolutions.end()) << c.name;
        const auto& value = it->second.served_requirement_ids.value;
        // Found is what remains after the other two alternatives, so a further alternative would
        // be taken for found and make std::get throw below.
        const Expect got = std::holds_alternative<Served::Unknown>(value)   ? Expect::unknown
                           : std::holds_alternative<Served::Missing>(value) ? Expect::missing
                                                                            : Expect::found;
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_EQ(it->second.presence_code, c.presence_code) << c.name;
        if (got == Expect::found) {
            // Only this role's requirements that the endpoint serves, sorted.
            EXPECT_EQ(std::get<Served::Found>(value).requirement_ids, std::vector<std::string>{"flash"}) << c.name;
            ASSERT_EQ(it->second.locators.size(), 1u);
            EXPECT_EQ(it->second.locators[0].state, ConnectionEndpointLocatorState::current);
        } else {
            ASSERT_EQ(it->second.locators.size(), 1u) << c.name;
            // A locator exists even without a find. It uses the last reference of the saved
            // profile, not "port".
            EXPECT_EQ(it->second.locators[0].presentation.presentation_id, "port-seen") << c.name;
        }
    }
}

}  // namespace
