#pragma once
// Identifier rules of the replay records.
//
// The records hold `Identifier` as the stream families around them do.  While
// that name stands for a plain text, a blank identifier is refused by a
// member rule (`.checked(...)`) with the validated text's own message
// ("identifier: must not be empty"), right after the member is read; once it
// names the validated text, the text's codec refuses it while reading and the
// rules have nothing left to do.  Both overloads of `check_identifier` exist
// so that the declarations need no change at that swap.
#include <optional>
#include <string_view>
#include <vector>

#include "protocol/codec/error.h"
#include "protocol/sample_stream/validated_text.h"
#include "protocol/stored/validated_text_alias.h"

template <class Kind> class ValidatedText;

namespace replay {

codec::Result<void> check_identifier(std::string_view text);
template <class Kind> codec::Result<void> check_identifier(const ValidatedText<Kind>&) {
    return {};
}

// Member rules, one per shape of identifier member.
codec::Result<void> identifier_rule(const Identifier& id);
codec::Result<void> optional_identifier_rule(const std::optional<Identifier>& id);
codec::Result<void> identifiers_rule(const std::vector<Identifier>& ids);

}  // namespace replay
