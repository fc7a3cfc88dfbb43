/*
 * Builds the header of a workflow-run projection and joins it to a state. Built-in ids pass
 * through the validating factories, and the first one refused ends the build with its error. The
 * header takes its revision from the runtime; projecting then replaces it with the watermark of
 * the state actually used, if that state has one.
 */
#include "runtime/resident/resident_dispatch_context.h"

#include <utility>

#include "runtime/resident/resident_runtime.h"

namespace {

constexpr const char* current_projection_id = "projection-current-1";
constexpr const char* runtime_session = "runtime-session-1";
constexpr const char* first_projection_revision = "projection-revision-1";
constexpr const char* workspace = "workspace-1";
constexpr const char* default_client_session = "client-1";

}  // namespace

std::expected<ClientContext, ValidationError> default_client_context() {
    auto session = Identifier::make(default_client_session);
    if (!session) return std::unexpected(session.error());
    ClientContext context;
    context.client_session_id = std::move(session)->text();
    return context;
}

std::expected<ProjectionHeader, ValidationError> build_projection_header(const ResidentDispatchContext& context,
                                                                         std::optional<std::string> projection_id,
                                                                         std::optional<ClientContext> client_context) {
    ProjectionHeader header;
    // A caller's id is taken as it stands; only the built-in one is validated here.
    if (projection_id) {
        header.projection_id = std::move(*projection_id);
    } else {
        auto id = Identifier::make(current_projection_id);
        if (!id) return std::unexpected(id.error());
        header.projection_id = id->text();
    }
    auto session = Identifier::make(runtime_session);
    if (!session) return std::unexpected(session.error());
    header.runtime_session_or_epoch = session->text();
    // The built-in revision is checked even when the watermark replaces it.
    auto first_revision = OrderingToken::make(first_projection_revision);
    if (!first_revision) return std::unexpected(first_revision.error());
    // `source_watermark()` takes the runtime's shared lock itself, so this function must not be
    // called from inside `read_state`: one thread may not lock a `std::shared_mutex` twice. Before
    // any watermark exists the revision is `projection-revision-1`.
    header.projection_revision = context.runtime.source_watermark().value_or(first_revision->text());
    auto workspace_id = Identifier::make(workspace);
    if (!workspace_id) return std::unexpected(workspace_id.error());
    header.workspace_id = workspace_id->text();
    if (context.host) {
        // Without a host, or when the host has no current project, the header's project id is left
        // as default-built.
        if (auto project = context.host->current_project_id()) header.project_id = std::string(*project);
    }
    if (client_context) {
        header.client_context = std::move(*client_context);
    } else {
        auto fallback = default_client_context();
        if (!fallback) return std::unexpected(fallback.error());
        header.client_context = std::move(*fallback);
    }
    return header;
}

ProjectionEnvelope project_with_header(const WorkflowRunProjectionState& state, ProjectionHeader header) {
    // If the header read `t-4` and an append moved the state to `t-5` before projecting, the
    // projection says `t-5`. A state without a watermark leaves the header's revision alone.
    if (state.source_watermark) header.projection_revision = *state.source_watermark;
    return build_workflow_run_projection(state, std::move(header));
}
