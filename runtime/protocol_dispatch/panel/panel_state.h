#pragma once
// The two operations that hand out the resident runtime's one panel surface,
// "workflow-panel": its current state, and the opening of its stream.  The
// stream is not kept: opening it answers a first snapshot and fixed stream
// values, so every opening answers the same stream id and sequence 1.

#include <expected>
#include <optional>

#include "protocol/common/validated_text.h"
#include "protocol/envelope/panel_stream.h"
#include "runtime/resident/resident_host.h"

// Only the dispatcher opens the envelope; here it is only named.
struct ProtocolResponsePayload;
struct ResidentDispatchContext;

// The answer (`panel_state`, `panel_stream_opened` or the failure
// "invalid_panel_surface"), or the surface builder's error pair, whose texts
// may be a host's and are therefore owned.
using PanelAnswer = std::expected<ProtocolResponsePayload, ResidentErrorPair>;

// Without a surface id the "workflow-panel" surface.  Any other id than that
// one, byte for byte, is refused before the runtime is looked at.
PanelAnswer answer_inspect_panel_state(const ResidentDispatchContext& context, std::optional<Identifier> surface_id);

// Only the request's `surface_id` is looked at; the sequence and contract
// version it names are accepted as they are.
PanelAnswer answer_open_panel_stream(const ResidentDispatchContext& context, ProtocolPanelStreamOpen request);
