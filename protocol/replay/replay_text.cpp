/*
 * Runs the validated-text check on identifiers held singly, as an optional or in a list, and hands
 * its refusal back unchanged; an absent optional or an empty list passes.
 */
#include "protocol/replay/replay_text.h"

namespace replay {

codec::Result<void> check_identifier(std::string_view text) {
    return stored::require_validated_text("identifier", text);
}

codec::Result<void> identifier_rule(const Identifier& id) { return check_identifier(id); }

codec::Result<void> optional_identifier_rule(const std::optional<Identifier>& id) {
    if (id) return check_identifier(*id);
    return {};
}

// The first blank element fails the whole list.
codec::Result<void> identifiers_rule(const std::vector<Identifier>& ids) {
    for (const auto& id : ids)
        if (auto r = check_identifier(id); !r) return r;
    return {};
}

}  // namespace replay
