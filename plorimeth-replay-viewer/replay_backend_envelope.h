#pragma once
// The request and response envelopes and the replay entry, behind plain JSON
// in and out. This part of the replay backend sits in its own translation
// unit because the publication store's headers still declare Identifier and
// OrderingToken as plain texts, which cannot meet the envelope's validated
// texts in one file.

#include <expected>
#include <string>
#include <string_view>

#include "protocol/codec/value.h"

namespace viewer::backend::envelope {

// Reads `request` as a request envelope and answers it through the replay
// entry: the answer as a value tree (sorted keys), or the request reader's
// text or a dispatch error's debug text.
std::expected<codec::JsonValue, std::string> answer_request_value(const codec::JsonValue& request);

// Reads posted bytes as one request envelope (only white space after it) and
// answers it through the replay entry, as compact JSON in declaration order.
std::expected<std::string, std::string> answer_request_text(std::string_view body);

}  // namespace viewer::backend::envelope
