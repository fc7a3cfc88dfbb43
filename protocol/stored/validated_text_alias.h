#pragma once
// Stand-in for the validated texts until protocol/envelope/validated_text.h is on this branch.
#include <string>
#include <string_view>

#include "protocol/codec/error.h"

using Identifier = std::string;

namespace stored {

// True when the text holds a character outside Unicode White_Space.  Invalid
// UTF-8 never reaches here (the reader refuses it), so a malformed sequence
// simply counts as a non-space character.
bool has_non_space(std::string_view text);

// "identifier: must not be empty" unless the text holds a non-space character.
// Records call it from their post-read check while Identifier is a plain text.
codec::Result<void> require_identifier(std::string_view text);

// Every identifier of a list or fixed array.
template <class List> codec::Result<void> require_identifiers(const List& ids) {
    for (const auto& id : ids)
        if (auto r = require_identifier(id); !r) return r;
    return {};
}

// The same check for another validated text: "<field>: must not be empty".
codec::Result<void> require_validated_text(std::string_view field, std::string_view text);

// An optional validated text is checked only when present.
template <class Optional>
codec::Result<void> require_present(std::string_view field, const Optional& text) {
    if (text) return require_validated_text(field, *text);
    return {};
}

}  // namespace stored
