// The adapter catalog and the project catalog archive: which members each
// record leaves out, the one member written as null, and the order of the
// rest.
#include "protocol/observation/adapter_catalog.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// Builds an entry with the optional texts, the reason, the actions and the lists untouched, so
// each test starts from the same minimum. kBareEntryTail spells out what this entry is written as,
// and two tests compare against it, so a value changed here must be changed there too.
ProtocolObservationAdapterCatalogEntry bare_entry() {
    ProtocolObservationAdapterCatalogEntry e;
    e.backend_id = "be";
    e.adapter_id = "ad";
    e.display_name = "Probe";
    e.declaration_source = ProtocolObservationAdapterDeclarationSource::agent_generated_local;
    e.trust_class = ProtocolObservationAdapterTrustClass::agent_generated_local;
    e.approval_state = ProtocolObservationAdapterApprovalState::local_only;
    e.selectable = true;
    e.availability = ProtocolObservationAdapterCatalogEntryAvailability::opt_in_only;
    // The kind and the id that goes with it are set as a pair: the expected text shows
    // launch_adapter_id beside the kind and no command_reference.
    e.launch_mechanism.kind = ProtocolObservationAdapterLaunchMechanismKind::adapter_id;
    e.launch_mechanism.launch_adapter_id = "ad";
    return e;
}

// The JSON of bare_entry() without its outer braces, so that one test can wrap it in braces and
// another can splice it into an entries array. Empty lists, a false flag and an empty provenance
// object are still written here; what disappears is the optional members. It is declared after
// bare_entry() but depends on it only by content, so nothing at compile time catches a mismatch
// between the two.
const std::string kBareEntryTail =
    R"("backend_id":"be","adapter_id":"ad","display_name":"Probe",)"
    R"("declaration_source":"agent_generated_local","trust_class":"agent_generated_local",)"
    R"("approval_state":"local_only","selectable":true,"availability":"opt_in_only","observation_kinds":[],)"
    R"("supported_window_kinds":[],"supported_trigger_roles":[],"safety_limits":[],)"
    R"("verify_feeding_requested":false,"launch_mechanism":{"kind":"adapter_id","launch_adapter_id":"ad"},)"
    R"("provenance":{})";

// Only the state and the fingerprint are set. The context keeps its defaults, which is why
// assessment_json() expects four empty strings there and not a missing context.
ProtocolCompatibilityAssessment assessment(std::string fingerprint) {
    ProtocolCompatibilityAssessment a;
    a.assessment.state = CompatibilityAssessmentState::declared_match;
    a.assessment.fingerprint = std::move(fingerprint);
    return a;
}

// Expected text for what assessment() builds from the same fingerprint. The fingerprint is pasted
// between quotes without escaping, so pass only text that JSON writes unchanged, such as "now" or
// "decl".
std::string assessment_json(std::string_view fingerprint) {
    return R"({"assessment":{"state":"declared_match","context":{"adapter_identity":"","declaration_revision":"",)"
           R"("reference_identity":"","snapshot_fingerprint":""},"fingerprint":")" +
           std::string(fingerprint) + R"("}})";
}

// Wrapping the tail in braces proves that nothing comes before backend_id or after provenance when
// the optional members are absent.
TEST(AdapterCatalogEntry, BareEntryLeavesOutActionsReasonAndOptionalTexts) {
    expect_compact(bare_entry(), "{" + kBareEntryTail + "}");
}

// Sets the members that the bare entry leaves out and changes most of the others, then compares
// the whole text. Because the comparison covers the complete string, a member written in another
// place fails just as a wrong value does.
TEST(AdapterCatalogEntry, FullEntryKeepsTableOrderWithTheCurrentBuildMembersFirst) {
    auto e = bare_entry();
    // This fingerprint is "now" and the one set further down is "decl", so the two assessments,
    // which have the same shape, cannot trade places without changing the expected text.
    e.current_build_compatibility_assessment = assessment("now");
    e.compatibility_caution =
        ProtocolObservationAdapterCompatibilityCaution{Identifier("caution.confirm"), Identifier("caution.status")};
    e.capability_id = "cap";
    e.target_family_id = "fam";
    e.declaration_source = ProtocolObservationAdapterDeclarationSource::provider_package;
    e.trust_class = ProtocolObservationAdapterTrustClass::provider_declared;
    e.approval_state = ProtocolObservationAdapterApprovalState::rejected;
    e.selectable = false;
    e.availability = ProtocolObservationAdapterCatalogEntryAvailability::non_selectable;
    e.non_selectable_reason = ProtocolObservationAdapterCatalogNonSelectableReason::rejected;
    e.observation_kinds = {"samples", "events"};
    e.supported_window_kinds = {"continuous"};
    e.supported_trigger_roles = {"start"};
    // One empty string is a list of length one and must come out as [""], not as the [] that an
    // empty list gives.
    e.safety_limits = {""};
    e.payload_schema_ref = "schema/v1";
    e.verify_feeding_requested = true;
    // Replaces the whole launch mechanism, including the adapter id that bare_entry() had set.
    // With the third member absent, the text holds kind and command_reference and has no
    // launch_adapter_id key.
    e.launch_mechanism = {ProtocolObservationAdapterLaunchMechanismKind::command_reference, "run-probe", std::nullopt};
    // The false in fourth place must still be written as "source_dirty_tracked":false. Presence
    // decides whether a provenance member appears, not whether its value is true.
    e.provenance = {"adapters/probe.json", "pkg@2", "abc", false, "agent"};
    ProtocolObservationAdapterActionDescriptor start;
    // Only four members of the action are assigned. The action class "benign" and the value
    // semantics "setting" in the expected text come from defaults, so a change to those defaults
    // shows up in this test.
    start.action_id = "start";
    start.label_presentation_id = "start.label";
    start.control_kind = ProtocolObservationAdapterControlKind::command;
    start.payload_schema.value = ProtocolObservationAdapterControlPayloadSchema::Command{};
    e.actions = {start};
    // The requirements nest twice, a list holding a list with "usb", and are written as [["usb"]]
    // under deployment. The second member of the declaration is empty and its key is left out.
    e.compatibility = CompatibilityDeclaration{CompatibilityRequirementList{{"usb"}}, {}};
    e.compatibility_assessment = assessment("decl");
    expect_compact(
        e, R"({"current_build_compatibility_assessment":)" + assessment_json("now") +
               R"(,"compatibility_caution":{"confirmation_presentation_id":"caution.confirm",)"
               R"("status_presentation_id":"caution.status"},"backend_id":"be","adapter_id":"ad",)"
               R"("capability_id":"cap","display_name":"Probe","target_family_id":"fam",)"
               R"("declaration_source":"provider_package","trust_class":"provider_declared",)"
               R"("approval_state":"rejected","selectable":false,"availability":"non_selectable",)"
               R"("non_selectable_reason":"rejected","observation_kinds":["samples","events"],)"
               R"("supported_window_kinds":["continuous"],"supported_trigger_roles":["start"],)"
               R"("safety_limits":[""],"payload_schema_ref":"schema/v1","verify_feeding_requested":true,)"
               R"("launch_mechanism":{"kind":"command_reference","command_reference":"run-probe"},)"
               R"("provenance":{"source_path":"adapters/probe.json","package_identity":"pkg@2",)"
               R"("source_revision":"abc","source_dirty_tracked":false,"generated_by":"agent"},)"
               R"("actions":[{"action_id":"start","label_presentation_id":"start.label","action_class":"benign",)"
               R"("control_kind":"command","payload_schema":{"schema_kind":"command"},"value_semantics":"setting"}],)"
               R"("compatibility":{"deployment":[["usb"]]},"compatibility_assessment":)" +
               assessment_json("decl") + "}");
}

// Shows that backend_id and backend_ids come and go independently: the "one backend" case has the
// single id and no list. Unlike the lists of a catalog entry, an empty backend_ids is left out and
// not written as [].
TEST(AdapterCatalogDiagnostic, OptionalMembersAndBackendIdsOnlyWhenPresent) {
    struct Case {
        const char* name;
        ProtocolObservationAdapterCatalogDiagnostic diagnostic;
        const char* compact;
    };
    // The initializers are positional: code, message, source identity, declaration identity,
    // backend id, backend ids. The middle ones are all texts, so swapped values would still
    // compile and only the comparison would notice.
    const Case cases[] = {
        {"bare",
         {"dup", "two declarations", std::nullopt, std::nullopt, std::nullopt, {}},
         R"({"code":"dup","message":"two declarations"})"},
        {"one backend",
         {"dup", "m", std::nullopt, std::nullopt, "be", {}},
         R"({"code":"dup","message":"m","backend_id":"be"})"},
        {"full",
         {"dup", "m", "src", "decl", "be", {"be", "be2"}},
         R"({"code":"dup","message":"m","source_identity":"src","declaration_identity":"decl","backend_id":"be",)"
         R"("backend_ids":["be","be2"]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_compact(c.diagnostic, c.compact);
    }
}

// Two rules for absent values meet here. The current build variant is written as null when unset,
// while the optional selection members simply vanish, leaving only the diagnostics list. The
// refresh status is not assigned, so "never_refreshed" is its default.
TEST(AdapterCatalogProjection, BareProjectionWritesNullVariantFirstAndEveryList) {
    ProtocolObservationAdapterCatalogProjection p;
    p.catalog_revision = "r0";
    expect_compact(p, R"({"current_build_variant_id":null,"catalog_revision":"r0","entries":[],)"
                      R"("selection":{"diagnostics":[]},)"
                      R"("discovery":{"last_refresh_status":"never_refreshed","diagnostics":[]}})");
}

// Nests a filled projection inside the applied record, so the selection, discovery and entry
// writers are checked together as one text.
TEST(AdapterSelectionApplied, CarriesTheWholeCatalogAfterItsThreeMembers) {
    ProtocolObservationAdapterSelectionApplied applied;
    applied.selected_backend_id = "be";
    // The trailing underscore only avoids the C++ keyword; the name written is "default".
    applied.selection_kind = ProtocolObservationAdapterSelectionKind::default_;
    applied.no_change = true;
    // A reference, not a copy: the assignments below must land in applied.projection, or the text
    // written from applied would lack them.
    auto& p = applied.projection;
    p.current_build_variant_id = "debug";
    p.catalog_revision = "r7";
    p.entries = {bare_entry()};
    p.selection.compatibility_caution =
        ProtocolObservationAdapterCompatibilityCaution{Identifier("c.confirm"), Identifier("c.status")};
    p.selection.selected_backend_id = "be";
    p.selection.effective_default_backend_id = "be0";
    // This diagnostic has a backend list without a single backend id, the reverse of the "one
    // backend" case in the diagnostic test.
    p.selection.diagnostics = {{"shadowed", "m", std::nullopt, std::nullopt, std::nullopt, {"be0"}}};
    p.discovery.last_refresh_status = ProtocolObservationAdapterDiscoveryRefreshStatus::failed;
    p.discovery.diagnostics = {{"scan_failed", "m", "dir", std::nullopt, std::nullopt, {}}};
    expect_compact(applied,
                   R"({"selected_backend_id":"be","selection_kind":"default","no_change":true,)"
                   R"("projection":{"current_build_variant_id":"debug","catalog_revision":"r7","entries":[{)" +
                       kBareEntryTail +
                       R"(}],"selection":{"compatibility_caution":{"confirmation_presentation_id":"c.confirm",)"
                       R"("status_presentation_id":"c.status"},"selected_backend_id":"be",)"
                       R"("effective_default_backend_id":"be0","diagnostics":[{"code":"shadowed","message":"m",)"
                       R"("backend_ids":["be0"]}]},"discovery":{"last_refresh_status":"failed","diagnostics":)"
                       R"([{"code":"scan_failed","message":"m","source_identity":"dir"}]}}})");
    // Only the kind changes, so checking the start of the text is enough; the remainder was
    // compared in full just above.
    applied.selection_kind = ProtocolObservationAdapterSelectionKind::opt_in;
    EXPECT_TRUE(
        codec::write_json_text(applied).starts_with(R"({"selected_backend_id":"be","selection_kind":"opt_in")"));
}

// Writes the same archive twice, first with no entries and then with two. The first write must
// give [] and not drop the key, and the second must keep the entries in the order they were
// assigned.
TEST(ProjectCatalogArchive, EntriesAreAlwaysWrittenAsAList) {
    ProtocolProjectCatalogArchive archive;
    archive.archive_revision = "a0";
    expect_compact(archive, R"({"archive_revision":"a0","archived_entries":[]})");
    archive.archived_entries = {{ProtocolCatalogArchiveKind::flash_adapter, Identifier("jlink")},
                                {ProtocolCatalogArchiveKind::verify_adapter, Identifier("sim")}};
    expect_compact(archive, R"({"archive_revision":"a0","archived_entries":[{"kind":"flash_adapter",)"
                            R"("entry_id":"jlink"},{"kind":"verify_adapter","entry_id":"sim"}]})");
}

}  // namespace
