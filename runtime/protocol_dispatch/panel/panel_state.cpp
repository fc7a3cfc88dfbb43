/*
 * Answers the two panel requests, the state read and the stream opening, with the same freshly
 * built surface. Both settle the surface id first, refuse any id other than "workflow-panel" with
 * an ordinary failure payload, and only then let build_panel_surface read the runtime. A refusal
 * is therefore a successful PanelAnswer holding a failure, while an error pair means that an
 * identifier or the surface itself could not be made.
 */
#include "runtime/protocol_dispatch/panel/panel_state.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/failure_codes.h"
#include "runtime/protocol_dispatch/panel/panel_surface.h"
#include "runtime/resident/resident_dispatch_context.h"

namespace {

constexpr std::string_view workflow_panel_id = "workflow-panel";
constexpr std::string_view panel_stream_session_id = "workflow-panel-stream-1";

// The only surface this runtime offers; checked like any identifier.
std::expected<Identifier, ResidentErrorPair> workflow_panel() {
    auto id = Identifier::make(workflow_panel_id);
    if (!id) return std::unexpected(resident_error_pair(id.error()));
    return std::move(*id);
}

// Answered before any work on the runtime.  The id is quoted as given, so a
// trailing space shows as two spaces before "is".
ProtocolResponsePayload unsupported_surface(const Identifier& surface_id) {
    ProtocolFailure failure;
    failure.code = observation_replay::failure_code_text(observation_replay::FailureCode::invalid_panel_surface);
    failure.message = "panel surface " + surface_id.text() + " is not supported";
    return protocol_failure_response(std::move(failure));
}

}  // namespace

PanelAnswer answer_inspect_panel_state(const ResidentDispatchContext& context, std::optional<Identifier> surface_id) {
    auto panel = workflow_panel();
    if (!panel) return std::unexpected(std::move(panel.error()));
    // The default stands in only when the request names no surface, so the comparison below can
    // fail only for an id the caller gave.
    Identifier id = surface_id ? std::move(*surface_id) : std::move(*panel);
    if (id.text() != workflow_panel_id) return unsupported_surface(id);
    auto surface = build_panel_surface(context, std::move(id));
    if (!surface) return std::unexpected(std::move(surface.error()));
    // The numeric value of the response kind is the index of the payload alternative, so the kinds
    // and the alternatives have to stay in the same order.
    return ProtocolResponsePayload(
        std::in_place_index<static_cast<std::size_t>(ProtocolResponseKind::panel_state)>,
        std::make_unique<ProtocolPanelState>(ProtocolPanelState{.surface = std::move(*surface)}));
}

PanelAnswer answer_open_panel_stream(const ResidentDispatchContext& context, ProtocolPanelStreamOpen request) {
    // The check comes before the id is moved from below. A request without an id skips it, because
    // its default is the very constant compared with.
    if (request.surface_id) {
        auto panel = workflow_panel();
        if (!panel) return std::unexpected(std::move(panel.error()));
        if (request.surface_id->text() != workflow_panel_id) return unsupported_surface(*request.surface_id);
    }
    auto panel = workflow_panel();
    if (!panel) return std::unexpected(std::move(panel.error()));
    Identifier id = request.surface_id ? std::move(*request.surface_id) : std::move(*panel);
    auto surface = build_panel_surface(context, std::move(id));
    if (!surface) return std::unexpected(std::move(surface.error()));
    // Made after the surface, so a surface error is the one reported when both would fail.
    auto stream_id = Identifier::make(panel_stream_session_id);
    if (!stream_id) return std::unexpected(resident_error_pair(stream_id.error()));
    // Nothing is recorded: every opening starts the same stream at sequence 1,
    // whatever the request says it has already seen.
    return ProtocolResponsePayload(
        std::in_place_index<static_cast<std::size_t>(ProtocolResponseKind::panel_stream_opened)>,
        std::make_unique<ProtocolPanelStreamOpened>(
            ProtocolPanelStreamOpened{.stream_session_id = std::move(*stream_id),
                                      .initial_snapshot = ProtocolPanelState{.surface = std::move(*surface)},
                                      .next_stream_sequence = 1}));
}
