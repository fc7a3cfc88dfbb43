/*
 * Checks the function that turns a presentation into a locator id and the one that lists the
 * locators of an endpoint. The first test pins ids as literal text, so a change to the byte layout
 * shows up as a failure. The second builds one saved endpoint whose four profiles cover a missing
 * presentation, a duplicate and a last-known value, then asks for it in both modes, with and
 * without a current endpoint.
 */
#include <gtest/gtest.h>

#include "runtime/connection_authority_derivation/identity_digest.h"

namespace {

using Kind = ConnectionPresentationSubstitutionKind;

ConnectionPresentationReference usb_port(std::vector<ConnectionPresentationSubstitution> substitutions = {}) {
    return {"usb-port", std::move(substitutions)};
}

ConnectionAccessProfile profile(std::string access_id, std::optional<ConnectionPresentationReference> presentation,
                                std::optional<ConnectionPresentationReference> last_known = std::nullopt) {
    return {std::move(access_id), "protocol-1", "medium-1", std::move(presentation), std::move(last_known)};
}

// Identifiers computed by a separate implementation of the same byte layout.
TEST(ConnectionLocatorId, MatchesIndependentlyComputedDigests) {
    struct Case {
        const char* name;
        ConnectionPresentationReference presentation;
        const char* id;
    };
    const Case cases[] = {
        {"no substitutions", usb_port(),
         "connection-locator-aab30370d56dde77c473ef5054d9f28b9972b0b14fe37fea7c9729b735226cab"},
        {"text substitution", usb_port({{"port", Kind::text, "3"}}),
         "connection-locator-e1e7b7b6d945c566f722e6ffda964ca00a17b895c9c330d194773f2770d78c00"},
        {"identifier substitution", usb_port({{"port", Kind::identifier, "3"}}),
         "connection-locator-c54356371238d0859352a25ff466602aefb5f1c08157c4535db3a950e3e8d23f"},
    };
    for (const auto& c : cases) {
        const std::string id = connection_locator_id(c.presentation);
        EXPECT_EQ(id, c.id) << c.name;
        // 83 is the 19 characters of the prefix "connection-locator-" plus 64 hexadecimal digits.
        EXPECT_EQ(id.size(), 83u) << c.name;
    }
}

TEST(ConnectionEndpointLocators, ModesOrderAndDuplicates) {
    const auto port3 = usb_port({{"port", Kind::text, "3"}});
    const auto port3_seen = usb_port({{"port", Kind::text, "3 (last seen)"}});
    ConnectionEndpoint saved;
    // Profile "b" has no presentation, so no locator can be derived from it; the four profiles
    // give two current entries.
    saved.access_profiles = {profile("a", port3, port3_seen), profile("b", std::nullopt), profile("c", usb_port()),
                             // Same presentation as "a": the earlier profile keeps the entry.
                             profile("d", port3, usb_port())};

    const auto current = connection_endpoint_locators(saved, nullptr, ConnectionEndpointLocatorState::current);
    ASSERT_EQ(current.size(), 2u);
    // Ascending locator id: ...aab3 (no substitutions) before ...e1e7 (port 3).
    EXPECT_EQ(current[0].presentation, usb_port());
    EXPECT_EQ(current[1].presentation, port3);
    EXPECT_EQ(current[1].state, ConnectionEndpointLocatorState::current);

    // Last known: only profiles with both presentations; the id still comes
    // from `presentation`, the entry shows `last_known_presentation`.
    const auto last = connection_endpoint_locators(saved, nullptr, ConnectionEndpointLocatorState::last_known);
    // "d" has both presentations too, but its id equals that of "a", so its usb_port() value must
    // not show up here.
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].locator_id, connection_locator_id(port3));
    EXPECT_EQ(last[0].presentation, port3_seen);
    EXPECT_EQ(last[0].state, ConnectionEndpointLocatorState::last_known);

    // A current endpoint replaces the saved one in mode current only.
    ConnectionEndpoint now;
    // The only profile here has no presentation, so reading `now` gives an empty list, while
    // last_known still reads `saved` and finds its one entry.
    now.access_profiles = {profile("z", std::nullopt)};
    EXPECT_TRUE(connection_endpoint_locators(saved, &now, ConnectionEndpointLocatorState::current).empty());
    EXPECT_EQ(connection_endpoint_locators(saved, &now, ConnectionEndpointLocatorState::last_known).size(), 1u);
    EXPECT_TRUE(
        connection_endpoint_locators(ConnectionEndpoint{}, nullptr, ConnectionEndpointLocatorState::current).empty());
}

}  // namespace
