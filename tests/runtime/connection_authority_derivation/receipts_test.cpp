/*
 * Checks how a query about an earlier assignment control is answered from the runtime's history.
 * The table test starts each case from a base query that matches a stored control, alters it and
 * expects it to be accepted, in conflict, disputed or unavailable. Further tests call the validity
 * check and the choice of presentation directly. The history lives in one shared runtime that is
 * filled on first use, so no test may change it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "runtime/connection_authority_derivation/receipts.h"

namespace {

using Op = ConnectionAuthorityAssignmentControlOperation;
using Outcome = ConnectionAssignmentReceiptOutcome;
using Result = ConnectionAuthorityAssignmentControlResult;

ConnectionAuthorityScope scope() { return {Identifier("project-1"), std::nullopt}; }

// The defaults describe the control stored under sequence 3, so an unchanged query is accepted.
// The two requirement ids are in ascending order; the case that swaps them expects unavailable.
ConnectionAssignmentReceiptQuery assign_query(std::string command = "command-1", std::uint64_t sequence = 3) {
    ConnectionAssignmentReceiptQuery q;
    q.command_id = Identifier(command);
    q.control.effect_fence = {
        scope(), 1, Identifier("catalog-1"), sequence, Identifier("action-1"), Identifier("control-1")};
    q.control.operation = {Op::AssignEndpoint{Identifier("assignment-1"),
                                              1,
                                              Identifier("role-1"),
                                              {Identifier("req-a"), Identifier("req-b")},
                                              Identifier("endpoint-1"),
                                              Identifier("generation-1")}};
    return q;
}

// Works only while the query holds an AssignEndpoint operation; std::get throws
// std::bad_variant_access for another alternative.
Op::AssignEndpoint& assign(ConnectionAssignmentReceiptQuery& q) {
    return std::get<Op::AssignEndpoint>(q.control.operation.value);
}

ConnectionAuthorityRuntime& runtime_with_history() {
    static ConnectionAuthorityRuntime r;
    // The lambda runs once, when the function is first called, so later calls return the same
    // filled runtime.
    static const bool filled = [] {
        auto* runtime = &r;
        runtime->base_snapshot.scope = scope();
        // These three ids are the general ones, used where no set for the role applies.
        runtime->connection_configuration = ConnectionSavedConfiguration{
            {}, {}, {}, {}, {}, ConnectionReceiptPresentationIds{"assigned", "cleared", "recovered"}};
        ConnectionRolePresentationSet set;
        set.assigned_receipt_id = "role-assigned";
        set.cleared_receipt_id = "role-cleared";
        runtime->role_presentation_sets["role-1"] = set;
        // The stored control comes from the same builder as the queries, so the two compare equal
        // until a case alters the query. Its map key, 3, is the sequence in its fence.
        ConnectionStoredAssignmentControlResult stored{"command-1", assign_query().control, {}};
        ConnectionAssignment assignment;
        assignment.role_id = "role-1";
        stored.result = {Result::Assigned{assignment}};
        runtime->assignment_control_results.emplace(3, stored);
        // A later control does not hide the earlier one.
        ConnectionStoredAssignmentControlResult later{"command-2", assign_query("command-2", 4).control, {}};
        later.result = {Result::Recovered{}};
        runtime->assignment_control_results.emplace(4, later);
        // Command-9 is in flight on sequence 9 and has no stored result. A query with sequence 9
        // is disputed for command-9 and command-8 alike.
        runtime->pending_assignment_controls = std::vector<ConnectionPendingAssignmentControl>{{"command-9", 9}};
        return true;
    }();
    (void)filled;
    return r;
}

TEST(AssignmentReceipt, Outcomes) {
    enum class Expect { accepted, identity_conflict, disputed, unavailable };
    struct Case {
        const char* name;
        std::function<void(ConnectionAssignmentReceiptQuery&)> change;
        Expect expected;
    };
    // Malformed queries and unknown ones both end as unavailable, so this table cannot tell a
    // broken limit from a missing record. The next test asks the validity check directly to
    // separate them.
    const Case cases[] = {
        {"same command, same control", [](auto&) {}, Expect::accepted},
        {"same command, other control id", [](auto& q) { q.control.effect_fence.control_id = Identifier("control-2"); },
         Expect::identity_conflict},
        {"same command, requirements reordered",
         [](auto& q) { std::swap(assign(q).requirement_ids[0], assign(q).requirement_ids[1]); }, Expect::unavailable},
        {"new command on a taken sequence", [](auto& q) { q.command_id = Identifier("command-5"); },
         Expect::identity_conflict},
        {"pending command", [](auto& q) { q = assign_query("command-9", 9); }, Expect::disputed},
        {"pending sequence", [](auto& q) { q = assign_query("command-8", 9); }, Expect::disputed},
        {"unknown command", [](auto& q) { q = assign_query("command-7", 7); }, Expect::unavailable},
        {"other scope", [](auto& q) { q.control.effect_fence.scope.selector = Identifier("bench"); },
         Expect::unavailable},
        {"command id of 128 bytes", [](auto& q) { q = assign_query(std::string(128, 'c'), 7); }, Expect::unavailable},
        {"command id of 129 bytes", [](auto& q) { q.command_id = Identifier(std::string(129, 'c')); },
         Expect::unavailable},
        {"empty command id", [](auto& q) { q.command_id = Identifier(""); }, Expect::unavailable},
        {"no requirements", [](auto& q) { assign(q).requirement_ids.clear(); }, Expect::unavailable},
        {"64 ascending requirements, unknown sequence",
         [](auto& q) {
             // Sequence 6 has no record, so the query is unavailable for that reason and not for
             // its 64 requirements, which is the permitted maximum.
             q = assign_query("command-6", 6);
             assign(q).requirement_ids.clear();
             for (int i = 0; i < 64; ++i)
                 assign(q).requirement_ids.push_back(Identifier("r" + std::to_string(100 + i)));
         },
         Expect::unavailable},
        {"65 requirements",
         [](auto& q) {
             assign(q).requirement_ids.clear();
             // One above the limit of 64: the ids run from r100 to r164.
             for (int i = 0; i < 65; ++i)
                 assign(q).requirement_ids.push_back(Identifier("r" + std::to_string(100 + i)));
         },
         Expect::unavailable},
        {"equal neighbours", [](auto& q) { assign(q).requirement_ids[1] = assign(q).requirement_ids[0]; },
         Expect::unavailable},
        {"action id of 2049 bytes",
         [](auto& q) { q.control.effect_fence.action_id = Identifier(std::string(2049, 'a')); }, Expect::unavailable},
    };
    // Folds the outcome variant into the local enum; anything other than the three tested
    // alternatives counts as unavailable.
    const auto kind = [](const Outcome& o) {
        if (std::holds_alternative<Outcome::Accepted>(o.value)) return Expect::accepted;
        if (std::holds_alternative<Outcome::IdentityConflict>(o.value)) return Expect::identity_conflict;
        if (std::holds_alternative<Outcome::Disputed>(o.value)) return Expect::disputed;
        return Expect::unavailable;
    };
    for (const auto& c : cases) {
        auto q = assign_query();
        c.change(q);
        const auto receipt = evaluate_connection_receipt_query(runtime_with_history(), q);
        EXPECT_EQ(kind(receipt.outcome), c.expected) << c.name;
        // The receipt carries the query back unchanged, for rejected queries too.
        EXPECT_EQ(receipt.query, q) << c.name;
        EXPECT_EQ(receipt.outcome_presentation.has_value(), c.expected == Expect::accepted) << c.name;
    }
}

TEST(AssignmentReceipt, BoundsAtTheirLimitsPass) {
    auto q = assign_query();
    q.control.effect_fence.action_id = Identifier(std::string(2048, 'a'));
    EXPECT_TRUE(connection_receipt_query_valid(q));
    assign(q).requirement_ids.clear();
    // Counting from 100 keeps each number at three digits, so text order equals number order, r100
    // to r163. Counting from 0 would put "r10" before "r2" in text order. The 2048-byte action id
    // is still set, so both limits are met at once.
    for (int i = 0; i < 64; ++i) assign(q).requirement_ids.push_back(Identifier("r" + std::to_string(100 + i)));
    EXPECT_TRUE(connection_receipt_query_valid(q));
    auto recover = assign_query();
    recover.control.operation = {
        Op::RecoverAssignmentAuthority{Identifier(std::string(2048, 'r')), Identifier(std::string(2048, 'd'))}};
    EXPECT_TRUE(connection_receipt_query_valid(recover));
    // Only the recovery id grows to 2049 bytes; the other id stays at 2048, so the failure is due
    // to this one.
    std::get<Op::RecoverAssignmentAuthority>(recover.control.operation.value).recovery_id =
        Identifier(std::string(2049, 'r'));
    EXPECT_FALSE(connection_receipt_query_valid(recover));
}

TEST(AssignmentReceipt, Presentations) {
    const auto& r = runtime_with_history();
    ConnectionAssignment assignment;
    assignment.role_id = "role-1";
    // Role-1 has its own presentation set, which wins over the general id "assigned"; role-2 below
    // has none and falls back to it.
    EXPECT_EQ(connection_receipt_presentation(r, {Result::Assigned{assignment}})->presentation_id, "role-assigned");
    assignment.role_id = "role-2";
    EXPECT_EQ(connection_receipt_presentation(r, {Result::ExistingAssigned{assignment}})->presentation_id, "assigned");
    EXPECT_EQ(connection_receipt_presentation(r, {Result::Recovered{}})->presentation_id, "recovered");
    EXPECT_EQ(connection_receipt_presentation(r, {Result::Cleared{"assignment-9", 1}})->presentation_id, "cleared")
        << "no stored clear names the role";
}

}  // namespace
