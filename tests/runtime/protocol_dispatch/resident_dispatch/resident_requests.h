#pragma once
// Building requests for the resident dispatcher's tests and sending them the
// way the replay entry does.

#include <cstddef>
#include <optional>
#include <utility>

#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/resident_dispatch/resident_dispatch.h"

namespace resident_requests {

// Request variant v carries operation v, with `observation_producer_data_frame`
// left out.
constexpr std::size_t variant_of(ProtocolOperationKind kind) {
    const std::size_t index = protocol_operation_kind_index(kind);
    return index > protocol_operation_kind_index(ProtocolOperationKind::observation_producer_data_frame) ? index - 1
                                                                                                         : index;
}

template <ProtocolOperationKind K, class... Body> ProtocolRequestPayload request_of(Body&&... body) {
    ProtocolRequestPayload request;
    request.value.emplace<variant_of(K)>(std::forward<Body>(body)...);
    return request;
}

// The operation kind is the request's own, as the replay entry works it out.
inline ResidentDispatchResult dispatch(const ResidentDispatchContext& context, ProtocolRequestPayload request,
                                       std::optional<ClientContext> client_context = std::nullopt) {
    const ProtocolOperationKind kind = operation_kind_of_request_payload(request);
    return dispatch_resident_session_request(context, kind, std::move(client_context), std::move(request));
}

}  // namespace resident_requests
