// Procedure snapshots: `publication` is left out when absent, every other
// absent value is null, and a host's contracts come out in key order.
#include "protocol/control_plane/procedure_snapshot.h"

#include <gtest/gtest.h>

#include "protocol/envelope/response_payload.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// This is the text of a view with only its title and summary set. Lists without entries are
// written as `[]`, while absent single values are written as null.
const char* const kBareView =
    R"({"title":"T","summary":"S","actions":[],"artifacts":[],"effect_pending":null,"final_step":null})";

// Only `contract_version` is set on the snapshot, so the remaining output comes from the type's
// default values, such as `can_act` being false. A changed default shows up here.
TEST(ProcedureSnapshot, BareSnapshotHasNoPublicationAndNulls) {
    ProtocolProcedureSnapshot snapshot;
    snapshot.contract_version = 2;
    // There is no `publication` key at all between the version and `configured_adapter`, whereas
    // the other absent values keep their key with null.
    const std::string bare =
        R"({"contract_version":2,"configured_adapter":null,"initial_view":null,"operations":[],"can_act":false,)"
        R"("error":null,"start_blocked_by":null,"run_entry":null})";
    expect_compact(snapshot, bare);

    // The numeric value of the kind picks the payload's alternative. The enum and the list of
    // alternatives must therefore keep the same order, or the snapshot would land under another
    // kind.
    ProtocolResponsePayload answer(std::in_place_index<static_cast<std::size_t>(ProtocolResponseKind::procedure)>,
                                   snapshot);
    std::string text;
    // The writer reports success separately from its output, so the test stops here on failure
    // instead of comparing partial text.
    ASSERT_TRUE(write_protocol_response_payload(answer, text));
    // The payload adds one outer key named after the kind and leaves the snapshot's own text
    // unchanged, including the omitted `publication`.
    EXPECT_EQ(text, R"({"procedure":)" + bare + "}");

    // Both identifiers and the view's two texts are set; the counters, flags and optional members
    // stay at their defaults. The view is written as an object even so, unlike `host` and
    // `terminated`, which become null.
    ProtocolProcedureOperation operation;
    operation.operation_id = "op";
    operation.adapter_id = "a";
    operation.view.title = "T";
    operation.view.summary = "S";
    expect_compact(
        operation,
        R"({"operation_id":"op","adapter_id":"a","revision":0,"updated_at_unix_ms":0,"invocation_id":null,)"
        R"("invocation_status":null,"active_workflow_run_id":null,"view":)" +
            std::string(kBareView) +
            R"(,"execution_error":null,"cleanup_supported":false,"cleanup_pending":false,"cleanup_error":null,)"
            R"("terminated":null,"host":null})");
    // A host without contracts writes an empty object, not null.
    expect_compact(ProtocolProcedureHostIdentity{"x", "h", "1", {}},
                   R"({"executable":"x","sha256":"h","version":"1","contracts":{}})");
}

// The pieces are built from the inside out, each with its expected text beside it, because the
// artifact, host and view occur more than once in the final snapshot.
TEST(ProcedureSnapshot, FullSnapshotInDeclarationOrder) {
    const ProtocolProcedureArtifact artifact{*Identifier::make("doc"), "Guide", "guide.md", "ab", "text/markdown"};
    const std::string artifact_text =
        R"({"artifact_id":"doc","label":"Guide","path":"guide.md","sha256":"ab","media_type":"text/markdown"})";
    // The contracts are given as `b` then `a` but must be written as `a` then `b`. The value
    // 4294967295 is the largest u32.
    const ProtocolProcedureHostIdentity host{"host", "cd", "2.1", {{{"b", 2}, {"a", 4294967295u}}}};
    const std::string host_text =
        R"({"executable":"host","sha256":"cd","version":"2.1","contracts":{"a":4294967295,"b":2}})";

    ProtocolProcedureView view;
    view.title = "T";
    view.summary = "S";
    // The values are positional. The three flags after the description are `accepts_artifact`,
    // `accepts_text` and `run_entry`, and the two after the group are `selected` and `primary`.
    // The two actions hold opposite flags, and neighbouring flags differ, so swapping two
    // neighbours changes the text.
    view.actions = {{"go", "Go", "d", true, false, true, std::nullopt, false, true},
                    {"alt", "Alt", "d", false, true, false, "g", true, false}};
    view.artifacts = {artifact};
    // A present false must be written as `false`. It is distinct from the absent value, which the
    // bare view writes as null.
    view.effect_pending = false;
    view.final_step = ProtocolProcedureFinalStep{ProtocolProcedureFinalStepState::agent, "ask"};
    const std::string view_text =
        R"({"title":"T","summary":"S","actions":[{"action_id":"go","label":"Go","description":"d","accepts_artifact":true,)"
        R"("accepts_text":false,"run_entry":true,"choice_group":null,"selected":false,"primary":true},{"action_id":"alt",)"
        R"("label":"Alt","description":"d","accepts_artifact":false,"accepts_text":true,"run_entry":false,"choice_group":"g",)"
        R"("selected":true,"primary":false}],"artifacts":[)" +
        artifact_text + R"(],"effect_pending":false,"final_step":{"state":"agent","summary":"ask"}})";

    ProtocolProcedureOperation operation;
    operation.operation_id = "op";
    operation.adapter_id = "a";
    operation.revision = 18446744073709551615u;
    operation.updated_at_unix_ms = 1700000000000u;
    operation.invocation_id = "inv";
    operation.invocation_status = ProtocolProcedureInvocationStatus::interrupted;
    operation.active_workflow_run_id = "run";
    operation.view = view;
    operation.execution_error = "e";
    operation.cleanup_supported = true;
    operation.cleanup_pending = true;
    operation.cleanup_error = "c";
    // The termination carries its own copy of the host, so the host's text is expected twice
    // within the operation.
    operation.terminated = ProtocolProcedureTermination{"killed", 5, host, true};
    operation.host = host;

    ProtocolProcedureSnapshot snapshot;
    snapshot.contract_version = 1;
    snapshot.publication = ProtocolProcedurePublication{"Pub", artifact, "#top"};
    snapshot.configured_adapter = "a";
    snapshot.initial_view = view;
    // The braces copy the operation, so it has to be complete by this point; later changes to it
    // would not reach the snapshot.
    snapshot.operations = {operation};
    snapshot.can_act = true;
    snapshot.error = "err";
    snapshot.start_blocked_by = "lock";
    // The 7 is written as `expected_revision` as it stands. It differs from the operation's
    // revision, and the writer does not compare them.
    snapshot.run_entry = ProtocolProcedureRunEntry{"Run", "s",
                                                   ProtocolProcedureRunTarget{ProtocolProcedureRunTargetAction{
                                                       *Identifier::make("op"), 7, *Identifier::make("go")}}};
    expect_compact(
        snapshot,
        R"({"contract_version":1,"publication":{"label":"Pub","document":)" + artifact_text +
            R"(,"fragment":"#top"},"configured_adapter":"a","initial_view":)" + view_text +
            R"(,"operations":[{"operation_id":"op","adapter_id":"a","revision":18446744073709551615,)"
            R"("updated_at_unix_ms":1700000000000,"invocation_id":"inv","invocation_status":"interrupted",)"
            R"("active_workflow_run_id":"run","view":)" +
            view_text +
            R"(,"execution_error":"e","cleanup_supported":true,"cleanup_pending":true,"cleanup_error":"c",)"
            R"("terminated":{"reason":"killed","at_unix_ms":5,"host":)" +
            host_text + R"(,"effects_uncertain":true},"host":)" + host_text +
            R"(}],"can_act":true,"error":"err","start_blocked_by":"lock","run_entry":{"label":"Run","summary":"s",)"
            R"("target":{"kind":"action","operation_id":"op","expected_revision":7,"action_id":"go"}}})");

    // The `new` target has no members of its own, so its object holds the tag alone.
    ProtocolProcedureRunEntry fresh{"Run", "s", ProtocolProcedureRunTarget{ProtocolProcedureRunTargetNew{}}};
    expect_compact(fresh, R"({"label":"Run","summary":"s","target":{"kind":"new"}})");
}

}  // namespace
