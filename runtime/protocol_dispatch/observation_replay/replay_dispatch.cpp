/*
 * Routes a replay request by its operation kind to one handler and turns the outcome into a
 * response payload. The viewer's entry refuses kinds outside the admitted list and builds a
 * context that borrows from the runtime; the inner dispatcher makes no such check and serves
 * whatever kind it is given. Cases that go through run_handler first unpack the recording if the
 * request names one, then call the handler, then ask whether a mapped file lost bytes during the
 * call. The repair cases skip those steps, and a kind without a case goes to the resident runtime
 * if the context has one.
 */
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"

#include <algorithm>

#include "observation-core/recording_storage/working_copy.h"
#include "observation-core/stream_artifact/mapped_frame_files.h"
#include "protocol/replay/plot_requests.h"
#include "protocol/replay/replay_requests.h"
#include "runtime/protocol_dispatch/observation_replay/replay_answers.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_handlers.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/replay_read_handlers.h"
#include "runtime/protocol_dispatch/observation_replay/tiles.h"

namespace observation_replay {

namespace {

using Kind = ProtocolOperationKind;
using Answer = ProtocolResponseKind;

// The same failure answers a kind refused at the viewer's entry and a kind that reaches the end of
// the dispatcher with neither a case nor a resident runtime, so a caller cannot tell the two
// apart.
ProtocolResponsePayload unsupported(Kind kind) {
    return protocol_failure_response(unsupported_protocol_operation_failure(kind));
}

// Stream data of a saved recording may still be packed; it stays unpacked
// while the handler runs.
std::expected<recording_storage::UnpackedRecording, ProtocolFailure> replay_prologue(
    const ReplayRequestContext& context, std::string_view replay_id) {
    // The catalog is loaded from storage on each call; context.preloaded_catalog is not consulted
    // here. A failed load and a failed unpacking share one failure code, and only the message
    // tells them apart.
    auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!catalog)
        return std::unexpected(
            new_protocol_failure("observation_recording_unpack_failed", catalog.error().to_string()));
    auto unpacked = recording_storage::unpack_recording_archive(context.storage, *catalog, replay_id);
    if (!unpacked)
        return std::unexpected(
            new_protocol_failure("observation_recording_unpack_failed", unpacked.error().to_string()));
    return std::move(*unpacked);
}

// The handler's answer record under its answer kind, or its failure.  An
// answer read from mapped frames of which a file was cut short meanwhile saw
// zeros in place of the lost bytes, so it fails, naming the file.
template <ProtocolResponseKind Answer, class Record>
ProtocolResponsePayload wrap_answer(const stream_artifact::MappedFrameLossWatch& watch, ReplayAnswer<Record> answer) {
    // The loss check comes before the answer's own failure: a handler that met zeros may have
    // failed to decode them, and the lost file explains that better than the decoding error. The
    // handler call is an argument of this function, so it has finished before this line asks the
    // watch.
    if (auto lost = watch.lost()) return protocol_failure_response(stream_artifact_error_failure(*lost));
    if (!answer) return protocol_failure_response(std::move(answer.error()));
    return replay_answer<Answer>(std::move(*answer));
}

// Request selects the record read from the payload, Answer the kind under which the result is
// wrapped. The shape of Request decides at compile time whether a recording is unpacked first.
template <class Request, ProtocolResponseKind Answer, class Handler>
ProtocolResponsePayload run_handler(ReplayRequestContext& context, const ProtocolRequestPayload& request,
                                    Handler handler) {
    const Request& typed = request_record<Request>(request);
    // Taken only when `replay` itself has a `replay_id` member. ProtocolObservationReplayViewing
    // reaches its id through `->`, so the expression is ill-formed for it and its handler runs
    // without unpacking. Turning the `replay` of another request into an optional would drop the
    // unpacking for that request without a compile error.
    if constexpr (requires { typed.replay.replay_id; }) {
        // Must stay a named local: it lives until the answer has been built, whereas a discarded
        // result would end the unpacked state before the handler starts.
        auto working_copy = replay_prologue(context, typed.replay.replay_id.text());
        if (!working_copy) return protocol_failure_response(std::move(working_copy.error()));
        // Created after the unpacking and before the handler, so that it spans the handler's reads
        // and not the preparation.
        const stream_artifact::MappedFrameLossWatch watch;
        return wrap_answer<Answer>(watch, handler(context, typed));
    } else {
        const stream_artifact::MappedFrameLossWatch watch;
        return wrap_answer<Answer>(watch, handler(context, typed));
    }
}

}  // namespace

// A linear search of the admitted list. A kind that has a case in the dispatcher but is absent
// from this list is still refused to the viewer.
bool is_admitted_replay_operation(Kind kind) {
    return std::find(kAdmittedReplayOperations.begin(), kAdmittedReplayOperations.end(), kind) !=
           kAdmittedReplayOperations.end();
}

DispatchResult dispatch_viewer_observation_replay_request(ObservationReplayRuntime& runtime,
                                                          ProtocolRequestPayload request) {
    const Kind kind = operation_kind_of_request_payload(request);
    if (!is_admitted_replay_operation(kind)) return unsupported(kind);
    ReplayRequestContext context = new_replay_request_context(runtime.storage, runtime.publication_store);
    // The context holds a pointer to the runtime's own catalog, so the runtime must outlive this
    // call.
    context.preloaded_catalog = &runtime.catalog;
    context.replay_cache = runtime.replay_cache;
    return dispatch_observation_replay_request(context, std::move(request));
}

// Takes the payload by value so that it can be handed on to the resident runtime; the cases only
// read it.
DispatchResult dispatch_observation_replay_request(ReplayRequestContext& context, ProtocolRequestPayload request) {
    const Kind kind = operation_kind_of_request_payload(request);
    switch (kind) {
        case Kind::list_observation_replays:
            return run_handler<ProtocolObservationReplayListRequest, Answer::observation_replay_list>(
                context, request, handle_list_observation_replays);
        // Both kinds carry the same request record, and the kind alone decides whether anything is
        // run: the comparison below is true for run and false for preview. The handler returns a
        // plain record and not a ReplayAnswer, so it bypasses run_handler, and with it the
        // unpacking and the loss watch.
        case Kind::preview_observation_replay_repair:
        case Kind::run_observation_replay_repair: {
            const auto& typed = request_record<ProtocolObservationReplayRepairRequest>(request);
            return replay_answer<Answer::observation_replay_repair>(handle_observation_replay_repair(
                context, typed.reason_code, kind == Kind::run_observation_replay_repair));
        }
        case Kind::describe_observation_replay:
            return run_handler<ProtocolObservationReplayDescribeRequest, Answer::observation_replay_description>(
                context, request, handle_describe_observation_replay);
        case Kind::set_observation_replay_viewing:
            return run_handler<ProtocolObservationReplayViewing, Answer::observation_replay_viewing>(
                context, request, handle_set_observation_replay_viewing);
        case Kind::inspect_observation_replay_window:
            return run_handler<ProtocolObservationReplayWindowRequest, Answer::observation_replay_window>(
                context, request, handle_inspect_observation_replay_window);
        case Kind::project_observation_replay_plorimeth_view:
            return run_handler<ProtocolObservationReplayPlorimethViewRequest,
                               Answer::observation_replay_plorimeth_view>(
                context, request, handle_project_observation_replay_plorimeth_view);
        case Kind::read_observation_replay_plorimeth_tiles:
            return run_handler<ProtocolObservationReplayPlorimethTileRequest,
                               Answer::observation_replay_plorimeth_tiles>(
                context, request, handle_read_observation_replay_plorimeth_tiles);
        case Kind::read_observation_replay_sample_frame_at_cursor:
            return run_handler<ProtocolReadObservationReplaySampleFrameAtCursor,
                               Answer::observation_replay_sample_frame_at_cursor>(
                context, request, handle_read_observation_replay_sample_frame_at_cursor);
        case Kind::project_observation_replay_plorimeth_spectrum:
            return run_handler<ProtocolObservationReplayPlorimethSpectrumRequest,
                               Answer::observation_replay_plorimeth_spectrum>(
                context, request, handle_project_observation_replay_plorimeth_spectrum);
        case Kind::project_observation_replay_plorimeth_xy:
            return run_handler<ProtocolObservationReplayPlorimethXyRequest, Answer::observation_replay_plorimeth_xy>(
                context, request, handle_project_observation_replay_plorimeth_xy);
        case Kind::read_observation_model:
            return run_handler<ProtocolReadObservationModel, Answer::observation_model>(context, request,
                                                                                        handle_read_observation_model);
        case Kind::read_observation_replay_raster_prefix:
            return run_handler<ProtocolReadObservationReplayRasterPrefix, Answer::observation_replay_raster_prefix>(
                context, request, handle_read_observation_replay_raster_prefix);
        case Kind::read_observation_replay_scene_frame:
            return run_handler<ProtocolReadObservationReplaySceneFrame, Answer::observation_replay_scene_frame>(
                context, request, handle_read_observation_replay_scene_frame);
        case Kind::project_observation_replay_plorimeth_event_overlay:
            return run_handler<ProtocolObservationReplayPlorimethEventOverlayRequest,
                               Answer::observation_replay_plorimeth_event_overlay>(
                context, request, handle_project_observation_replay_plorimeth_event_overlay);
        case Kind::project_observation_replay_plorimeth_view_tracks:
            return run_handler<ProtocolObservationReplayPlorimethViewTrackRequest,
                               Answer::observation_replay_plorimeth_view_tracks>(
                context, request, handle_project_observation_replay_plorimeth_view_tracks);
        default: break;
    }
    // Reached only by kinds without a case above, so the request is still whole when it is moved.
    // An admitted kind can end here too, and is then answered by the resident runtime or as
    // unsupported.
    if (context.resident_runtime) return (*context.resident_runtime)(kind, std::nullopt, std::move(request));
    return unsupported(kind);
}

// One record type serves as both request and answer: on success the request is returned unchanged.
// The id is checked first, so a failed lookup leaves the active selection as it was.
ReplayAnswer<ProtocolObservationReplayViewing> handle_set_observation_replay_viewing(
    const ReplayRequestContext& context, const ProtocolObservationReplayViewing& request) {
    if (request.replay) {
        auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
        // A catalog that does not load is answered like an id that is not in it, since in neither
        // case can the recording be found.
        if (!catalog || !stream_artifact::find_capture_record_by_id(*catalog, request.replay->replay_id.text()))
            return failure_answer("observation_replay_unknown", "recording is not in the library");
    }
    // A request without a replay skips the lookup and passes nullopt, so the call is made for both
    // forms of the request.
    recording_storage::select_active_artifact_working_copy(
        context.storage, request.replay ? std::optional<std::string>(request.replay->replay_id.text()) : std::nullopt);
    return request;
}

}  // namespace observation_replay
