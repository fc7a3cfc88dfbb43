#pragma once
// Identifier checks of the replay records.
//
// The records hold `Identifier` as the stream families around them do.  While
// that name stands for a plain text, a blank identifier is refused by the
// record's post-read check with the validated text's own message
// ("identifier: must not be empty"); once it names the validated text, the
// text's codec refuses it while reading and these checks have nothing left to
// do.  Both overloads exist so that the records need no change at the swap.
#include <optional>
#include <string>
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
template <class T> codec::Result<void> check_identifier(const std::optional<T>& value) {
    if (value) return check_identifier(*value);
    return {};
}
template <class T> codec::Result<void> check_identifier(const std::vector<T>& values) {
    for (const auto& v : values)
        if (auto r = check_identifier(v); !r) return r;
    return {};
}

// Every identifier member of a record, in declaration order: the first blank
// one is the failure.
template <class... T> codec::Result<void> check_identifiers(const T&... values) {
    codec::Result<void> result;
    ((result ? (void)(result = check_identifier(values)) : (void)0), ...);
    return result;
}

}  // namespace replay
