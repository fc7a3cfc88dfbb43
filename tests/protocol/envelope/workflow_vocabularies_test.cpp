// The workflow vocabularies against their wire names as typed here, not as
// the declarations hold them: a swapped, dropped or misspelt name shows up.
#include "protocol/envelope/workflow_vocabularies.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Splits on any whitespace, so a list may run over several joined literals. Each piece except the
// last must end with a space, or its final name fuses with the first name of the next piece.
std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// A name's place in the list is taken as the enumerator's number, so this works only for
// enumerations that count up from zero without gaps. The trace adds the type's name to each
// failure, since all vocabularies share these lines.
template <class E> void expect_names(const char* type, const char* expected) {
    SCOPED_TRACE(type);
    const auto names = words(expected);
    // Unequal counts must stop here, before the loop casts numbers that have no enumerator. The
    // assertion leaves only this helper, so the vocabularies after it are still checked.
    ASSERT_EQ(codec::EnumSpec<E>::names.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const E value = static_cast<E>(i);
        // Both writers are tested because each produces the name separately: one as quoted text,
        // the other as a string value.
        EXPECT_EQ(codec::write_json_text(value), "\"" + names[i] + "\"");
        EXPECT_EQ(codec::write_json_value(value), codec::JsonValue(names[i]));
    }
}

// Order matters as much as spelling. Several words recur at different places, such as "completed",
// which is 0 in TerminalState and 18 in LifecycleStateName, so a number from one enumeration means
// nothing in another. A new enumerator must be added here at the same position as in its
// declaration.
TEST(WorkflowVocabularies, NamesInDeclarationOrder) {
    expect_names<ProjectionViewCategory>(
        "ProjectionViewCategory",
        "runtime_unavailable workspace_unknown no_project project_candidate setup_configuration_required ready_idle "
        "request_queued_planning run_starting run_active waiting_for_interaction lifecycle_control_pending blocked "
        "terminal_result historical_evidence_detail administrative_runtime_health");
    expect_names<ProjectionGroup>(
        "ProjectionGroup",
        "identity_ordering current_lifecycle progress_resource actions_interactions blocker_policy evidence "
        "explanation target_family_enrichment diagnostic_admin");
    expect_names<PanelMode>("PanelMode", "assistant direct_control");
    expect_names<TargetFamilySelectionState>("TargetFamilySelectionState", "selected candidate ambiguous unavailable");
    expect_names<ActionEnabledState>("ActionEnabledState", "enabled disabled unavailable");
    expect_names<ActionPendingState>("ActionPendingState", "not_pending pending resolving");
    expect_names<BlockerPolicySeverity>("BlockerPolicySeverity", "warning blocking approval_required policy_denied");
    expect_names<ProgressResourceKind>(
        "ProgressResourceKind",
        "stage_progress scheduler_wait resource_indicator lease_owner_summary contention stale_unavailable");
    expect_names<ProgressResourceState>("ProgressResourceState",
                                        "unknown waiting active available reserved leased contended stale unavailable");
    expect_names<InteractionResponseEmphasis>("InteractionResponseEmphasis",
                                              "neutral primary secondary positive negative warning danger");
    expect_names<TerminalState>(
        "TerminalState",
        "completed rejected superseded retired passed failed interrupted skipped succeeded canceled lost resolved "
        "timed_out withdrawn");
    expect_names<TerminalReasonSource>(
        "TerminalReasonSource",
        "command worker policy timeout client_session transport interaction_coordinator resident_service "
        "service_replacement recovery scheduler target_family resource_manager runtime_shutdown runtime_startup");
    expect_names<ReasonKind>(
        "ReasonKind",
        "rejection terminal policy control recovery supersession scheduler resource target_family worker");
    // Seven rows of eight names give 56 in all, which helps when finding the number of a mismatch:
    // "planning" opens the third row and is therefore 16.
    expect_names<LifecycleStateName>(
        "LifecycleStateName",
        "unknown discovered no_project project_candidate project_ready blocked unavailable uninitialized "
        "detected target_family_selected configuring ready retired created accepted queued "
        "planning bound_to_run completed rejected superseded planned waiting_for_resources starting "
        "active waiting_for_interaction control_pending completing passed failed interrupted not_started "
        "waiting running skipped not_applicable scheduled leased succeeded canceled "
        "lost available reserved release_pending stale visible answered resolved "
        "timed_out withdrawn observed normalized published requested generated delivered");
}

// Fixes the first and last numbers outright, without relying on the list above. Adding a state
// before the end moves "delivered" away from 55 and fails here.
TEST(WorkflowVocabularies, LifecycleStateEnds) {
    EXPECT_EQ(codec::write_json_text(static_cast<LifecycleStateName>(0)), "\"unknown\"");
    EXPECT_EQ(codec::write_json_text(static_cast<LifecycleStateName>(55)), "\"delivered\"");
}

}  // namespace
