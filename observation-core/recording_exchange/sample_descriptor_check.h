#pragma once
// Whether bytes are a readable sample-stream descriptor document.  Kept in a
// unit of its own: the descriptor's view records and the stored manifest's
// model records are declared by two headers that cannot yet meet in one
// translation unit.

#include <expected>
#include <string>
#include <string_view>

namespace recording_exchange {

// Nothing, or the parser's message.
std::expected<void, std::string> check_sample_stream_descriptor_document(std::string_view bytes);

}  // namespace recording_exchange
