/*
 * Checks when a lease fence still matches the state of sessions and leases, and which consumer
 * activities are dropped once their fence no longer does. A shared builder makes a state and a
 * fence that agree. The table test breaks one detail per case and compares the verdict; the second
 * test hands the same pair to the pruning function, which edits the given activity maps in place.
 */
#include <gtest/gtest.h>

#include <functional>

#include "runtime/connection_authority_derivation/lease_fence.h"

namespace {

ConnectionAuthorityOwnerKey owner_key() {
    return {{Identifier("project-1"), std::nullopt}, "authority-1", "incarnation-1"};
}

ConnectionSessionKey session_key() { return {owner_key(), "session-1", 1}; }

struct Fixture {
    ConnectionSessionLeaseState state;
    ConnectionLeaseEffectFence fence;
};

Fixture valid() {
    Fixture f;
    // The fence repeats values stored in `state` below: ownership revision 3, lease incarnation 2
    // and expiry tick 100. Change one only together with its twin, or the base case turns stale.
    f.fence = {owner_key(), 3, session_key(), "consumer-1", "op-1", 2, 100};
    f.state.authority_owner_present = true;
    f.state.owner_key = owner_key();
    // One tick before the expiry of 100, the last tick at which the fence holds; the case for step
    // 9 moves it to 100 and expects stale.
    f.state.current_authority_tick = 99;
    ConnectionLeaseTableEntry lease;
    lease.key = {"consumer-1", session_key(), "op-1"};
    lease.lease.key = lease.key;
    lease.lease.lease_incarnation = 2;
    lease.lease.state = {ConnectionLeaseState::Active{100}};
    lease.ownership_revision_at_grant = 3;
    lease.expires_at_tick = 100;
    f.state.leases.push_back(lease);
    f.state.sessions.push_back({session_key(), {ConnectionSessionState::Open{}}});
    return f;
}

TEST(LeaseEffectFence, EachStepCanMakeItStale) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
        ConnectionLeaseFenceValidity expected;
    };
    constexpr auto ok = ConnectionLeaseFenceValidity::valid;
    constexpr auto stale = ConnectionLeaseFenceValidity::stale;
    // The number in a name is the step of the check that the case aims at. Step 8 turns down a
    // releasing or expired lease, while step 11 lets a session pass that is still opening.
    const Case cases[] = {
        {"all steps pass", [](Fixture&) {}, ok},
        {"1 no authority owner", [](Fixture& f) { f.state.authority_owner_present = false; }, stale},
        {"2 fence owner selector absent, runtime's present",
         [](Fixture& f) { f.state.owner_key->scope.selector = Identifier("bench"); }, stale},
        {"2 other authority incarnation", [](Fixture& f) { f.fence.owner_key.authority_incarnation_id = "x"; }, stale},
        {"3 session key of another owner", [](Fixture& f) { f.fence.session_key.owner_key.authority_id = "x"; }, stale},
        {"4 no lease under the key", [](Fixture& f) { f.fence.operation_id = "op-2"; }, stale},
        {"5 other ownership revision", [](Fixture& f) { f.fence.ownership_revision_at_grant = 4; }, stale},
        {"6 other expiry", [](Fixture& f) { f.fence.expires_at_tick = 101; }, stale},
        {"7 other lease incarnation", [](Fixture& f) { f.fence.lease_incarnation = 1; }, stale},
        {"8 lease releasing",
         [](Fixture& f) { f.state.leases[0].lease.state = {ConnectionLeaseState::Releasing{120}}; }, stale},
        {"8 lease expired", [](Fixture& f) { f.state.leases[0].lease.state = {ConnectionLeaseState::Expired{}}; },
         stale},
        {"9 tick equals the expiry", [](Fixture& f) { f.state.current_authority_tick = 100; }, stale},
        {"10 no session", [](Fixture& f) { f.state.sessions.clear(); }, stale},
        {"11 session opening", [](Fixture& f) { f.state.sessions[0].state = {ConnectionSessionState::Opening{}}; }, ok},
        {"11 session closing", [](Fixture& f) { f.state.sessions[0].state = {ConnectionSessionState::Closing{}}; },
         stale},
        {"11 session lost", [](Fixture& f) { f.state.sessions[0].state = {ConnectionSessionState::Lost{}}; }, stale},
    };
    for (const auto& c : cases) {
        // Each case starts from a new fixture, so a change cannot carry over into the next one.
        Fixture f = valid();
        c.change(f);
        EXPECT_EQ(check_lease_effect_fence(f.state, f.fence), c.expected) << c.name;
    }
}

TEST(LeaseEffectFence, PruningKeepsUnfencedAndValidEntries) {
    Fixture f = valid();
    ConnectionConsumerActivityMaps copy;
    copy.consumer_activities["unfenced"] = {};
    copy.consumer_activities["valid"].lease_fence = f.fence;
    auto expired = f.fence;
    // The stored lease has incarnation 2, so 9 makes this copy of the fence stale; `f.fence`
    // itself stays valid.
    expired.lease_incarnation = 9;
    copy.consumer_activities["stale"].lease_fence = expired;
    prune_stale_consumer_activities(f.state, copy);
    EXPECT_EQ(copy.consumer_activities.size(), 2u);
    EXPECT_FALSE(copy.consumer_activities.contains("stale"));

    // Without an authority owner the fence that was valid a moment ago is stale too, so a second
    // pass removes "valid" and leaves the entry that has no fence to check.
    f.state.authority_owner_present = false;
    prune_stale_consumer_activities(f.state, copy);
    ASSERT_EQ(copy.consumer_activities.size(), 1u);
    EXPECT_TRUE(copy.consumer_activities.contains("unfenced"));
}

}  // namespace
