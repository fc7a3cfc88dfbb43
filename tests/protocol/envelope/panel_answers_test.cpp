// Panel answers through the response writer: each kind is a one-key object
// holding its record, in compact text and in the value form alike.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "protocol/envelope/response_payload.h"

namespace {

Identifier id(const char* text) { return *Identifier::make(text); }

// The alternative that holds `Held`. The answer is built in place there:
// assigning the body instead chooses among all the answer kinds, and made
// this one of the build's slowest compiles.
template <class Held, std::size_t I = 0> constexpr std::size_t alternative_of() {
    if constexpr (std::is_same_v<std::variant_alternative_t<I, ProtocolResponsePayload::Value>, Held>)
        return I;
    else
        return alternative_of<Held, I + 1>();
}

template <class Held> void expect_answer(Held body, const std::string& compact) {
    const ProtocolResponsePayload answer(std::in_place_index<alternative_of<Held>()>, std::move(body));
    std::string text;
    ASSERT_TRUE(write_protocol_response_payload(answer, text).has_value());
    EXPECT_EQ(text, compact);
    auto tree = serialize_protocol_response_payload_to_value(answer);
    ASSERT_TRUE(tree.has_value());
    EXPECT_TRUE(*tree == *codec::parse_json(compact)) << codec::to_json_text(*tree);
}

TEST(PanelAnswers, PreparationReportAndTargetActionStatus) {
    expect_answer(ProtocolPreparationReport{id("rs"), id("p"), id("a"), "agent", 18446744073709551615u,
                                            ProtocolPreparationState::finished, "", 0, false},
                  R"({"preparation_report":{"runtime_session_id":"rs","project_id":"p","attempt_id":"a",)"
                  R"("reporter":"agent","sequence":18446744073709551615,"state":"finished","message":"",)"
                  R"("received_at_unix_ms":0,"stale":false}})");
    expect_answer(ProtocolTargetActionStatus{id("i"), "prepared", {}},
                  R"({"target_action_status":{"invocation_id":"i","state":"prepared","reason":null}})");
}

// The two answers that hold a whole panel state are held through a pointer;
// on the wire they are one-key objects like the rest.
TEST(PanelAnswers, StreamOpenedAndSelectionApplied) {
    ProtocolPanelState state;
    state.surface.surface_id = id("panel");
    state.surface.surface_revision = *OrderingToken::make("r1");
    const std::string bare_state =
        R"({"surface":{"surface_id":"panel","contract_version":0,"surface_revision":"r1",)"
        R"("mode":"runtime_unavailable","control_authority":{"authority":"direct_control"},"headline":"",)"
        R"("status":"","current_interactions":[],"controls":[]}})";
    expect_answer(std::make_unique<ProtocolPanelStreamOpened>(ProtocolPanelStreamOpened{id("st"), state, 4}),
                  R"({"panel_stream_opened":{"stream_session_id":"st","initial_snapshot":)" + bare_state +
                      R"(,"next_stream_sequence":4}})");
    expect_answer(std::make_unique<ProtocolPanelStageAdapterSelectionApplied>(ProtocolPanelStageAdapterSelectionApplied{
                      ProtocolPanelStageAdapterSelectionStatus::applied, id("probe"), state}),
                  R"({"panel_stage_adapter_selection_applied":{"status":"applied","selected_adapter_id":"probe",)"
                  R"("panel_state":)" +
                      bare_state + "}}");
}

}  // namespace
