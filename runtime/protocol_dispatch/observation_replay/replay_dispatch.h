#pragma once
// The one door from the viewer into the replay reads: the entry admits the
// replay read operations that the table of operations marks as the viewer's
// and builds the request context; the dispatcher unpacks the recording for
// reads of stream data and calls one handler.  Every failure is an ordinary
// `failure` answer.
//
// Both are defined in dispatch/, above every read they call (reads/), from
// one table of the operations served; this header names only the request
// context, so that it stays as low as the pieces the reads are built on.

#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "protocol/replay/replay_summary.h"
#include "runtime/protocol_dispatch/observation_replay/replay_context.h"

namespace observation_replay {

bool is_admitted_replay_operation(ProtocolOperationKind kind);

DispatchResult dispatch_viewer_observation_replay_request(ObservationReplayRuntime& runtime,
                                                          ProtocolRequestPayload request);
DispatchResult dispatch_observation_replay_request(ReplayRequestContext& context, ProtocolRequestPayload request);

}  // namespace observation_replay
