/*
 * Wraps a resident runtime in a closure that forwards a replay-side request to the resident
 * dispatcher and flattens a returned error pair into one string.
 */
#include "runtime/protocol_dispatch/resident_dispatch/resident_attachment.h"

#include <utility>

#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/resident_dispatch/resident_dispatch.h"
#include "runtime/resident/resident_runtime.h"

observation_replay::ReplayDispatchError resident_dispatch_error(const ResidentErrorPair& error) {
    // A pair of `command_id` and `empty` becomes `command_id: empty`.
    return {error.field_or_code + ": " + error.message};
}

observation_replay::ResidentSessionDispatch attach_resident_runtime(std::shared_ptr<const ResidentRuntime> runtime) {
    // The explanation reference is ignored. `runtime` must not be null, since it is dereferenced
    // on each call.
    return [runtime = std::move(runtime)](ProtocolOperationKind kind, std::optional<ExplanationReference>,
                                          ProtocolRequestPayload request) -> observation_replay::DispatchResult {
        const ResidentDispatchContext context{.runtime = *runtime};
        auto answer = dispatch_resident_session_request(context, kind, std::nullopt, std::move(request));
        if (!answer) return std::unexpected(resident_dispatch_error(answer.error()));
        return std::move(*answer);
    };
}
