/*
 * Turns one resident-session request into one response by switching on the variant the payload
 * holds and handing its body to a handler. Commands, events, health and projections are read from
 * the resident runtime, while the stream inspections are given nothing but the request body.
 * Expected misses, such as an unknown command or a page size of zero, come back as failure
 * responses inside a successful result; the error pair is left to handlers whose result type
 * carries one. The request is taken by value so that a body can be moved out of it.
 */
#include "runtime/protocol_dispatch/resident_dispatch/resident_dispatch.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "core/projection/workflow_run_projection.h"
#include "protocol/envelope/failure.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/connection_authority/snapshot_read.h"
#include "runtime/protocol_dispatch/panel/panel_state.h"
#include "runtime/protocol_dispatch/observation_replay/replay_answers.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/stream_inspection/stream_inspection.h"
#include "runtime/resident/resident_runtime.h"

namespace {

using Kind = ProtocolOperationKind;
using Answer = ProtocolResponseKind;
using observation_replay::FailureCode;
using observation_replay::new_protocol_failure;
using observation_replay::replay_answer;

constexpr const char* runtime_instance = "runtime-smoke-1";

// The request variants follow the operation kinds with
// `observation_producer_data_frame` left out, since no request carries it.
constexpr std::size_t variant_of(Kind kind) {
    // Closes the gap the left-out kind makes: if that kind had index 10, kind 9 would stay at 9
    // and kind 11 would map to 10. The left-out kind itself must not be passed, because it would
    // yield the position of the variant after it.
    const std::size_t index = protocol_operation_kind_index(kind);
    return index > protocol_operation_kind_index(Kind::observation_producer_data_frame) ? index - 1 : index;
}

// The request body of operation `K`.  Several operations share a body type,
// so the body is picked by its position, never by its type.
template <Kind K> auto&& body_of(ProtocolRequestPayload& request) {
    // `get_if` gives null when the request holds another variant, so this may be used only inside
    // the case that matched `K`. The result is an rvalue reference into `request`: nothing moves
    // until a caller binds it to a value, and it stays valid as long as the request does.
    return std::move(*std::get_if<variant_of(K)>(&request.value));
}

ProtocolResponsePayload failure(ProtocolFailure failure) { return protocol_failure_response(std::move(failure)); }

ProtocolResponsePayload resident_session_required(std::string message) {
    return failure(new_protocol_failure(FailureCode::resident_session_required, std::move(message)));
}

}  // namespace

ProtocolFailure command_result_not_found_failure(std::string_view command_id) {
    return new_protocol_failure(FailureCode::command_result_not_found,
                                "no command result for command " + std::string(command_id));
}

ProtocolResponsePayload answer_get_command_result(const ResidentRuntime& runtime, std::string_view command_id) {
    auto found = runtime.find_command_result(command_id);
    // A miss is an ordinary answer to the client, so it does not use the error pair.
    if (!found) return failure(command_result_not_found_failure(command_id));
    return replay_answer<Answer::command_result>(ProtocolCommandResult{std::move(*found)});
}

ProtocolResponsePayload answer_poll_events(const ResidentRuntime& runtime, const ProtocolEventCursor& cursor) {
    std::vector<ProtocolEvent> events;
    // The runtime returns its own vector of events, so they can be moved into the protocol
    // wrappers in journal order without a copy.
    for (auto& event : runtime.poll_journal_events(event_filter(cursor))) events.push_back({std::move(event)});
    return replay_answer<Answer::events>(std::move(events));
}

ProtocolResponsePayload answer_query_events(const ResidentRuntime& runtime, ProtocolEventCursor cursor) {
    // Zero is refused rather than read as "no limit given"; an absent value takes the default
    // below.
    if (cursor.max_events && *cursor.max_events == 0)
        return failure(
            new_protocol_failure(FailureCode::event_query_limit_invalid, "event query max_events must be positive"));
    // Absent gives 256, 10 gives 10, and 5000 is cut to 1024. The result is at least 1, which the
    // `back()` call below relies on.
    const std::size_t limit = std::min(cursor.max_events.value_or(kDefaultEventQueryLimit), kMaxEventQueryLimit);
    // One event beyond the page only tells whether there are more.
    JournalEventPage page = runtime.query_journal_event_page(event_filter(cursor), limit + 1);

    ProtocolEventBatch batch;
    // The watermark describes the journal read, so it is passed on unchanged even when the page is
    // trimmed below.
    batch.source_watermark = page.source_watermark;
    std::optional<std::string> resume_after;
    if (page.events.size() > limit) {
        // With a limit of 256 and 257 events read, the last one is discarded and the cursor
        // resumes after event 256, so the discarded event opens the next page. The resize must
        // come before `back()`, or the cursor would step over an event that was not handed out.
        page.events.resize(limit);
        batch.has_more = true;
        resume_after = page.events.back().ordering_token;
    } else {
        // Resume after the journal's end rather than after the watermark:
        // events the fold skipped (a repeated event id) lie past the
        // watermark, and a cursor left before them would hand them out again
        // on every later query.  Without repeats the two are the same token.
        resume_after = page.last_ordering_token;
    }
    // A journal token that is not a valid ordering token leaves the cursor
    // where the request had it.
    if (resume_after) {
        // Only the position changes. The rest of the request's cursor is returned as it came, so
        // the client can send `next_cursor` back and continue the same query.
        if (auto token = OrderingToken::make(std::move(*resume_after))) cursor.after_ordering_token = std::move(*token);
    }
    // The events are moved out here, so the resume token has to be taken from them before this
    // loop.
    for (auto& event : page.events) batch.events.push_back({std::move(event)});
    batch.next_cursor = std::move(cursor);
    return replay_answer<Answer::event_batch>(std::move(batch));
}

ResidentDispatchResult answer_runtime_health(const ResidentRuntime& runtime) {
    ProjectionHealthReport report = runtime.inspect_projection_health();
    // The built-in name passes through the same validation as any identifier, and a refusal leaves
    // as an error pair instead of a health answer.
    auto instance = Identifier::make(runtime_instance);
    if (!instance) return std::unexpected(resident_error_pair(instance.error()));
    ProtocolRuntimeHealth health;
    health.runtime_instance_id = instance->text();
    health.source_watermark = std::move(report.source_watermark);
    // Health is judged by the projection alone: a projection that lags behind reports `degraded`,
    // and the answer still succeeds.
    health.status = report.caught_up ? ProtocolRuntimeHealthStatus::ready : ProtocolRuntimeHealthStatus::degraded;
    return replay_answer<Answer::runtime_health>(std::move(health));
}

ResidentDispatchResult answer_refresh_projection(const ResidentDispatchContext& context,
                                                 std::optional<std::string> projection_id,
                                                 std::optional<ClientContext> client_context) {
    // Building the header comes first because it can fail; an error then returns before any state
    // is projected.
    auto header = build_projection_header(context, std::move(projection_id), std::move(client_context));
    if (!header) return std::unexpected(resident_error_pair(header.error()));
    // The envelope is made inside the callback, while the state reference is at hand, and leaves
    // it by value. The callback moves the header away, so it can serve a single call.
    ProjectionEnvelope envelope = context.runtime.read_state(
        [&](const WorkflowRunProjectionState& state) { return project_with_header(state, std::move(*header)); });
    return replay_answer<Answer::projection>(ProtocolProjection{std::move(envelope)});
}

ProtocolResponsePayload collect_presentation_catalog_objects(const ResidentPresentationHost* host) {
    ProtocolPresentationCatalog catalog;
    // A missing host gives an empty catalog, not a failure. Entries without an object are skipped,
    // so the answer may hold fewer objects than the host has keys; the keys themselves are not
    // sent.
    if (host) {
        for (const auto& [key, entry] : host->catalog)
            if (entry) catalog.objects.push_back(*entry);
    }
    return replay_answer<Answer::presentation_catalog>(std::move(catalog));
}

ResidentDispatchResult dispatch_resident_session_request(const ResidentDispatchContext& context, Kind kind,
                                                         std::optional<ClientContext> client_context,
                                                         ProtocolRequestPayload request) {
    // The payload decides the case, not the caller's `kind`. That keeps each `body_of` below in
    // step with the variant actually held, even if the two disagree.
    switch (operation_kind_of_request_payload(request)) {
        // These two operations are refused without looking at their bodies, whatever the context
        // holds.
        case Kind::target_action: return resident_session_required("target actions require the resident owner");
        case Kind::request_observation_action_approval:
            return resident_session_required("observation approval requires the resident owner");
        case Kind::inspect_presentation_catalog: return collect_presentation_catalog_objects(context.presentation_host);
        case Kind::inspect_panel_state:
            return answer_inspect_panel_state(context, body_of<Kind::inspect_panel_state>(request).surface_id);
        case Kind::open_panel_stream:
            return answer_open_panel_stream(context, body_of<Kind::open_panel_stream>(request));
        case Kind::ack_panel_stream_sequence:
            // The acknowledgement is echoed back as the answer; no position is recorded here.
            return replay_answer<Answer::panel_stream_sequence_acked>(
                body_of<Kind::ack_panel_stream_sequence>(request));
        case Kind::get_command_result:
            return answer_get_command_result(context.runtime,
                                             body_of<Kind::get_command_result>(request).command_id.text());
        case Kind::refresh_projection: {
            // The id is moved into a local, and its text is copied into an owned string for the
            // header builder. An absent id stays absent.
            auto projection_id = body_of<Kind::refresh_projection>(request).projection_id;
            return answer_refresh_projection(
                context, projection_id ? std::optional<std::string>(projection_id->text()) : std::nullopt,
                std::move(client_context));
        }
        case Kind::poll_events: return answer_poll_events(context.runtime, body_of<Kind::poll_events>(request).cursor);
        case Kind::query_events:
            return answer_query_events(context.runtime, body_of<Kind::query_events>(request).cursor);
        case Kind::inspect_runtime_health: return answer_runtime_health(context.runtime);
        case Kind::inspect_event_stream_descriptor:
            return answer_inspect_event_stream_descriptor(body_of<Kind::inspect_event_stream_descriptor>(request));
        case Kind::inspect_event_stream_session_summary:
            return answer_inspect_event_stream_session_summary(
                body_of<Kind::inspect_event_stream_session_summary>(request));
        case Kind::inspect_event_stream_chunk_metadata:
            return answer_inspect_event_stream_chunk_metadata(
                body_of<Kind::inspect_event_stream_chunk_metadata>(request));
        case Kind::inspect_event_stream_dump:
            return answer_inspect_event_stream_dump(body_of<Kind::inspect_event_stream_dump>(request));
        case Kind::inspect_sample_stream_descriptor:
            return answer_inspect_sample_stream_descriptor(body_of<Kind::inspect_sample_stream_descriptor>(request));
        case Kind::inspect_sample_stream_session_summary:
            return answer_inspect_sample_stream_session_summary(
                body_of<Kind::inspect_sample_stream_session_summary>(request));
        case Kind::inspect_sample_stream_frame_metadata:
            return answer_inspect_sample_stream_frame_metadata(
                body_of<Kind::inspect_sample_stream_frame_metadata>(request));
        case Kind::inspect_sample_stream_dump:
            return answer_inspect_sample_stream_dump(body_of<Kind::inspect_sample_stream_dump>(request));
        case Kind::read_connection_authority_snapshot: {
            // The reference points into `request`, which lives until this function returns, so it
            // outlasts the snapshot read. Without an authority runtime the same scope and receipt
            // query go to the variant that needs none, so the client still gets a snapshot answer.
            const auto& read = body_of<Kind::read_connection_authority_snapshot>(request);
            // `observe_serial_presence` is not consulted.
            return replay_answer<Answer::connection_authority_snapshot>(
                context.authority_runtime
                    ? read_connection_authority_snapshot(*context.authority_runtime, read.scope,
                                                         read.assignment_receipt_query)
                    : read_connection_authority_snapshot_without_runtime(read.scope, read.assignment_receipt_query));
        }
        case Kind::close_session:
            return replay_answer<Answer::session_closed>(ProtocolResponsePayload::SessionClosed{});
        default: break;
    }
    // Reached by a payload whose kind has no case above. The failure names the caller's `kind`,
    // not the kind derived from the payload.
    return failure(unsupported_protocol_operation_failure(kind));
}
