// The project-creation surface records as written: keys in declaration
// order, absent optional members left out (never null), lists always
// written, and the value tree holding the same members as the text.
#include "protocol/envelope/project_creation_surface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a payload that holds just a presentation reference. The three empty braces leave the
// reference's remaining members unset, so its text has the two keys spelled out in kPayload and
// nothing else.
ProtocolPresentationPayload payload(const char* id) {
    ProtocolPresentationPayload p;
    p.reference = ProtocolPresentationRef{id, ProtocolPresentationOwner::provider, {}, {}, {}};
    return p;
}
// The text of payload("p"). The expected strings below splice it in, so the tests pass the id p;
// another id, or a change to what payload sets, needs this literal changed with it.
const std::string kPayload = R"({"reference":{"presentation_id":"p","owner":"provider"}})";

ObjectReference ref(ObjectType type, const char* id) { return ObjectReference{type, id}; }

// The compact text, and a check that the value writer holds the same
// members and that the text reads back to the same record.
template <class T> std::string written(const T& record) {
    // The text is the common ground of the checks: the value writer is held against the text
    // parsed, and the record against the text read back, so a mismatch in either writer or in the
    // reader shows up on the same input.
    const std::string text = codec::write_json_text(record);
    auto parsed = codec::parse_json(text);
    EXPECT_TRUE(parsed);
    // The fatal ASSERT macros need a function that returns void, so this one goes on after a
    // failure. The guard keeps a failed parse from being dereferenced.
    if (parsed) {
        // A member that one writer leaves out and the other writes makes the two values differ
        // here.
        EXPECT_EQ(codec::write_json_value(record), *parsed) << text;
    }
    auto back = codec::read_json_text<T>(text);
    EXPECT_TRUE(back) << text;
    // For the round trip to hold, a member missing from the text must come back as absent, not as
    // an empty or default value.
    if (back) {
        EXPECT_EQ(*back, record) << text;
    }
    return text;
}

TEST(ProjectCreationBlocker, LeavesOutWhatIsAbsent) {
    // The members are given by position. The empty braces are safety_classification before the
    // payload, and related_action_id and related_path_ref after it; the closing true is
    // recoverable.
    ProtocolProjectCreationBlocker blocker{
        "b1", "root_not_empty", ProtocolPresentationSeverity::warning, {}, payload("p"), {}, {}, true};
    // With the three optional members unset, presentation follows severity directly and
    // recoverable follows presentation, with no null between them.
    EXPECT_EQ(written(blocker), R"({"blocker_id":"b1","code":"root_not_empty","severity":"warning","presentation":)" +
                                    kPayload + R"(,"recoverable":true})");
    // Setting the three optional members shows where each belongs: safety_classification goes in
    // front of presentation, the two related members behind it. Appending them at the end would
    // fail the comparison.
    blocker.safety_classification = ProtocolPresentationSafetyClassification::dangerous;
    blocker.related_action_id = "a1";
    blocker.related_path_ref = ref(ObjectType::workspace, "w1");
    EXPECT_EQ(written(blocker),
              R"({"blocker_id":"b1","code":"root_not_empty","severity":"warning","safety_classification":"dangerous",)"
              R"("presentation":)" +
                  kPayload +
                  R"(,"related_action_id":"a1","related_path_ref":{"object_type":"workspace","object_id":"w1"},)"
                  R"("recoverable":true})");
}

TEST(WorkspaceFilePlan, WritesItsListsEvenWhenEmpty) {
    // The plan starts without source_project_ref and with both of its lists untouched, which is
    // the state the first expectation checks.
    ProtocolWorkspaceFilePlan plan;
    plan.plan_id = "plan-1";
    plan.provider_identity = "provider";
    plan.plan_kind = ProtocolWorkspaceFilePlanKind::repair_provider_state;
    plan.target_root_ref = ref(ObjectType::workspace, "root");
    // The name preview_required occurs twice: as a value of safety_policy and as a boolean member
    // of its own. The boolean is set to false here, so the expected text shows that neither is
    // derived from the other.
    plan.safety_policy = ProtocolWorkspaceFilePlanSafetyPolicy::preview_required;
    plan.preview_required = false;
    plan.confirmation_policy = ProtocolProjectCreationConfirmationPolicy::confirm_dangerous;
    plan.presentation = payload("p");
    // Both expectations share this beginning. It stops after target_root_ref because the optional
    // source_project_ref comes next when it is present.
    const std::string head =
        R"({"plan_id":"plan-1","provider_identity":"provider","plan_kind":"repair_provider_state",)"
        R"("target_root_ref":{"object_type":"workspace","object_id":"root"},)";
    // entries and expected_existing_state were not touched, yet each is written as an empty list,
    // while the absent source_project_ref has no key at all.
    EXPECT_EQ(written(plan),
              head +
                  R"("safety_policy":"preview_required","preview_required":false,)"
                  R"("confirmation_policy":"confirm_dangerous","entries":[],"expected_existing_state":[],)"
                  R"("presentation":)" +
                  kPayload + "}");

    // This adds a key in the middle of the text, between target_root_ref and safety_policy.
    plan.source_project_ref = ref(ObjectType::project, "src");
    // The first entry carries its content hash and no references. By position, the empty braces
    // are content_ref, source_asset_ref and presentation, and all three keys are missing from its
    // text.
    plan.entries.push_back({"e1",
                            ProtocolWorkspaceFilePlanEntryOperation::update_file_if_hash_matches,
                            "a/b.json",
                            {},
                            "00ff",
                            {},
                            ProtocolWorkspaceFilePlanOverwritePolicy::hash_must_match,
                            false,
                            {}});
    // The second entry is the opposite case: both references and a presentation, but no hash. Its
    // relative_path is an empty string, which is a value and not an absence, so the key is still
    // written with "".
    plan.entries.push_back({"e2",
                            ProtocolWorkspaceFilePlanEntryOperation::write_vscode_setting,
                            "",
                            ref(ObjectType::resource, "c"),
                            {},
                            ref(ObjectType::resource, "s"),
                            ProtocolWorkspaceFilePlanOverwritePolicy::replace_provider_owned,
                            true,
                            payload("p")});
    // One expected state has a hash and one has none. The second writes must_exist as false but
    // has no sha256 key, because a plain boolean is written whatever its value and an unset
    // optional is not.
    plan.expected_existing_state.push_back({"a/b.json", true, "00ff"});
    plan.expected_existing_state.push_back({"c", false, {}});
    EXPECT_EQ(
        written(plan),
        head +
            R"("source_project_ref":{"object_type":"project","object_id":"src"},)"
            R"("safety_policy":"preview_required","preview_required":false,"confirmation_policy":"confirm_dangerous",)"
            R"("entries":[{"entry_id":"e1","operation":"update_file_if_hash_matches","relative_path":"a/b.json",)"
            R"("content_sha256":"00ff","overwrite_policy":"hash_must_match","executable":false},)"
            R"({"entry_id":"e2","operation":"write_vscode_setting","relative_path":"",)"
            R"("content_ref":{"object_type":"resource","object_id":"c"},)"
            R"("source_asset_ref":{"object_type":"resource","object_id":"s"},)"
            R"("overwrite_policy":"replace_provider_owned","executable":true,"presentation":)" +
            kPayload +
            R"(}],"expected_existing_state":[{"relative_path":"a/b.json","must_exist":true,"sha256":"00ff"},)"
            R"({"relative_path":"c","must_exist":false}],"presentation":)" +
            kPayload + "}");
}

TEST(ProjectCreationClientEffectRequest, WritesEveryMemberButAnAbsentControl) {
    // The empty braces in fourth place are control_id, the one member this request leaves absent.
    ProtocolProjectCreationClientEffectRequest request{
        "fx-1",
        "surface",
        "rev-7",
        {},
        "attempt",
        ProtocolProjectCreationClientEffectKind::apply_workspace_file_plan,
        payload("p"),
        payload("p"),
        RiskSafetyClassification::project_configuration_write,
        ProtocolProjectCreationConfirmationPolicy::confirm_before_apply,
        "{\"plan\":\"plan-1\"}"};
    // The part of the text after control_id, shared by both expectations. The last member is a
    // string that happens to hold JSON, so its inner quotes are written escaped and it does not
    // become a nested object.
    const std::string tail = R"("action_attempt_id":"attempt","effect_kind":"apply_workspace_file_plan","label":)" +
                             kPayload + R"(,"reason":)" + kPayload +
                             R"(,"risk_classification":"project_configuration_write",)"
                             R"("confirmation_policy":"confirm_before_apply","payload":"{\"plan\":\"plan-1\"}"})";
    EXPECT_EQ(written(request),
              R"({"effect_request_id":"fx-1","surface_id":"surface","surface_revision":"rev-7",)" + tail);
    // The key has to appear between surface_revision and action_attempt_id, which is why the
    // expected text is split at that point.
    request.control_id = "ctl";
    EXPECT_EQ(
        written(request),
        R"({"effect_request_id":"fx-1","surface_id":"surface","surface_revision":"rev-7","control_id":"ctl",)" + tail);
}

TEST(HostWorkspaceFacts, AKnownFalseIsWrittenAnUnknownIsLeftOut) {
    // Apart from the revision the facts keep their defaults. selected_root_exists is written as
    // false even so, whereas the emptiness and writability of the root have no key until they are
    // set.
    ProtocolHostWorkspaceFacts facts;
    facts.fact_revision = "f1";
    EXPECT_EQ(written(facts), R"({"fact_revision":"f1","workspace_roots":[],"selected_root_exists":false})");
    facts.workspace_roots = {"/w", "/x"};
    facts.selected_root = "/w";
    facts.selected_root_exists = true;
    // Here false is a known answer and must be written. selected_root_is_writable is still unset
    // at this point and stays out of the next expected text, so the two cases stand side by side.
    facts.selected_root_is_empty = false;
    facts.selected_root_visible_name = "w";
    facts.host_platform = "linux";
    EXPECT_EQ(written(facts),
              R"({"fact_revision":"f1","workspace_roots":["/w","/x"],"selected_root":"/w","selected_root_exists":true,)"
              R"("selected_root_is_empty":false,"selected_root_visible_name":"w","host_platform":"linux"})");
    // These three are set last but land in the middle: writability after emptiness, and the other
    // two ahead of host_platform, which was set earlier. The order of assignment has no influence
    // on the text.
    facts.selected_root_is_writable = true;
    facts.selected_root_case_normalized = "/W";
    facts.user_selected_folder = "/w/sub";
    EXPECT_EQ(written(facts),
              R"({"fact_revision":"f1","workspace_roots":["/w","/x"],"selected_root":"/w","selected_root_exists":true,)"
              R"("selected_root_is_empty":false,"selected_root_is_writable":true,"selected_root_visible_name":"w",)"
              R"("selected_root_case_normalized":"/W","user_selected_folder":"/w/sub","host_platform":"linux"})");
}

TEST(ProjectCreationCandidateAction, OptionalMembersTakeTheirPlaces) {
    // hidden and primary are not assigned in this test, so the false in both expected texts is
    // their default.
    ProtocolProjectCreationCandidateAction action;
    action.action_id = "act-1";
    action.action_kind = ProtocolProjectCreationActionKind::create_migrated_copy;
    action.label = payload("p");
    action.summary = payload("p");
    action.enabled = true;
    action.risk_classification = RiskSafetyClassification::local_metadata_write;
    action.confirmation_policy = ProtocolProjectCreationConfirmationPolicy::not_required;
    // The shared beginning ends at summary, since the optional guidance is the next key when it is
    // present.
    const std::string head = R"({"action_id":"act-1","action_kind":"create_migrated_copy","label":)" + kPayload +
                             R"(,"summary":)" + kPayload;
    // The smallest action: its three booleans and the list of effects are written, and seven
    // optional members are missing.
    EXPECT_EQ(written(action),
              head + R"(,"enabled":true,"hidden":false,"primary":false,"risk_classification":"local_metadata_write",)"
                     R"("confirmation_policy":"not_required","required_client_effects":[]})");

    // From here the seven optional members are filled in, so the second text shows each in its
    // place among the required ones.
    action.guidance = payload("p");
    action.reason_or_blocker = payload("p");
    action.safety_classification = ProtocolPresentationSafetyClassification::requires_confirmation;
    action.control_id = "ctl";
    // A list of enumerators is written as a list of their names, in the order given here.
    action.required_client_effects = {ProtocolProjectCreationClientEffectKind::choose_folder,
                                      ProtocolProjectCreationClientEffectKind::clipboard};
    action.file_plan_id = "plan-1";
    action.source_ref = ref(ObjectType::project, "src");
    action.target_ref = ref(ObjectType::workspace, "dst");
    // guidance comes before enabled, reason_or_blocker after primary, safety_classification after
    // risk_classification and control_id after confirmation_policy. The plan id and the two
    // references close the record behind the list of effects.
    EXPECT_EQ(
        written(action),
        head + R"(,"guidance":)" + kPayload + R"(,"enabled":true,"hidden":false,"primary":false,"reason_or_blocker":)" +
            kPayload +
            R"(,"risk_classification":"local_metadata_write","safety_classification":"requires_confirmation",)"
            R"("confirmation_policy":"not_required","control_id":"ctl","required_client_effects":["choose_folder","clipboard"],)"
            R"("file_plan_id":"plan-1","source_ref":{"object_type":"project","object_id":"src"},)"
            R"("target_ref":{"object_type":"workspace","object_id":"dst"}})");
}

TEST(ProjectCreationSurface, WritesEveryListAndLeavesOutWhatIsAbsent) {
    ProtocolProjectCreationSurface surface;
    // The id and the revision have types of their own, made by checked factories. Dereferencing
    // the result directly relies on these literals being accepted.
    surface.surface_id = *Identifier::make("pcs");
    surface.surface_revision = *OrderingToken::make("r1");
    surface.classification = ProtocolProjectCreationClassification::empty_workspace;
    // The three presentation members are required, so an unset one is written as an empty object
    // and its key stays.
    const std::string head = R"({"surface_id":"pcs","surface_revision":"r1","classification":"empty_workspace",)"
                             R"("classification_presentation":{},"headline":{},"summary":{})";
    // All seven lists are written although none was filled, and the four optional members have no
    // key.
    EXPECT_EQ(written(surface), head + R"(,"candidate_actions":[],"blockers":[],"controls":[],"file_plans":[],)"
                                       R"("client_effects":[],"raw_fact_refs":[],"detail_refs":[]})");

    // Facts that are present but hold defaults differ from absent facts: the object is written
    // with an empty fact_revision, an empty list of roots and a false.
    surface.host_workspace_facts = ProtocolHostWorkspaceFacts{};
    surface.host_workspace_facts_ref = "facts-1";
    surface.provider_identity = "provider";
    surface.source_project_ref = ref(ObjectType::project, "src");
    // Just the id and the label are set. Panel controls follow another rule than the surface
    // around them: emphasis and value are written as null when absent, so the nested object must
    // not be trimmed to match the outer one.
    ProtocolPanelControl control;
    control.control_id = *Identifier::make("create");
    control.label = "Create";
    surface.controls = {control};
    surface.raw_fact_refs = {ref(ObjectType::workspace, "w")};
    surface.detail_refs = {ref(ObjectType::project, "d")};
    // The four optional members stand between summary and candidate_actions. The lists that were
    // not filled remain in place as empty lists among the filled ones.
    EXPECT_EQ(written(surface),
              head +
                  R"(,"host_workspace_facts":{"fact_revision":"","workspace_roots":[],"selected_root_exists":false},)"
                  R"("host_workspace_facts_ref":"facts-1","provider_identity":"provider",)"
                  R"("source_project_ref":{"object_type":"project","object_id":"src"},"candidate_actions":[],)"
                  R"("blockers":[],"controls":[{"control_id":"create","label":"Create","emphasis":null,)"
                  R"("kind":"button","enabled":false,"hidden":false,"delegation_eligible":false,)"
                  R"("approval_required":false,"event_kind":"answer_interaction","value":null}],"file_plans":[],)"
                  R"("client_effects":[],"raw_fact_refs":[{"object_type":"workspace","object_id":"w"}],)"
                  R"("detail_refs":[{"object_type":"project","object_id":"d"}]})");
}

TEST(PanelWorkflowContext, OnlyTheCategoryIsRequired) {
    ProtocolPanelWorkflowContext context;
    // The category is the sole key of the smallest text; the other four members disappear when
    // unset.
    context.projection_kind = ProjectionViewCategory::blocked;
    EXPECT_EQ(written(context), R"({"projection_kind":"blocked"})");
    context.workspace_id = "w";
    context.project_id = "p";
    // The context leaves out its own absent members, but the nested record keeps its two as null.
    // Each record type brings its own rule for absence, even inside another.
    context.target_family_context = TargetFamilyContext{"tf", {}, {}};
    context.current_workflow_run_id = "run-1";
    EXPECT_EQ(written(context), R"({"projection_kind":"blocked","workspace_id":"w","project_id":"p",)"
                                R"("target_family_context":{"target_family_id":"tf","selection_state":null,)"
                                R"("extension_data":null},"current_workflow_run_id":"run-1"})");
}

// Writes the enumerators numbered 0 to count - 1 and returns their texts, quotes included. The
// caller gives the count, so a new enumerator needs a higher count as well as a new name in the
// list.
template <class E> std::vector<std::string> names_of(std::size_t count) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = static_cast<E>(i);
        const std::string text = codec::write_json_text(value);
        // The value form holds the bare name, so the first and last characters are cut off:
        // "blocked" with its quotes has 9 characters, and the 7 from position 1 are the name.
        EXPECT_EQ(codec::write_json_value(value), codec::JsonValue(text.substr(1, text.size() - 2)));
        names.push_back(text);
    }
    return names;
}

TEST(ProjectCreationEnumerations, WrittenAsTheirNamesInOrder) {
    using V = std::vector<std::string>;
    // The position in the list is the number of the enumerator, so empty_workspace is 2 and
    // blocked is 9. The parentheses around V are needed because the preprocessor would otherwise
    // split the macro arguments at the commas inside the braces.
    EXPECT_EQ(names_of<ProtocolProjectCreationClassification>(10),
              (V{R"("runtime_missing")", R"("runtime_unreachable")", R"("empty_workspace")",
                 R"("non_empty_unrecognized_workspace")", R"("recognized_workflow_workspace")",
                 R"("target_candidate_source_project")", R"("migration_candidate")", R"("unsafe_target_root")",
                 R"("ambiguous_workspace")", R"("blocked")"}));
    EXPECT_EQ(names_of<ProtocolProjectCreationConfirmationPolicy>(3),
              (V{R"("not_required")", R"("confirm_before_apply")", R"("confirm_dangerous")"}));
    EXPECT_EQ(names_of<ProtocolWorkspaceFilePlanKind>(4),
              (V{R"("bootstrap_new_workflow")", R"("migrate_existing_source")", R"("adopt_compatible_project")",
                 R"("repair_provider_state")"}));
    EXPECT_EQ(
        names_of<ProtocolWorkspaceFilePlanSafetyPolicy>(4),
        (V{R"("create_only")", R"("preview_required")", R"("fail_on_overwrite")", R"("hash_matched_updates_only")"}));
    EXPECT_EQ(names_of<ProtocolWorkspaceFilePlanEntryOperation>(6),
              (V{R"("create_directory")", R"("write_file")", R"("copy_provider_asset")", R"("copy_source_file")",
                 R"("update_file_if_hash_matches")", R"("write_vscode_setting")"}));
    EXPECT_EQ(names_of<ProtocolWorkspaceFilePlanOverwritePolicy>(3),
              (V{R"("must_not_exist")", R"("replace_provider_owned")", R"("hash_must_match")"}));
    EXPECT_EQ(names_of<ProtocolProjectCreationClientEffectKind>(6),
              (V{R"("choose_folder")", R"("choose_file")", R"("apply_workspace_file_plan")",
                 R"("open_workspace_window")", R"("write_workspace_setting")", R"("clipboard")"}));
}

}  // namespace
