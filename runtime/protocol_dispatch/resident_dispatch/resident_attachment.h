#pragma once
// Attaching a resident runtime to the replay entry: the closure that the
// replay dispatcher calls for every operation outside the replay set.  This
// viewer attaches none; a host that owns a resident runtime installs it in
// `ReplayRequestContext::resident_runtime`.

#include <memory>

#include "runtime/protocol_dispatch/observation_replay/replay_context.h"
#include "runtime/resident/resident_host.h"

class ResidentRuntime;

// The hook's error for the dispatcher's error pair: "field: message".
observation_replay::ReplayDispatchError resident_dispatch_error(const ResidentErrorPair& error);

// Each call builds a dispatch context holding the runtime alone (no host,
// presentation host, authority runtime or owner, not live), passes no client
// context, and turns the dispatcher's error pair (a validation error, the
// panel's or a host's refusal) into the hook's error "field: message".  The
// closure shares ownership of the runtime, so the runtime outlives every
// request context the closure is copied into.
observation_replay::ResidentSessionDispatch attach_resident_runtime(std::shared_ptr<const ResidentRuntime> runtime);
