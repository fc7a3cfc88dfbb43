// Interaction records: which absent members are null and which are left out.
#include "protocol/envelope/interaction_records.h"

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

// The result of Identifier::make is dereferenced without a check, so an id passed here must be
// text that make accepts.
ObjectReference ref(ObjectType type, const char* id) { return {type, *Identifier::make(id)}; }

// Two kinds of absence meet here: most unset members are written as null or [], but a response
// drops the keys of its last two members when they are unset.
TEST(InteractionRecords, MinimalRecordsWriteNullsAndEmptyLists) {
    // The three empty initializers are emphasis, risk classification and approval. Emphasis comes
    // out as null and the other two leave no key.
    expect_compact(InteractionResponse{"ok", "OK", {}, {}, {}}, R"({"response_id":"ok","label":"OK","emphasis":null})");
    expect_compact(
        InteractionPresentation{},
        R"({"title":null,"headline":null,"status_label":null,"expected_observation":null,"helper_lines":[]})");

    // Unset members all keep their keys in this record: four come out as null and the response
    // list as [].
    VisibleInteraction visible;
    visible.interaction_id = "i";
    visible.prompt = "Continue?";
    visible.correlation_target = ref(ObjectType::interaction, "i");
    expect_compact(visible,
                   R"({"interaction_id":"i","prompt":"Continue?","presentation":null,"allowed_responses":[],)"
                   R"("selected_response_id":null,"correlation_target":{"object_type":"interaction","object_id":"i"},)"
                   R"("stage_reference":null,"trace_context":null})");

    InteractionRequest request;
    request.interaction_id = "i";
    request.workflow_run_id = "run";
    request.prompt = "p";
    expect_compact(
        request,
        R"({"interaction_id":"i","workflow_run_id":"run","stage_id":null,"prompt":"p","presentation":null,"allowed_responses":[]})");
}

TEST(InteractionRecords, FullRecordsKeepDeclarationOrder) {
    // The final false is a held value, so approval_required must be written. Testing its truth
    // instead of its presence would drop the key.
    const InteractionResponse yes{"yes", "Flash", InteractionResponseEmphasis::danger,
                                  RiskSafetyClassification::flashing_programming, false};
    // This text is checked alone first, then spliced into the larger records, which shows that
    // nesting does not change how a response is written.
    const std::string yes_text =
        R"({"response_id":"yes","label":"Flash","emphasis":"danger","risk_safety_classification":"flashing_programming","approval_required":false})";
    expect_compact(yes, yes_text);

    const InteractionPresentation shown{"T", "H", "S", "E", {"one", "two"}};
    const std::string shown_text =
        R"({"title":"T","headline":"H","status_label":"S","expected_observation":"E","helper_lines":["one","two"]})";

    VisibleInteraction visible;
    visible.interaction_id = "i";
    visible.prompt = "p";
    visible.presentation = shown;
    visible.allowed_responses = {yes};
    visible.selected_response_id = "yes";
    visible.correlation_target = ref(ObjectType::interaction, "i");
    visible.stage_reference = ref(ObjectType::stage, "s");
    // A trace context keeps null keys for its two missing spans, unlike the trailing members of a
    // response.
    visible.trace_context = TraceContext{*Identifier::make("t"), std::nullopt, std::nullopt};
    expect_compact(
        visible,
        R"({"interaction_id":"i","prompt":"p","presentation":)" + shown_text + R"(,"allowed_responses":[)" + yes_text +
            R"(],"selected_response_id":"yes","correlation_target":{"object_type":"interaction","object_id":"i"},)"
            R"("stage_reference":{"object_type":"stage","object_id":"s"},"trace_context":{"trace_id":"t","span_id":null,"parent_span_id":null}})");

    // Initialization is positional: interaction, run, stage, prompt, presentation, responses. The
    // first four are all text, so the expected document is what exposes a swapped pair.
    const InteractionRequest request{"i", "run", "s", "p", shown, {yes}};
    expect_compact(request,
                   R"({"interaction_id":"i","workflow_run_id":"run","stage_id":"s","prompt":"p","presentation":)" +
                       shown_text + R"(,"allowed_responses":[)" + yes_text + "]}");
}

}  // namespace
