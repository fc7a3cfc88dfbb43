/*
 * Writes two members of a selected saved selection by opening each member first, then appending
 * its value to the text buffer that the opening returns.
 */
#include "protocol/connection_authority/saved_selection_fields.h"

#include <string>

#include "protocol/codec/compact_object.h"

codec::Result<void> write_connection_saved_selection_device_presentation_json_field(
    codec::CompactObjectWriter& object, const ConnectionPresentationReference& presentation) {
    auto out = object.begin_member("device_presentation");
    // Leave before any value is appended: a failed opening gives no buffer to write into.
    if (!out) return std::unexpected(std::move(out.error()));
    codec::write_json_text(presentation, **out);
    return {};
}

codec::Result<void> write_connection_saved_selection_clear_action_json_field(
    codec::CompactObjectWriter& object, const std::optional<ConnectionSemanticAction>& action) {
    auto out = object.begin_member("clear_action");
    if (!out) return std::unexpected(std::move(out.error()));
    if (action)
        codec::write_json_text(*action, **out);
    else
        **out += "null";
    return {};
}
