/*
 * Builds the whole panel surface from one projection, one copy of the journal and the parts a host
 * contributes. The order is fixed: the projection with its open interactions, the journal reads,
 * the surface revision, the host parts, and then the controls and the approval view, which looks
 * at the merged controls. The first step that fails ends the build, as do host parts that
 * contradict the projection's project, so no partial surface is handed out. The setup gate, worked
 * out from the host parts, decides which workflow and host parts reach the surface.
 */
#include "runtime/protocol_dispatch/panel/panel_surface.h"

#include <array>
#include <cstddef>
#include <ranges>
#include <utility>
#include <vector>

#include "core/projection/workflow_run_projection.h"
#include "core/projection/workflow_run_queries.h"
#include "runtime/connection_authority/panel_connections.h"
#include "runtime/protocol_dispatch/panel/panel_approvals.h"
#include "runtime/protocol_dispatch/panel/panel_controls.h"
#include "runtime/protocol_dispatch/panel/panel_journal.h"
#include "runtime/protocol_dispatch/panel/panel_last_run.h"
#include "runtime/resident/attachment_inspection.h"
#include "runtime/resident/resident_dispatch_context.h"
#include "runtime/resident/resident_runtime.h"

namespace {

// The panel's mode names the projection's view category one for one, so the
// category converts by position; this holds the two lists together.
static_assert(codec::EnumSpec<ProtocolPanelSurfaceMode>::names == codec::EnumSpec<ProjectionViewCategory>::names);

// Indexed by the numeric value of the mode, so each row must stand at the place of its enumerator.
// The array takes its size from the list of mode names: a surplus row does not compile, but a
// missing one does and leaves the last mode with empty texts.
constexpr std::array<PanelStatusTexts, codec::EnumSpec<ProtocolPanelSurfaceMode>::names.size()> mode_texts{{
    {"Runtime unavailable", "Runtime is unavailable."},
    {"Workspace unknown", "Runtime has not identified a workspace."},
    {"No project", "No workflow project is available."},
    {"Project candidate", "A workflow project candidate is available."},
    {"Setup required", "Workflow setup configuration is required."},
    {"Ready", "No workflow run is waiting."},
    {"Run planned", "Workflow run is planned and waiting to start."},
    {"Run starting", "Workflow run is starting."},
    {"Run active", "Workflow run is active."},
    {"Waiting for interaction", "Runtime is waiting for a response."},
    {"Control pending", "Workflow run is waiting for lifecycle control."},
    {"Blocked", "Workflow progress is blocked."},
    {"Run finished", "Workflow run reached a terminal state."},
    {"Evidence detail", "Historical workflow evidence is available."},
    {"Runtime health", "Administrative runtime health is available."},
}};

// Indexed by the numeric value of the terminal state, under the same rule of order. These rows
// take the place of the general "Run finished" row when a run summary tells how the run ended.
constexpr std::array<PanelStatusTexts, codec::EnumSpec<TerminalState>::names.size()> terminal_texts{{
    {"Run completed", "Workflow run reached the completed terminal state."},
    {"Run rejected", "Workflow run reached the rejected terminal state."},
    {"Run superseded", "Workflow run reached the superseded terminal state."},
    {"Run retired", "Workflow run reached the retired terminal state."},
    {"Run passed", "Workflow run reached the passed terminal state."},
    {"Run failed", "Workflow run reached the failed terminal state."},
    {"Run interrupted", "Workflow run was interrupted."},
    {"Run skipped", "Workflow run reached the skipped terminal state."},
    {"Run succeeded", "Workflow run reached the succeeded terminal state."},
    {"Run canceled", "Workflow run was canceled."},
    {"Run lost", "Workflow run reached the lost terminal state."},
    {"Run resolved", "Workflow run reached the resolved terminal state."},
    {"Run timed out", "Workflow run timed out."},
    {"Run withdrawn", "Workflow run reached the withdrawn terminal state."},
}};

constexpr std::string_view project_scope_code = "panel_project_scope";
constexpr std::string_view project_scope_message = "target panel setup contains conflicting project scopes";

// The workflow-run entries of the projection's request and run correlation.
std::vector<std::string_view> correlated_runs(const ProjectionEnvelope& projection) {
    // The result holds views and not copies, so it may be used only while the projection lives.
    // Duplicates are kept: a run listed twice counts as two entries, and current_workflow_run_id
    // then no longer takes it as the single run.
    std::vector<std::string_view> runs;
    for (const ObjectReference& reference : projection.request_run_correlation) {
        if (reference.object_type == ObjectType::workflow_run) runs.push_back(reference.object_id);
    }
    return runs;
}

ProtocolPanelInteraction panel_interaction(const InteractionRequest& request) {
    ProtocolPanelInteraction interaction;
    interaction.interaction_id = Identifier(request.interaction_id);
    interaction.workflow_run_id = Identifier(request.workflow_run_id);
    interaction.stage_id = request.stage_id;
    interaction.prompt = request.prompt;
    // Without a presentation the title, headline, status label, expected observation and helper
    // lines keep their defaults; the prompt and the allowed responses are filled in either way.
    if (request.presentation) {
        interaction.title = request.presentation->title;
        interaction.headline = request.presentation->headline;
        interaction.status_label = request.presentation->status_label;
        interaction.expected_observation = request.presentation->expected_observation;
        interaction.helper_lines = request.presentation->helper_lines;
    }
    interaction.allowed_responses = request.allowed_responses;
    return interaction;
}

// The newest notice of the run with some text once trimmed; an empty or
// blank notice does not hide an older one.
std::optional<ProtocolPanelUserMessage> latest_user_message(const ResidentRuntime& runtime, std::string_view run_id) {
    const std::vector<NoticeProjection> notices = runtime.notices_for_run(run_id);
    for (const NoticeProjection& notice : notices | std::views::reverse) {
        // The trimmed text is a view of the notice held in the local list, so it is copied into
        // the message before that list goes away. With the messages "Started", " Waiting " and a
        // blank one, oldest first, the loop skips the blank one and returns "Waiting".
        const std::string_view text = trim_white_space(notice.message);
        if (text.empty()) continue;
        return ProtocolPanelUserMessage{.level = ProtocolPanelUserMessageLevel::info,
                                        .text = std::string(text),
                                        .notice_id = Identifier(notice.notice_id),
                                        .workflow_run_id = Identifier(notice.workflow_run_id),
                                        .stage_id = notice.stage_id};
    }
    return std::nullopt;
}

// A host may only describe the project the projection is about: a setup
// project or a channel card naming another one (or any one, when the
// projection names none) is a conflict.  A card without a project id matches
// only a projection without one.
bool project_scopes_conflict(const PanelHostParts& parts, const std::optional<std::string>& project_id) {
    // A setup project without an id passes here, unlike a card without one in the loop below. The
    // last comparison also holds when the projection has no project, so setup project "a"
    // conflicts with a projection that names none.
    if (parts.setup_bootstrap && parts.setup_bootstrap->project && parts.setup_bootstrap->project->project_id &&
        parts.setup_bootstrap->project->project_id != project_id) {
        return true;
    }
    if (parts.display_surface) {
        for (const ProtocolPanelChannelCard& card : parts.display_surface->channel_cards) {
            if (card.project_id != project_id) return true;
        }
    }
    return false;
}

// Open unless the host shows a project candidate or a setup that is not ready.
bool setup_gate_open(const PanelHostParts& parts) {
    if (parts.project_creation_surface) return false;
    return !parts.setup_bootstrap || parts.setup_bootstrap->readiness == ProtocolPanelSetupReadiness::ready;
}

// The two host cases tested first are the ones that close the setup gate in setup_gate_open, so
// the two functions have to change together. When both apply, the project candidate wins over the
// unfinished setup.
ProtocolPanelSurfaceMode surface_mode(const PanelHostParts& parts, const ProjectionEnvelope& projection) {
    if (parts.project_creation_surface) return ProtocolPanelSurfaceMode::project_candidate;
    if (parts.setup_bootstrap && parts.setup_bootstrap->readiness != ProtocolPanelSetupReadiness::ready) {
        return ProtocolPanelSurfaceMode::setup_configuration_required;
    }
    return static_cast<ProtocolPanelSurfaceMode>(projection.projection_kind);
}

// Every allowed response of every open interaction, in order; the first
// response without a control stops the build.
std::expected<std::vector<ProtocolPanelControl>, ResidentErrorPair> build_answer_controls(
    const std::vector<InteractionRequest>& interactions) {
    std::vector<ProtocolPanelControl> answer_controls;
    for (const InteractionRequest& request : interactions) {
        for (const InteractionResponse& response : request.allowed_responses) {
            // Each response gets a control of its own: two interactions with two and three allowed
            // responses give five controls. An error drops the controls already built, so the
            // caller gets all of them or none.
            auto control = answer_control_for_response(request, response);
            if (!control) return std::unexpected(resident_error_pair(control.error()));
            answer_controls.push_back(std::move(*control));
        }
    }
    return answer_controls;
}

// What the surface shows of the last and the current run, all read from one
// copy of the journal.
struct RunJournalReads {
    std::optional<ProtocolPanelRunSummary> last_run_summary;
    std::optional<ProtocolPanelUserMessage> user_message;
    std::optional<ProtocolPanelConsoleReference> console_reference;
    std::vector<ProtocolPanelStageResult> stage_results;
    std::optional<ProtocolBackendAttachmentInspectionDiagnostics> attachment_diagnostics;
};

// The summary is found first because the later reads lean on it: the current run may fall back on
// it, and the stage results and attachment diagnostics are those of its run. Without a summary
// both of these stay empty.
RunJournalReads read_run_journal(const ResidentRuntime& runtime, const std::vector<EventEnvelope>& journal,
                                 const ProjectionEnvelope& projection) {
    RunJournalReads reads;
    reads.last_run_summary = find_last_run_summary(journal, projection);
    // The message belongs to the current run, which need not be the last ended one. While run B is
    // the only correlated run and run A is the last to have ended, the message is looked up for B
    // and the stage results for A.
    const std::optional<std::string> run_id = current_workflow_run_id(projection, reads.last_run_summary);
    if (run_id) reads.user_message = latest_user_message(runtime, *run_id);
    // The console run is selected separately, so the console reference may belong to another run
    // than the message or the summary.
    if (const std::optional<std::string> console_run = select_console_run(runtime, journal, projection)) {
        reads.console_reference = find_console_reference(journal, *console_run);
    }
    reads.stage_results = build_last_run_stage_results(journal, reads.last_run_summary);
    if (reads.last_run_summary) {
        reads.attachment_diagnostics =
            find_attachment_inspection_diagnostics(journal, reads.last_run_summary->workflow_run_id.text());
    }
    return reads;
}

// The host's parts of the surface; without a host, none.  The connection
// views are built with or without a host: each build reads a snapshot, which
// moves the publication stamp as any snapshot read does.
std::expected<PanelHostParts, ResidentErrorPair> contribute_host_parts(
    const ResidentDispatchContext& context, const ProjectionEnvelope& projection, const Identifier& surface_id,
    const OrderingToken& surface_revision, const std::vector<InteractionRequest>& interactions,
    const RunJournalReads& reads) {
    std::optional<PanelConnectionOverview> connection_overview;
    std::optional<PanelConnectionBindings> connection_bindings;
    // The two views come as a pair: without a project id or without an authority runtime, the host
    // gets neither.
    if (projection.project_id && context.authority_runtime) {
        connection_overview = build_panel_connection_overview(*context.authority_runtime, *projection.project_id);
        connection_bindings = build_panel_connection_bindings(*context.authority_runtime, *projection.project_id);
    }
    if (!context.host) return PanelHostParts{};
    // The host is shown the id, revision, interactions and run reads that the surface itself will
    // carry. The run reads must still be whole at this point; place_run_and_host_parts moves them
    // away only later.
    PanelHostInput input{.projection = projection,
                         .runtime = &context.runtime,
                         .surface_id = surface_id.text(),
                         .surface_revision = surface_revision.text(),
                         .current_interactions = interactions,
                         .last_run_stage_results = reads.stage_results,
                         .last_run_summary = reads.last_run_summary,
                         .connection_overview = std::move(connection_overview),
                         .connection_bindings = std::move(connection_bindings),
                         .owner = context.owner};
    auto contributed = context.host->contribute_panel_parts(input);
    if (!contributed) return std::unexpected(std::move(contributed.error()));
    // This call gets the controls by access to the host's own result, before that is handed on.
    // The merge and the approval view therefore work with the list as this step leaves it.
    if (context.live) block_for_live_capture(*context.host, contributed->controls);
    return std::move(*contributed);
}

// The primary control is named by its id and not by a pointer or position, so the choice survives
// the move of the controls into the merged list, where they stand at other positions.
struct WorkflowControls {
    std::vector<ProtocolPanelControl> controls;
    std::optional<std::string> primary_control_id;
};

// The projection's workflow actions, offered only while the setup gate is open.
WorkflowControls workflow_controls(const ProjectionEnvelope& projection, bool gate_open) {
    WorkflowControls workflow;
    if (gate_open) {
        for (const ActionControl& action : projection.action_controls) {
            workflow.controls.push_back(workflow_action_control(action));
        }
        // Chosen before the merge and from the workflow controls alone, so answer, host and
        // authority controls are no candidates. With the gate closed the list is empty and no
        // primary control is named.
        workflow.primary_control_id = select_primary_control(workflow.controls);
    }
    return workflow;
}

// Answer controls first, then workflow, host and authority controls.
std::vector<ProtocolPanelControl> merge_controls(std::vector<ProtocolPanelControl> answer_controls,
                                                 std::vector<ProtocolPanelControl>& workflow_controls,
                                                 const std::vector<ProtocolPanelControl>& host_controls,
                                                 std::vector<ProtocolPanelControl>& authority_controls) {
    // The order of the result is fixed by the order of the insertions. Two answer, three workflow,
    // one host and one authority control end up at positions 0 to 1, 2 to 4, 5 and 6. The elements
    // of the workflow and authority lists are moved from, so the caller must not read those lists
    // afterwards.
    std::vector<ProtocolPanelControl> controls = std::move(answer_controls);
    controls.insert(controls.end(), std::make_move_iterator(workflow_controls.begin()),
                    std::make_move_iterator(workflow_controls.end()));
    for (const ProtocolPanelControl& control : host_controls) {
        // A host control is not taken over as it stands: what goes onto the surface is the control
        // this call returns for it. The other three groups are merged as they were built.
        controls.push_back(recompute_host_control_approval(control));
    }
    controls.insert(controls.end(), std::make_move_iterator(authority_controls.begin()),
                    std::make_move_iterator(authority_controls.end()));
    return controls;
}

// Mode and texts travel together, so that the headline and status on the surface always belong to
// the mode beside them.
struct SurfaceStatus {
    ProtocolPanelSurfaceMode mode;
    PanelStatusTexts texts;
};

// With an open interaction a failed run shows "Waiting for interaction" and not "Run failed". Only
// the mode and texts change: the setup gate is worked out separately, so an unfinished setup still
// withholds the workflow controls although its mode is no longer shown.
SurfaceStatus surface_status(const PanelHostParts& parts, const ProjectionEnvelope& projection,
                             const std::optional<ProtocolPanelRunSummary>& last_run_summary, bool interaction_open) {
    ProtocolPanelSurfaceMode mode = surface_mode(parts, projection);
    PanelStatusTexts texts = panel_status_texts(mode, last_run_summary);
    if (interaction_open) {
        // An open interaction outranks every other state.
        mode = ProtocolPanelSurfaceMode::waiting_for_interaction;
        // The table is read directly because this mode has no texts that depend on a run summary.
        texts = mode_texts[static_cast<std::size_t>(mode)];
    }
    return {mode, texts};
}

// Moves the run reads and the host parts onto the surface; some host parts
// land only while the setup gate is open.
void place_run_and_host_parts(ProtocolPanelSurface& surface, RunJournalReads& reads, PanelHostParts& parts,
                              bool gate_open, const ProjectionEnvelope& projection) {
    // Must come before the next line, which moves the summary away: the context may have to take
    // its run id from it.
    if (gate_open) surface.workflow_context = build_workflow_context(projection, reads.last_run_summary);
    surface.last_run_summary = std::move(reads.last_run_summary);
    surface.last_run_stage_results = std::move(reads.stage_results);
    if (gate_open) surface.resident_stage_plans = std::move(parts.resident_stage_plans);
    // Worked out from the proof before the next line moves it out of the parts.
    surface.state_freshness = state_freshness(parts.hardware_proof);
    surface.hardware_proof = std::move(parts.hardware_proof);
    if (gate_open) surface.hardware_operations_readiness = std::move(parts.hardware_operations_readiness);
    surface.published_evidence_index = std::move(parts.published_evidence_index);
    surface.stage_adapter_attachment_inspection_diagnostics = std::move(reads.attachment_diagnostics);
    surface.user_message = std::move(reads.user_message);
    surface.console_reference = std::move(reads.console_reference);
    // The setup and the project candidate go out whatever the gate says, since they are what
    // closes it; held back, they would leave the panel unable to show why the workflow parts are
    // absent.
    surface.setup_bootstrap = std::move(parts.setup_bootstrap);
    surface.project_creation_surface = std::move(parts.project_creation_surface);
    // A closed gate hides the display but does not excuse its cards: project_scopes_conflict has
    // looked at them before this point.
    if (gate_open) surface.display_surface = std::move(parts.display_surface);
}

}  // namespace

PanelStatusTexts panel_status_texts(ProtocolPanelSurfaceMode mode,
                                    const std::optional<ProtocolPanelRunSummary>& last_run_summary) {
    // A terminal projection without a summary falls through to the general row, so the panel says
    // "Run finished"; with the summary of a canceled run it says "Run canceled". For the other
    // modes the summary is ignored.
    if (mode == ProtocolPanelSurfaceMode::terminal_result && last_run_summary) {
        return terminal_texts[static_cast<std::size_t>(last_run_summary->terminal_state)];
    }
    return mode_texts[static_cast<std::size_t>(mode)];
}

std::optional<std::string> current_workflow_run_id(const ProjectionEnvelope& projection,
                                                   const std::optional<ProtocolPanelRunSummary>& last_run_summary) {
    const std::vector<std::string_view> runs = correlated_runs(projection);
    // Only a single correlated run is unambiguous. With runs A and B correlated, an active
    // projection gives no current run, while a terminal one gives the run of the summary. The same
    // fallback serves a terminal projection that correlates no run at all.
    if (runs.size() == 1) return std::string(runs.front());
    if (projection.projection_kind == ProjectionViewCategory::terminal_result && last_run_summary) {
        return last_run_summary->workflow_run_id.text();
    }
    return std::nullopt;
}

std::optional<ProtocolPanelWorkflowContext> build_workflow_context(
    const ProjectionEnvelope& projection, const std::optional<ProtocolPanelRunSummary>& last_run_summary) {
    // At least one correlated run is needed for a context, but not exactly one: with several, the
    // context is still built and its current run id may be absent.
    if (correlated_runs(projection).empty()) return std::nullopt;
    return ProtocolPanelWorkflowContext{
        .projection_kind = projection.projection_kind,
        .workspace_id = projection.workspace_id,
        .project_id = projection.project_id,
        .target_family_context = projection.target_family_context,
        .current_workflow_run_id = current_workflow_run_id(projection, last_run_summary)};
}

std::expected<ProtocolPanelSurface, ResidentErrorPair> build_panel_surface(const ResidentDispatchContext& context,
                                                                           Identifier surface_id) {
    const ResidentRuntime& runtime = context.runtime;

    // Made before read_state, so that a failure ends the build before the interactions are
    // collected and the callback only has to move the finished header into the projection. The
    // header is used up there and must not be read again.
    auto header = build_projection_header(context);
    if (!header) return std::unexpected(resident_error_pair(header.error()));
    // The interactions and the projection come from one state, so every
    // answer control belongs to an interaction the projection shows.  Each
    // runtime read holds its shared lock for that read only; the
    // connection-authority reads below take that state's locks with no
    // runtime lock held, so the two are never nested the wrong way round.
    std::vector<InteractionRequest> interactions;
    ProjectionEnvelope projection = runtime.read_state([&](const WorkflowRunProjectionState& state) {
        // The requests are copied while the state is held for reading. The pointers must not be
        // kept past this callback, because the state may change once the read is over.
        for (const InteractionRequest* request : visible_interaction_requests(state)) interactions.push_back(*request);
        return project_with_header(state, std::move(*header));
    });
    auto answer_controls = build_answer_controls(interactions);
    if (!answer_controls) return std::unexpected(std::move(answer_controls.error()));

    // One copy of the journal serves every journal read of this build, so
    // they all see the same journal even while the owner appends.
    std::vector<EventEnvelope> journal = runtime.clone_journal();
    RunJournalReads reads = read_run_journal(runtime, journal, projection);
    // Takes over the journal copy, so whatever needs the events themselves has to run before this
    // line; the steps below work from the panel journal.
    const PanelJournal panel_journal = read_panel_journal(std::move(journal));
    // The surface revision and the approval view both rest on the pending
    // request and the revision tokens: worked out once, they agree.
    const PanelRevisionTokens revision_tokens = panel_revision_tokens(context, panel_journal);
    std::optional<PendingPanelApprovalRequest> pending_approval = find_pending_approval_request(panel_journal);
    // A null pointer stands for no pending request. The request is only lent here, because
    // build_approval_request_view takes it over further down; the revision must therefore be
    // computed first.
    auto surface_revision = compute_surface_revision(revision_tokens, pending_approval ? &*pending_approval : nullptr);
    if (!surface_revision) return std::unexpected(resident_error_pair(surface_revision.error()));

    // The host is asked after the revision is settled, because it is given that revision. The
    // parts it returns are thus no input to the revision.
    auto host_parts = contribute_host_parts(context, projection, surface_id, *surface_revision, interactions, reads);
    if (!host_parts) return std::unexpected(std::move(host_parts.error()));
    PanelHostParts& parts = *host_parts;
    if (project_scopes_conflict(parts, projection.project_id)) {
        return std::unexpected(ResidentErrorPair{std::string(project_scope_code), std::string(project_scope_message)});
    }
    // Worked out once from the host parts and used both for the workflow controls and for placing
    // the parts, so the two cannot disagree. It has to be read before the parts are moved onto the
    // surface.
    const bool gate_open = setup_gate_open(parts);
    WorkflowControls workflow = workflow_controls(projection, gate_open);

    // This one value feeds the authority controls, the approval view and the surface's own
    // authority field, which therefore agree with each other.
    const ProtocolControlAuthority authority = current_control_authority(panel_journal);
    auto authority_controls = control_authority_actions(authority);
    if (!authority_controls) return std::unexpected(resident_error_pair(authority_controls.error()));
    std::vector<ProtocolPanelControl> controls =
        merge_controls(std::move(*answer_controls), workflow.controls, parts.controls, *authority_controls);

    // Comes after the merge because it is given the complete list of controls. It gets the
    // revision token without the observation consumer as well as the finished surface revision,
    // and it takes over the pending request.
    std::optional<ProtocolPanelControlApprovalRequest> pending_request =
        build_approval_request_view(context, std::move(pending_approval), revision_tokens.without_observation_consumer,
                                    surface_id, *surface_revision, authority, controls);
    // Has to run before place_run_and_host_parts, since it reads the summary and the host parts
    // that are moved there. Its interaction flag comes from the same list that gave the answer
    // controls.
    const SurfaceStatus status = surface_status(parts, projection, reads.last_run_summary, !interactions.empty());

    ProtocolPanelSurface surface;
    // The id and the revision are moved only now, after the host and the approval view have read
    // them.
    surface.surface_id = std::move(surface_id);
    surface.contract_version = 21;
    surface.surface_revision = std::move(*surface_revision);
    surface.mode = status.mode;
    surface.control_authority = ProtocolControlAuthorityState{.authority = authority};
    surface.headline = std::string(status.texts.headline);
    surface.status = std::string(status.texts.status);
    surface.current_interactions.reserve(interactions.size());
    for (const InteractionRequest& request : interactions)
        surface.current_interactions.push_back(panel_interaction(request));
    surface.controls = std::move(controls);
    surface.pending_control_approval_request = std::move(pending_request);
    surface.primary_control_id = std::move(workflow.primary_control_id);
    // Comes last because it empties the run reads and the host parts; a step that still needs
    // either belongs above it.
    place_run_and_host_parts(surface, reads, parts, gate_open, projection);
    return surface;
}
