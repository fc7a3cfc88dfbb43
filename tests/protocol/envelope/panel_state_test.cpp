// The panel state and its surface as written: the bare surface's nine keys,
// where the last run's stage results sit, the mode names by index, and one
// fully populated state against the committed texts of both writing forms.
#include "protocol/envelope/panel_state.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/answer_cases.h"
#include "tests/support/wire_name_order.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;
using test_support::expect_wire_names;

namespace {

// The text must be acceptable to `make`, whose result is dereferenced without a test.
Identifier id(const char* text) { return *Identifier::make(text); }
// Same precondition as `id`: the token text has to be valid, because nothing checks the result
// before it is dereferenced.
OrderingToken token(const char* text) { return *OrderingToken::make(text); }

// The common starting point for the tests below, which copy it and add members. A change here
// therefore also affects `kBare` and both committed texts of the full state.
ProtocolPanelSurface bare_surface() {
    ProtocolPanelSurface surface;
    surface.surface_id = id("panel");
    // The largest 32-bit unsigned value, so a writer that used a signed 32-bit type would print
    // something else. It also tells this `contract_version` from the setup bootstrap's, which is 1
    // in the full state.
    surface.contract_version = 4294967295U;
    surface.surface_revision = token("r1");
    surface.mode = ProtocolPanelSurfaceMode::blocked;
    surface.control_authority.authority = ProtocolControlAuthority::assistant;
    surface.headline = "Blocked";
    surface.status = "";
    return surface;
}

// The expected text of `bare_surface()`, to be edited along with it. The last two of the nine keys
// are lists nobody filled; they stay as `[]`, unlike `last_run_stage_results`, which disappears
// when empty.
const char* const kBare = R"({"surface_id":"panel","contract_version":4294967295,"surface_revision":"r1",)"
                          R"("mode":"blocked","control_authority":{"authority":"assistant"},"headline":"Blocked",)"
                          R"("status":"","current_interactions":[],"controls":[]})";

// Checks the surface alone and then inside a state, where the one key `surface` wraps the same
// text and no other member of the state appears.
TEST(PanelSurface, BareSurfaceWritesNineKeysWithEmptyLists) {
    expect_compact(bare_surface(), kBare);
    expect_compact(ProtocolPanelState{bare_surface()}, std::string(R"({"surface":)") + kBare + "}");
}

// The `panel_state` answer carries the state itself as its body.
TEST(PanelState, AnswerBodyIsTheState) {
    // The answer takes its body through a `unique_ptr`, so the state is built in place and handed
    // over; the kind is a template argument and must match the type of the body.
    const auto answer = test_support::answer_of<ProtocolResponseKind::panel_state>(
        std::make_unique<ProtocolPanelState>(ProtocolPanelState{bare_surface()}));
    test_support::expect_answer(answer, ProtocolResponseKind::panel_state, std::string(R"({"surface":)") + kBare + "}");
}

// Works with fragments of the text instead of the whole, since just the presence and the place of
// one key matter here.
TEST(PanelSurface, StageResultsOnlyWhenThereAreSomeBetweenSummaryAndStagePlans) {
    // The run summary and the stage plans are both set so that the stage results have a written
    // neighbour on either side; otherwise their place between the two could not be seen.
    ProtocolPanelSurface surface = bare_surface();
    ProtocolPanelRunSummary summary;
    summary.workflow_run_id = id("run");
    summary.ordering_token = token("9");
    surface.last_run_summary = summary;
    surface.resident_stage_plans = ProtocolPanelResidentStagePlans{};
    // With the list still empty the key must not occur at all. The text is streamed into the
    // failure message because a bare position would not show what was written.
    const std::string without = codec::write_json_text(surface);
    EXPECT_EQ(without.find("last_run_stage_results"), std::string::npos) << without;

    // `status` and `summary` stay unassigned to show two defaults: the status is written as
    // `planned`, and the absent summary is written as null rather than left out.
    ProtocolPanelStageResult result;
    result.stage_id = id("s");
    result.stage_kind = id("build");
    result.ordering_token = token("9");
    surface.last_run_stage_results = {result};
    const std::string with = codec::write_json_text(surface);
    // The fragment runs from the run summary's last key, `evidence_or_recovery_reference`, to the
    // opening of `resident_stage_plans`. Finding it in one piece proves both neighbours at once,
    // as any key slipping in between would break the match.
    EXPECT_NE(with.find(R"("evidence_or_recovery_reference":null},"last_run_stage_results":[{"stage_id":"s",)"
                        R"("stage_kind":"build","status":"planned","summary":null,"ordering_token":"9"}],)"
                        R"("resident_stage_plans":)"),
              std::string::npos)
        << with;
}

// Sets the id and kind and leaves the location absent, which is why the sorted text below expects
// `"location":null`.
ProtocolPanelConsoleReference console(const char* reference_id, ProtocolPanelConsoleReferenceKind kind) {
    ProtocolPanelConsoleReference reference;
    reference.reference_id = id(reference_id);
    reference.reference_kind = kind;
    return reference;
}
// One state with every member of the surface present; nested records hold
// a few members each, enough to show they are written by their own writers.
ProtocolPanelState full_state() {
    // Starts from the bare surface, so the required members keep their values and the rest is
    // added in turn. Each change to a value here calls for the same change in both committed
    // texts.
    ProtocolPanelSurface s = bare_surface();
    s.procedure_publication = ProtocolProcedurePublication{
        "Procedure", {id("doc"), "Guide", "docs/guide.html", "ab12", "text/html"}, "#flash"};
    // The largest unsigned 64-bit value: both writing forms must keep all its digits, including
    // the one that goes through a value tree.
    s.procedure_change = ProtocolPanelProcedureChange{"op-1", 18446744073709551615ULL};
    // The interaction belongs to the run "run", the same id as in the run summary, the diagnostics
    // and the user message.
    s.current_interactions = {ProtocolPanelInteraction{id("q"), id("run"), {}, "Press reset", {}, {}, {}, {}, {}, {}}};
    ProtocolPanelControl control;
    control.control_id = id("go");
    control.label = "Go";
    control.enabled = true;
    s.controls = {control};
    // Repeats the surface's own id "panel" and revision "r1" and names the control "go" added just
    // above, so the request is consistent with the surface that carries it.
    s.pending_control_approval_request = ProtocolPanelControlApprovalRequest{
        id("ar"), id("panel"), token("r1"),         id("go"),  ProtocolPanelApprovalSubmissionKind::panel_control,
        id("k1"), "Flash?",    "Erases the device", "Approve", "Cancel",
        {}};
    s.primary_control_id = "go";
    ProtocolPanelWorkflowContext context;
    context.projection_kind = ProjectionViewCategory::blocked;
    context.project_id = "proj";
    s.workflow_context = context;
    ProtocolPanelRunSummary summary;
    summary.workflow_run_id = id("run");
    summary.terminal_state = TerminalState::failed;
    summary.reason_source = TerminalReasonSource::worker;
    summary.ordering_token = token("9");
    s.last_run_summary = summary;
    ProtocolPanelStageResult result;
    result.stage_id = id("s1");
    result.stage_kind = id("build");
    result.status = StageResultStatus::failed;
    // One of two console references in this state. This one, "log", is nested in the stage result;
    // the surface's own is "page", and the differing ids let a search tell them apart.
    result.console_reference = console("log", ProtocolPanelConsoleReferenceKind::text_log);
    result.ordering_token = token("9");
    s.last_run_stage_results = {result};
    s.resident_stage_plans = ProtocolPanelResidentStagePlans{1, {}};
    ProtocolPanelHardwareProof proof;
    proof.status = ProtocolPanelHardwareProofStatus::untrusted;
    proof.summary = "not verified";
    s.hardware_proof = proof;
    ProtocolPanelStateFreshness freshness;
    freshness.status = ProtocolPanelStateFreshnessStatus::dirty;
    freshness.proof_trust = ProtocolPanelProofTrustStatus::unknown;
    freshness.reason = "config edited";
    s.state_freshness = freshness;
    s.hardware_operations_readiness = ProtocolPanelHardwareOperationsReadiness{2, {}};
    ProtocolPanelPublishedEvidenceIndex index;
    index.index_schema_version = "1";
    index.state = ProtocolPanelPublishedEvidenceIndexState::unsupported;
    index.summary = "none";
    s.published_evidence_index = index;
    ProtocolBackendAttachmentInspectionDiagnostics diagnostics;
    diagnostics.diagnostic_schema_version = "1";
    diagnostics.workflow_run_id = id("run");
    diagnostics.record_count = 3;  // as held, though no record is listed
    s.stage_adapter_attachment_inspection_diagnostics = diagnostics;
    ProtocolPanelUserMessage message;
    message.level = ProtocolPanelUserMessageLevel::warning;
    message.text = "Check the cable";
    message.notice_id = id("n1");
    message.workflow_run_id = id("run");
    s.user_message = message;
    s.console_reference = console("page", ProtocolPanelConsoleReferenceKind::html_document);
    ProtocolPanelSetupBootstrap bootstrap;
    bootstrap.contract_version = 1;
    bootstrap.state_id = id("setup");
    bootstrap.headline = "Ready";
    bootstrap.summary = "";
    s.setup_bootstrap = bootstrap;
    ProtocolProjectCreationSurface creation;
    creation.surface_id = id("create");
    creation.surface_revision = token("c1");
    s.project_creation_surface = creation;
    ProtocolPanelDisplayTile tile;
    tile.tile_id = id("t1");
    tile.label = "Build";
    tile.status = ProtocolPanelDisplayTileStatus::failed;
    tile.summary = "1 error";
    // Only the first member is filled, with the one tile; the other three are left empty.
    s.display_surface = ProtocolPanelDisplaySurface{{tile}, {}, {}, {}};
    return ProtocolPanelState{s};
}

// Reads a committed text from the source tree, whose root the build supplies as the macro
// `PLORIMETH_SOURCE_DIR`. A file that cannot be opened yields an empty string, not an error, so
// callers must check for that. Trailing newlines are dropped, because the writers produce none
// while a committed file may end with one.
std::string fixture(const char* name) {
    // Binary mode keeps the bytes as they are, without newline translation on Windows.
    std::ifstream in(std::string(PLORIMETH_SOURCE_DIR) + "/tests/protocol/envelope/" + name, std::ios::binary);
    // The braces matter: with parentheses this line could be parsed as the declaration of a
    // function instead of a string.
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// The compact text keeps declaration order (`console_reference` after
// `user_message`, near the end); the value form's text is sorted by key, so
// there `console_reference` comes before `contract_version` and `status`
// before `surface_id`.
TEST(PanelState, FullStateMatchesTheCommittedTextsOfBothForms) {
    const ProtocolPanelState state = full_state();
    const std::string compact = fixture("panel_state_full.json");
    const std::string sorted = fixture("panel_state_full_value.json");
    // `ASSERT` rather than `EXPECT`: with a missing file the test stops here and names the cause,
    // instead of going on to compare a very long text with nothing.
    ASSERT_FALSE(compact.empty());
    ASSERT_FALSE(sorted.empty());
    EXPECT_EQ(codec::write_json_text(state), compact);
    // The second route builds a value first and then prints it; that detour is what sorts the
    // keys, so it needs a committed text of its own.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(state)), sorted);
    expect_compact(state, compact);
    // Both fragments carry a value to pick out the surface's own key: "page" rules out the stage
    // result's console reference, and 4294967295 rules out the setup bootstrap's
    // `contract_version` of 1.
    EXPECT_LT(sorted.find(R"("console_reference":{"location":null,"reference_id":"page")"),
              sorted.find(R"("contract_version":4294967295)"));
}

// The names are compared by position, so a mode added in the middle of the enumeration must be
// added at the same place in this list. `blocked`, for instance, is the twelfth name and so has
// index 11.
TEST(PanelSurfaceMode, NamesInDeclarationOrder) {
    expect_wire_names<ProtocolPanelSurfaceMode>(
        "ProtocolPanelSurfaceMode",
        "runtime_unavailable workspace_unknown no_project project_candidate setup_configuration_required ready_idle "
        "request_queued_planning run_starting run_active waiting_for_interaction lifecycle_control_pending blocked "
        "terminal_result historical_evidence_detail administrative_runtime_health");
}

}  // namespace
