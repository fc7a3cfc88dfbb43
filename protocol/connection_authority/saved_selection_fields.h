#pragma once
// The two members of a saved selection of kind "selected" that its compact
// text writer leaves to writers of their own: the device presentation and
// the clear action.  Each puts down its comma (unless the member is the
// object's first), its key and its value; an object in raw-value mode takes
// neither and fails with "expected value", writing nothing.

#include <optional>

#include "protocol/codec/error.h"
#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/presentation.h"

namespace codec {
class CompactObjectWriter;
}

// `device_presentation`: always an object, `substitutions` [] when empty.
codec::Result<void> write_connection_saved_selection_device_presentation_json_field(
    codec::CompactObjectWriter& object, const ConnectionPresentationReference& presentation);
// `clear_action`: null when there is none.
codec::Result<void> write_connection_saved_selection_clear_action_json_field(
    codec::CompactObjectWriter& object, const std::optional<ConnectionSemanticAction>& action);
