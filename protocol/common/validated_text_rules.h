#pragma once
// The stored records hold the system's validated texts; the rules below check
// them as members where a record reads them through a plain text.
#include <optional>
#include <string>
#include <string_view>

#include "protocol/codec/error.h"

#include "protocol/common/validated_text.h"

namespace stored {

// True when the text holds a character outside Unicode White_Space.  Invalid
// UTF-8 never reaches here (the reader refuses it), so a malformed sequence
// simply counts as a non-space character.
bool has_non_space(std::string_view text);

// "<field>: must not be empty" unless the text holds a non-space character.
codec::Result<void> require_validated_text(std::string_view field, std::string_view text);

// Member rules (codec::required(...).checked(&rule)) for the validated texts
// while Identifier is a plain text; an absent optional text is not checked.
codec::Result<void> identifier_rule(const Identifier& text);
codec::Result<void> optional_identifier_rule(const std::optional<Identifier>& text);
codec::Result<void> optional_timestamp_rule(const std::optional<std::string>& text);

// Every identifier of a list or fixed array.
template <class List> codec::Result<void> identifiers_rule(const List& ids) {
    for (const auto& id : ids)
        if (auto r = identifier_rule(id); !r) return r;
    return {};
}

}  // namespace stored
