#pragma once
// Validated texts as the sample-stream records hold them.
//
// The envelope's own validated-text types are not on this branch yet; until
// they are, an identifier or timestamp is held as its plain text and each
// record checks it in its post-read check, with the same printed error
// ("identifier: must not be empty", "timestamp: must not be empty").  The
// aliases are the same declarations other families use, so they coexist.
#include <string>
#include <string_view>

#include "protocol/codec/error.h"

using Identifier = std::string;
using Timestamp = std::string;

namespace sample_stream_text {

// True when the text holds a code point outside the Unicode White_Space set.
bool has_non_whitespace(std::string_view text);

// Fails with "<kind>: must not be empty" unless the text has a visible character.
codec::Result<void> require_identifier(std::string_view text);
codec::Result<void> require_timestamp(std::string_view text);

}  // namespace sample_stream_text
