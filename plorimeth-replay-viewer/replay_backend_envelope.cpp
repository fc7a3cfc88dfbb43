/*
 * Answers one request envelope, given either as a parsed JSON value or as posted text. Both entry
 * points read a payload, move it into the same dispatch function and write the response back in
 * the form the request came in. The first step that fails ends the call, and its error travels
 * back as plain text.
 */
#include "plorimeth-replay-viewer/replay_backend_envelope.h"

#include "protocol/envelope/failure.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"

namespace viewer::backend::envelope {
namespace {

// The replay entry. Replay dispatch will serve the replay read operations
// here; until then every operation gets the answer the entry gives to an
// operation it does not admit.
std::expected<ProtocolResponsePayload, std::string> dispatch_viewer_observation_replay_request(
    ProtocolRequestPayload request) {
    // The answer depends on the request's operation kind alone; the rest of the payload is not
    // looked at.
    return protocol_failure_response(unsupported_protocol_operation_failure(operation_kind_of_request_payload(request)));
}

}  // namespace

std::expected<codec::JsonValue, std::string> answer_request_value(const codec::JsonValue& request) {
    const codec::JsonObject* object = request.as_object();
    // An array, number or null has no object to point at, so it is refused before the dereference
    // below.
    if (object == nullptr) return std::unexpected("a request envelope value is a JSON object");
    auto payload = read_protocol_request_payload_from_value(*object);
    if (!payload) return std::unexpected(payload.error().to_string());
    auto answer = dispatch_viewer_observation_replay_request(std::move(*payload));
    if (!answer) return std::unexpected(std::move(answer.error()));
    auto value = serialize_protocol_response_payload_to_value(*answer);
    if (!value) return std::unexpected(value.error().to_string());
    return std::move(*value);
}

std::expected<std::string, std::string> answer_request_text(std::string_view body) {
    auto request = parse_protocol_request_body(body);
    if (!request) return std::unexpected(request.error().to_string());
    auto answer = dispatch_viewer_observation_replay_request(std::move(*request));
    if (!answer) return std::unexpected(std::move(answer.error()));
    std::string text;
    // The writer fills `text` in place; on failure the string is dropped, so no partly written
    // answer gets out.
    if (auto written = write_protocol_response_payload(*answer, text); !written) {
        return std::unexpected(written.error().to_string());
    }
    return text;
}

}  // namespace viewer::backend::envelope
