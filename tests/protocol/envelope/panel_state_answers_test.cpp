// The opened panel stream and the applied stage adapter selection as
// written: each holds a whole panel state, under its own key and place.
#include "protocol/envelope/panel_state_answers.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/write_case_table.h"

using test_support::expect_cases;
using test_support::write_case;

namespace {

// No check stands between `make` and the dereference, so callers must pass a text that makes a
// valid identifier.
Identifier id(const char* text) { return *Identifier::make(text); }

// Sets four members of the surface and leaves the rest at their defaults, which is where
// `direct_control` and the empty `headline` and `status` in the expected text come from.
ProtocolPanelState bare_state() {
    ProtocolPanelState state;
    state.surface.surface_id = id("panel");
    state.surface.surface_revision = *OrderingToken::make("r1");
    state.surface.contract_version = 4294967295u;
    state.surface.mode = ProtocolPanelSurfaceMode::blocked;
    return state;
}
// Must change together with `bare_state()`. The keys follow the surface's own order, not that of
// the assignments above: `contract_version` comes before `surface_revision`.
const std::string kBareState =
    R"({"surface":{"surface_id":"panel","contract_version":4294967295,"surface_revision":"r1","mode":"blocked",)"
    R"("control_authority":{"authority":"direct_control"},"headline":"","status":"","current_interactions":[],)"
    R"("controls":[]}})";

// Both cases embed the same state, so a difference between them can come only from the enclosing
// record: `initial_snapshot` sits between two other keys, `panel_state` is last.
TEST(PanelStateAnswers, StreamOpenedAndSelectionApplied) {
    // 18446744073709551615 is the largest unsigned 64-bit value and has to appear digit for digit;
    // passing through a double would round it.
    expect_cases({
        write_case("stream opened", ProtocolPanelStreamOpened{id("st"), bare_state(), 18446744073709551615u},
                   R"({"stream_session_id":"st","initial_snapshot":)" + kBareState +
                       R"(,"next_stream_sequence":18446744073709551615})"),
        write_case("selection that changed nothing",
                   ProtocolPanelStageAdapterSelectionApplied{ProtocolPanelStageAdapterSelectionStatus::no_change,
                                                             id("probe"), bare_state()},
                   R"({"status":"no_change","selected_adapter_id":"probe","panel_state":)" + kBareState + "}"),
    });
}

}  // namespace
