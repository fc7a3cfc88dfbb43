// Hardware proof, freshness, stage plans, operation readiness, the user
// message and the console reference as written: which absent members are
// left out, which lists stay as `[]`, and the one member written as null.
#include "protocol/envelope/panel_hardware_readiness.h"

#include <gtest/gtest.h>

#include "tests/support/write_case_table.h"

using test_support::expect_cases;
using test_support::write_case;

namespace {

// Checks the JSON text of the hardware records a panel shows: proofs, freshness, stage plans,
// operation readiness, user messages and console references. Each test builds a sparse value, in
// most cases copies or rebuilds it with its optional members filled, and compares both texts in
// one table, so the difference between the two shows which keys are optional and where they go.
// Ids come from this helper, which dereferences the result of `make` unchecked and so needs text
// that `make` accepts.
Identifier id(const char* text) { return *Identifier::make(text); }

// An identity with just its adapter id. Its three absent members are written as null and not left
// out, so this nested record follows another rule than the hardware records around it.
StageAdapterIdentity adapter() { return StageAdapterIdentity{"probe", {}, {}, {}}; }
// Must stay the exact text of `adapter()`, as it is spliced into several expected texts below.
const char* const kAdapter =
    R"({"adapter_id":"probe","target_family_id":null,"stage_adapter_id":null,"stage_adapter_display_name":null})";

// Covers proof, freshness and stage plans. Absent members leave no key, but required texts and
// lists are written even when empty.
TEST(PanelHardwareRecords, OptionalMembersAreLeftOut) {
    ProtocolPanelHardwareProof proof{ProtocolPanelHardwareProofStatus::untrusted, {}, "no run yet", {}};
    // The empty summary stays as "" because the member is required; the absent source in the proof
    // above has no key.
    ProtocolPanelHardwareProof full_proof{ProtocolPanelHardwareProofStatus::failed, "bench", "", "run-7"};

    ProtocolPanelStateFreshness fresh{
        ProtocolPanelStateFreshnessStatus::dirty, ProtocolPanelProofTrustStatus::not_trusted, "edited", {}, {}, {}};
    // Copied before the optional members are set, so `fresh` still gives the short text.
    ProtocolPanelStateFreshness full_fresh = fresh;
    full_fresh.hardware_proof_status = ProtocolPanelHardwareProofStatus::passed;
    full_fresh.source = "bench";
    full_fresh.workflow_run_id = "run-7";

    // The description is never set and is written as "". The empty stages stay as `[]`, yet the
    // equally empty connection requirements leave no key.
    ProtocolPanelResidentStagePlan plan;
    plan.plan_id = id("flash-only");
    plan.order = 2;
    plan.label = "Flash";
    ProtocolPanelResidentStagePlan routed = plan;
    // Although it is added last, the destination is written first, ahead of `plan_id`, and so are
    // the requirements. A reader of the text cannot count on the id being the first key.
    routed.flash_destination = "internal";
    // The outer braces are the list and the inner ones its single requirement, made of a stage
    // kind and a requirement id.
    routed.connection_requirements = {{id("flash"), id("probe-link")}};
    routed.stages = {id("build"), id("flash")};

    expect_cases({
        write_case("proof without source and run", proof, R"({"status":"untrusted","summary":"no run yet"})"),
        write_case("full proof", full_proof,
                   R"({"status":"failed","source":"bench","summary":"","workflow_run_id":"run-7"})"),
        write_case("freshness with only its required members", fresh,
                   R"({"status":"dirty","proof_trust":"not_trusted","reason":"edited"})"),
        write_case("full freshness", full_fresh,
                   R"({"status":"dirty","proof_trust":"not_trusted","reason":"edited",)"
                   R"("hardware_proof_status":"passed","source":"bench","workflow_run_id":"run-7"})"),
        write_case("plan begins with plan_id and keeps empty stages", plan,
                   R"({"plan_id":"flash-only","order":2,"label":"Flash","description":"","stages":[]})"),
        write_case("destination and requirements come before plan_id", routed,
                   R"({"flash_destination":"internal","connection_requirements":[{"stage_kind":"flash",)"
                   R"("requirement_id":"probe-link"}],"plan_id":"flash-only","order":2,"label":"Flash",)"
                   R"("description":"","stages":["build","flash"]})"),
        write_case("plans at the largest contract version", ProtocolPanelResidentStagePlans{4294967295u, {}},
                   R"({"contract_version":4294967295,"plans":[]})"),
    });
}

// Follows a readiness record from its required members to a full one with a nested latest result,
// and checks that result on its own as well.
TEST(PanelHardwareRecords, OperationReadinessAndItsLatestResult) {
    // The missing requirements are not filled, and the expected text still has them as `[]`, so a
    // reader can tell "nothing missing" from a key that is not there.
    ProtocolPanelHardwareOperationReadiness bare;
    bare.stage_id = id("flash");
    bare.stage_kind = id("flash");
    bare.availability = ProtocolPanelHardwareOperationAvailability::blocked;
    bare.selected_stage_adapter = adapter();
    bare.status = "blocked";
    bare.safe_next_action = "connect";

    ProtocolPanelHardwareOperationResult result;
    result.status = StageResultStatus::failed;
    // Zero is a real exit code and must be written. A writer that took 0 for absent would lose the
    // key, and the absent summary and failure code show what that looks like.
    result.exit_code = 0;
    result.stage_adapter = adapter();

    // Keeps the ids, adapter, status and next action of `bare`, so the two expected texts share
    // those parts.
    ProtocolPanelHardwareOperationReadiness full = bare;
    full.availability = ProtocolPanelHardwareOperationAvailability::unsupported;
    full.selected_stage_adapter_config = "default";
    full.missing_config_requirements = {"port", "baud"};
    // Present but with nothing known in it, which gives `{}`; left unset, as in `bare`, there is
    // no key.
    full.firmware_context = ProtocolPanelHardwareOperationFirmwareContext{};
    // The exit code of -3 shows that the member is signed. The log reference has neither location
    // nor summary, and both are written as null, as in the adapter identity.
    full.latest_result = ProtocolPanelHardwareOperationResult{"run-7",
                                                              StageResultStatus::passed,
                                                              "ok",
                                                              "E1",
                                                              -3,
                                                              "t0",
                                                              "t1",
                                                              adapter(),
                                                              {StageLogReference{"log", "text", {}, {}}}};
    full.hardware_proof_status = ProtocolPanelHardwareProofStatus::incomplete;

    expect_cases({
        write_case("nothing missing is still written as []", bare,
                   std::string(R"({"stage_id":"flash","stage_kind":"flash","availability":"blocked",)") +
                       R"("selected_stage_adapter":)" + kAdapter +
                       R"(,"missing_config_requirements":[],"status":"blocked","safe_next_action":"connect"})"),
        write_case("exit code 0 is written, no log references no key", result,
                   std::string(R"({"status":"failed","exit_code":0,"stage_adapter":)") + kAdapter + "}"),
        write_case("firmware context with nothing known", ProtocolPanelHardwareOperationFirmwareContext{}, "{}"),
        write_case("full readiness", full,
                   std::string(R"({"stage_id":"flash","stage_kind":"flash","availability":"unsupported",)") +
                       R"("selected_stage_adapter":)" + kAdapter +
                       R"(,"selected_stage_adapter_config":"default","missing_config_requirements":["port","baud"],)"
                       R"("status":"blocked","safe_next_action":"connect","firmware_context":{},)"
                       R"("latest_result":{"workflow_run_id":"run-7","status":"passed","summary":"ok",)"
                       R"("failure_code":"E1","exit_code":-3,"started_at":"t0","completed_at":"t1","stage_adapter":)" +
                       kAdapter +
                       R"(,"log_references":[{"log_id":"log","log_kind":"text","location":null,"summary":null}]},)"
                       R"("hardware_proof_status":"incomplete"})"),
        write_case("no operations is []", ProtocolPanelHardwareOperationsReadiness{4294967295u, {}},
                   R"({"readiness_version":4294967295,"operations":[]})"),
    });
}

// Covers two small records with different treatment of absence: the message drops its stage, while
// the reference keeps `location` as null and drops the rest.
TEST(PanelHardwareRecords, UserMessageAndConsoleReference) {
    ProtocolPanelUserMessage message{ProtocolPanelUserMessageLevel::warning, "Check cable", id("n1"), id("run-7"), {}};
    // The same message with a stage added, so `stage_id` at the end is the whole difference
    // between the two texts.
    ProtocolPanelUserMessage staged = message;
    staged.stage_id = "flash";

    // Six members are left unset here. One of them, the location, is written as null, and the
    // other five have no key.
    ProtocolPanelConsoleReference bare;
    bare.reference_id = id("c1");
    bare.reference_kind = ProtocolPanelConsoleReferenceKind::text_log;
    // Filled by position with eight values in wire order. Most of them are plain texts, so two
    // swapped ones would still compile and would show up in the text comparison alone.
    ProtocolPanelConsoleReference full{
        id("c1"), ProtocolPanelConsoleReferenceKind::artifact, "/logs/1", "log", "text/plain", "run-7", "flash", "w9"};

    expect_cases({
        write_case("message without a stage has no stage_id", message,
                   R"({"level":"warning","text":"Check cable","notice_id":"n1","workflow_run_id":"run-7"})"),
        write_case("message with a stage", staged,
                   R"({"level":"warning","text":"Check cable","notice_id":"n1","workflow_run_id":"run-7",)"
                   R"("stage_id":"flash"})"),
        write_case("reference knowing only id and kind writes location null", bare,
                   R"({"reference_id":"c1","reference_kind":"text_log","location":null})"),
        write_case(
            "full reference", full,
            R"({"reference_id":"c1","reference_kind":"artifact","location":"/logs/1","summary":"log",)"
            R"("media_type":"text/plain","workflow_run_id":"run-7","stage_id":"flash","source_watermark":"w9"})"),
    });
}

}  // namespace
