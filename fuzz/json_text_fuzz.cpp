// The JSON text reader, with write-then-read oracles: whatever it accepts,
// the writers write as text that reads back to the same value, and a second
// round writes the same bytes.  The request union stands for the typed
// readers (it reaches most records of the protocol).

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "protocol/codec/codec.h"
#include "protocol/envelope/request_payload.h"

namespace {

using fuzz_support::broken;

void check_value(std::string_view text) {
    auto value = codec::parse_json(text);
    if (!value) return;
    const std::string compact = codec::to_json_text(*value);
    auto again = codec::parse_json(compact);
    if (!again) broken("compact text of an accepted value does not read back", again.error().to_string());
    if (!(*again == *value)) broken("compact text reads back as another value", compact);
    if (codec::to_json_text(*again) != compact) broken("a second round writes other compact bytes", compact);
    auto pretty = codec::parse_json(codec::to_json_pretty(*value));
    if (!pretty) broken("pretty text of an accepted value does not read back", pretty.error().to_string());
    if (!(*pretty == *value)) broken("pretty text reads back as another value", compact);
}

void check_request(std::string_view text) {
    auto request = codec::read_json_text<ProtocolRequestPayload>(text);
    if (!request) return;
    const std::string written = codec::write_json_text(*request);
    auto again = codec::read_json_text<ProtocolRequestPayload>(written);
    if (!again) broken("a written request does not read back", written + "\n" + again.error().to_string());
    if (!(*again == *request)) broken("a written request reads back as another request", written);
    if (codec::write_json_text(*again) != written) broken("a request read back writes other bytes", written);
    auto from_value = codec::read_json_value<ProtocolRequestPayload>(codec::write_json_value(*request));
    if (!from_value) broken("the value form of a request does not read back", from_value.error().to_string());
    if (codec::write_json_text(*from_value) != written) broken("the value form reads back as another request", written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::text_of(data, size);
    check_value(text);
    check_request(text);
    return 0;
}
