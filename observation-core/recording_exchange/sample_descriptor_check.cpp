/*
 * Parses the bytes as a sample-stream descriptor and throws the parsed value away, keeping only
 * success or the parser's message as text.
 */
#include "observation-core/recording_exchange/sample_descriptor_check.h"

#include "protocol/sample_stream/descriptor.h"

namespace recording_exchange {

std::expected<void, std::string> check_sample_stream_descriptor_document(std::string_view bytes) {
    if (auto parsed = read_wire_descriptor_document(bytes); !parsed) return std::unexpected(parsed.error().to_string());
    return {};
}

}  // namespace recording_exchange
