#pragma once
// What every resident-session operation is given for one call, and the
// header every workflow-run projection starts from.

#include <expected>
#include <map>
#include <optional>
#include <string>

#include "core/projection/workflow_run_projection.h"
#include "protocol/common/validated_text.h"
#include "protocol/presentation/presentation_records.h"
#include "runtime/resident/resident_host.h"

struct ConnectionAuthorityRuntime;

// Of a presentation host the runtime reads only its catalog, walked in byte
// order of its keys; an entry may hold no object.
struct ResidentPresentationHost {
    std::map<std::string, std::optional<ProtocolPresentationObject>> catalog;
};

// Built by the caller for one call and lent, unchanged, to every handler.
// The replay viewer fills only `runtime`; every other member has its
// default, so `{.runtime = r}` builds one.
struct ResidentDispatchContext {
    const ResidentRuntime& runtime;
    ResidentHost* host = nullptr;
    const ResidentPresentationHost* presentation_host = nullptr;
    const ConnectionAuthorityRuntime* authority_runtime = nullptr;
    std::optional<ResidentOwner> owner = std::nullopt;
    bool live = false;
};

// Without a projection id the current one; without a client context the
// default one.  The revision is the read model's watermark once it has
// applied an event.
std::expected<ProjectionHeader, ValidationError> build_projection_header(
    const ResidentDispatchContext& context, std::optional<std::string> projection_id = std::nullopt,
    std::optional<ClientContext> client_context = std::nullopt);

// The projection of `state` under `header`, its revision made the state's
// own watermark.  Callers project under a hold of the read lock; an append
// since the header read the watermark would otherwise leave the revision
// naming an older state than the one projected.
ProjectionEnvelope project_with_header(const WorkflowRunProjectionState& state, ProjectionHeader header);

std::expected<ClientContext, ValidationError> default_client_context();
