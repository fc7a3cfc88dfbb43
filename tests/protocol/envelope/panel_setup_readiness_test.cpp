// The setup check as written: empty lists and absent optional members
// (enumerations included) leave no key, except `missing`, which is always
// there; full records keep the declared order.
#include "protocol/envelope/panel_setup_readiness.h"

#include <gtest/gtest.h>

#include "tests/support/write_case_table.h"

using test_support::expect_cases;
using test_support::write_case;

namespace {

// Dereferences what `make` returns without testing it, so the text must be one that `make`
// accepts; a blank one is not.
Identifier id(const char* text) { return *Identifier::make(text); }

// Members are assigned by name here, so what stays unassigned shows the default of each record:
// either a written default or no key.
TEST(PanelSetupReadiness, BareRecordsWriteOnlyTheirRequiredMembers) {
    // `code` and `summary` are left alone and still expected as "", because they are required
    // texts; `presentation`, `detail` and `correlation` are optional and leave nothing between
    // `summary` and `owner`.
    ProtocolPanelSetupDiagnostic diagnostic;
    diagnostic.diagnostic_id = id("d1");
    diagnostic.level = ProtocolPanelUserMessageLevel::error;
    diagnostic.owner = ProtocolPanelSetupDiagnosticOwner::target_family;

    // The status is not assigned, yet it is expected as `missing`: a tool has a status from the
    // start, and not found is its default.
    ProtocolPanelSetupTool tool;
    tool.tool_id = id("cc");
    tool.display_name = "Compiler";

    // Uses the same status enumeration as the tool, but here the member may be absent, so leaving
    // it unassigned writes no `status` key instead of `missing`.
    ProtocolPanelSetupPrerequisite prerequisite;
    prerequisite.prerequisite_id = id("sdk");
    prerequisite.display_name = "SDK";

    // The last case sets two empty lists side by side: `missing` stays as `[]`, so a reader can
    // tell that nothing is missing, while `tools` drops out.
    expect_cases({
        write_case("evidence alone", ProtocolPanelSetupReadinessEvidence{}, R"({"state":"unknown"})"),
        write_case("diagnostic with empty code and summary", diagnostic,
                   R"({"diagnostic_id":"d1","level":"error","code":"","summary":"","owner":"target_family"})"),
        write_case("a tool not found", tool, R"({"tool_id":"cc","display_name":"Compiler","status":"missing"})"),
        write_case("a prerequisite without status", prerequisite, R"({"prerequisite_id":"sdk","display_name":"SDK"})"),
        write_case("nothing missing and no tools", ProtocolPanelSetupPrerequisites{},
                   R"({"state":"unknown","missing":[]})"),
    });
}

// Fills the members that the bare records leave out, so the expected texts fix where each optional
// key stands among the required ones.
TEST(PanelSetupReadiness, FullRecordsInDeclarationOrder) {
    // One reference serves two places, as an element of the evidence's `source_refs` list and as
    // the diagnostic's single `correlation` object.
    const ObjectReference workspace{ObjectType::workspace, id("w1")};
    // A `std::string` rather than a plain literal, since the cases below join it to literals with
    // `+`, which needs a string object on one side. It has to be kept in step with `workspace`.
    const std::string kWorkspace = R"({"object_type":"workspace","object_id":"w1"})";

    // Filled in the order state, revision, time of check, sources. The braces around `workspace`
    // make a list of one, hence the square brackets in the expected text.
    ProtocolPanelSetupReadinessEvidence evidence{
        ProtocolPanelSetupReadinessEvidenceState::stale, "r3", "t0", {workspace}};
    // The empty payload in fifth place counts as present and writes `"presentation":{}`. The
    // detail contains `<` to show that the character is written as it stands, without an escape.
    ProtocolPanelSetupDiagnostic diagnostic{
        id("d1"),  ProtocolPanelUserMessageLevel::warning,      "E_TOOL", "Tool old", ProtocolPresentationPayload{},
        "v1 < v2", ProtocolPanelSetupDiagnosticOwner::external, workspace};
    // Sixteen members by position, many of them neighbouring texts, so each value is distinct to
    // show up a swap: `required_reason_id` gets "build", `requirement_scope` "project" and
    // `required_reason` "builds firmware". A new member in the middle of the struct shifts
    // everything after it and must be added here at the same place.
    ProtocolPanelSetupTool tool{id("cc"),
                                "Compiler",
                                ProtocolPanelSetupToolStatus::found_in_known_root,
                                "build",
                                "project",
                                "builds firmware",
                                {"cc", "gcc"},
                                "/opt/cc/bin/cc",
                                "/opt/cc",
                                "12.1",
                                {"/usr/bin/cc"},
                                ProtocolPanelSetupToolDiscoverySource::known_root,
                                ProtocolPanelSetupReadinessEvidenceState::unknown,
                                "r3",
                                {id("pick-root")},
                                "found"};
    // `detail` ("needed") comes before the status and `required_reason` ("headers") after it, an
    // order unlike the tool's, where the reason comes early and `detail` is last.
    ProtocolPanelSetupPrerequisite prerequisite{
        id("sdk"), "SDK", "build", "needed", ProtocolPanelSetupToolStatus::check_failed, "headers", {id("install")}};
    // The linker holds an id and a name, and empty braces for the rest. For its status these mean
    // the enumeration's zero value, expected as `missing` just like the unassigned status of the
    // bare tool; for the optional members and lists they mean absent, so the nested object has
    // three keys.
    ProtocolPanelSetupPrerequisites check{
        ProtocolPanelSetupCheckState::missing,
        {prerequisite},
        {ProtocolPanelSetupTool{id("ld"), "Linker", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}}},
        "one tool",
        "t1",
        ProtocolPanelSetupReadinessEvidenceState::current,
        "r4"};

    // The last case also shows that the rules hold inside lists: the nested prerequisite writes
    // its own seven keys, and the nested linker drops its empty members just as a tool written
    // alone does.
    expect_cases({
        write_case("evidence", evidence,
                   R"({"state":"stale","revision":"r3","checked_at":"t0","source_refs":[)" + kWorkspace + "]}"),
        write_case("diagnostic", diagnostic,
                   R"({"diagnostic_id":"d1","level":"warning","code":"E_TOOL","summary":"Tool old",)"
                   R"("presentation":{},"detail":"v1 < v2","owner":"external","correlation":)" +
                       kWorkspace + "}"),
        // The evidence state "unknown" is a name of its own, written unlike an absent state.
        write_case("tool", tool,
                   R"({"tool_id":"cc","display_name":"Compiler","status":"found_in_known_root",)"
                   R"("required_reason_id":"build","requirement_scope":"project","required_reason":"builds firmware",)"
                   R"("executable_names":["cc","gcc"],"selected_path":"/opt/cc/bin/cc","selected_root":"/opt/cc",)"
                   R"("observed_version":"12.1","candidate_paths":["/usr/bin/cc"],"discovery_source":"known_root",)"
                   R"("evidence_state":"unknown","evidence_revision":"r3","remediation_control_ids":["pick-root"],)"
                   R"("detail":"found"})"),
        write_case("prerequisite check", check,
                   R"({"state":"missing","missing":[{"prerequisite_id":"sdk","display_name":"SDK",)"
                   R"("required_by":"build","detail":"needed","status":"check_failed","required_reason":"headers",)"
                   R"("remediation_control_ids":["install"]}],"tools":[{"tool_id":"ld","display_name":"Linker",)"
                   R"("status":"missing"}],"tools_note":"one tool","checked_at":"t1","evidence_state":"current",)"
                   R"("evidence_revision":"r4"})"),
    });
}

}  // namespace
