/*
 * Checks how the panel answers an inspection and the opening of a stream, comparing whole JSON
 * answers rather than single fields. The surface inside an expected answer comes from
 * build_panel_surface itself, so these tests pin the wrapping and leave the content to the surface
 * tests. An unsupported surface id yields an ordinary failure answer, whereas an error from the
 * build comes back as the error of the result.
 */
#include "runtime/protocol_dispatch/panel/panel_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/panel/panel_surface.h"
#include "runtime/resident/resident_dispatch_context.h"
#include "runtime/resident/resident_runtime.h"
#include "tests/support/answer_cases.h"
#include "tests/support/fake_resident_host.h"

namespace {

// EXPECT only records a failed build, so the return has to check again before it reads the
// surface.
std::string surface_json(const ResidentDispatchContext& context) {
    const auto surface = build_panel_surface(context, Identifier("workflow-panel"));
    EXPECT_TRUE(surface);
    return surface ? codec::write_json_text(*surface) : std::string();
}

TEST(PanelState, InspectAnswersTheWorkflowPanel) {
    ResidentRuntime runtime;
    const ResidentDispatchContext context{.runtime = runtime};
    const std::string surface = surface_json(context);
    // Leaving the id out must mean the same as naming the workflow panel, so both rounds expect
    // one identical answer.
    for (const std::optional<Identifier>& requested :
         {std::optional<Identifier>(), std::optional<Identifier>("workflow-panel")}) {
        SCOPED_TRACE(requested ? "named" : "unnamed");
        const auto answer = answer_inspect_panel_state(context, requested);
        ASSERT_TRUE(answer);
        test_support::expect_answer(*answer, ProtocolResponseKind::panel_state, R"({"surface":)" + surface + "}");
    }
}

TEST(PanelState, OtherSurfacesAreRefusedBeforeTheRuntimeIsRead) {
    ResidentRuntime runtime;
    FakeResidentHost host;
    const ResidentDispatchContext context{.runtime = runtime, .host = &host};
    const auto expect_refused = [&](const PanelAnswer& answer, const std::string& id) {
        // A refusal is still a value, not an error. ASSERT leaves only this lambda, so the checks
        // after the call still run.
        ASSERT_TRUE(answer);
        test_support::expect_answer(*answer, ProtocolResponseKind::failure,
                                    R"({"code":"invalid_panel_surface","message":"panel surface )" + id +
                                        R"( is not supported","explanation":null})");
    };
    // The trailing space is kept, so two spaces stand before "is".
    expect_refused(answer_inspect_panel_state(context, Identifier("workflow-panel ")), "workflow-panel ");
    ProtocolPanelStreamOpen open;
    open.surface_id = Identifier("other-panel");
    expect_refused(answer_open_panel_stream(context, open), "other-panel");
    // The fake host records what it is asked; no project lookup and no panel input show that the
    // id was rejected before a build reached the host.
    EXPECT_EQ(host.project_id_calls, 0);
    EXPECT_TRUE(host.panel_inputs.empty());
}

TEST(PanelState, EveryStreamOpeningStartsTheSameStreamAtOne) {
    ResidentRuntime runtime;
    const ResidentDispatchContext context{.runtime = runtime};
    const std::string snapshot = R"({"surface":)" + surface_json(context) + "}";
    ProtocolPanelStreamOpen first;
    ProtocolPanelStreamOpen resumed;
    resumed.surface_id = Identifier("workflow-panel");
    resumed.last_seen_stream_sequence = 41;
    resumed.requested_panel_contract_version = 3;
    // Sending the resumed request twice shows that one opening does not alter the next. Having
    // seen sequence 41 does not continue at 42: the answer restarts at 1 with a full snapshot.
    for (const auto& request : {first, resumed, resumed}) {
        const auto answer = answer_open_panel_stream(context, request);
        ASSERT_TRUE(answer);
        test_support::expect_answer(*answer, ProtocolResponseKind::panel_stream_opened,
                                    R"({"stream_session_id":"workflow-panel-stream-1","initial_snapshot":)" + snapshot +
                                        R"(,"next_stream_sequence":1})");
    }
}

TEST(PanelState, TheBuildersErrorIsTheAnswersError) {
    ResidentRuntime runtime;
    FakeResidentHost host;
    host.panel_parts = ResidentHostError{"host_field", "refused"};
    const ResidentDispatchContext context{.runtime = runtime, .host = &host};
    const ResidentErrorPair expected{"host_field", "refused"};
    // The host's refusal passes through the builder into both calls with its two strings
    // unchanged.
    const auto inspected = answer_inspect_panel_state(context, std::nullopt);
    ASSERT_FALSE(inspected);
    EXPECT_EQ(inspected.error(), expected);
    const auto opened = answer_open_panel_stream(context, {});
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), expected);
}

}  // namespace
