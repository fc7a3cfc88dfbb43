#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "observation-core/recording_storage/working_copy.h"
#include "observation-core/stream_artifact/frame_file_range.h"
#include "protocol/replay/plot_requests.h"
#include "protocol/replay/replay_requests.h"
#include "runtime/protocol_dispatch/observation_replay/answer_memo.h"
#include "runtime/protocol_dispatch/observation_replay/reads/describe.h"
#include "runtime/protocol_dispatch/observation_replay/reads/event_overlay.h"
#include "runtime/protocol_dispatch/observation_replay/reads/list.h"
#include "runtime/protocol_dispatch/observation_replay/reads/model.h"
#include "runtime/protocol_dispatch/observation_replay/reads/raster_prefix.h"
#include "runtime/protocol_dispatch/observation_replay/reads/repair.h"
#include "runtime/protocol_dispatch/observation_replay/reads/sample_frame_at_cursor.h"
#include "runtime/protocol_dispatch/observation_replay/reads/scene_frame.h"
#include "runtime/protocol_dispatch/observation_replay/reads/spectrum.h"
#include "runtime/protocol_dispatch/observation_replay/reads/tiles.h"
#include "runtime/protocol_dispatch/observation_replay/reads/view.h"
#include "runtime/protocol_dispatch/observation_replay/reads/view_tracks.h"
#include "runtime/protocol_dispatch/observation_replay/reads/viewing.h"
#include "runtime/protocol_dispatch/observation_replay/reads/window.h"
#include "runtime/protocol_dispatch/observation_replay/reads/xy.h"
#include "runtime/protocol_dispatch/observation_replay/replay_answers.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace observation_replay {

namespace {

using Kind = ProtocolOperationKind;
using Answer = ProtocolResponseKind;

ProtocolResponsePayload unsupported(Kind kind) {
    return protocol_failure_response(unsupported_protocol_operation_failure(kind));
}

// Stream data of a saved recording may still be packed; it stays unpacked
// while the handler runs.
std::expected<recording_storage::UnpackedRecording, ProtocolFailure> replay_prologue(
    const ReplayRequestContext& context, std::string_view replay_id) {
    auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!catalog)
        return std::unexpected(new_protocol_failure(FailureCode::recording_unpack_failed, catalog.error().to_string()));
    auto unpacked = recording_storage::unpack_recording_archive(context.storage, *catalog, replay_id);
    if (!unpacked)
        return std::unexpected(
            new_protocol_failure(FailureCode::recording_unpack_failed, unpacked.error().to_string()));
    return std::move(*unpacked);
}

// The handler's answer record under its answer kind, or its failure.  An
// answer read from frames whose bytes could not be had from their files (a
// file cut short or changed, a frame that fails its check) saw zeros in
// place of them, so it fails, naming the file.
template <ProtocolResponseKind Answer, class Record>
ProtocolResponsePayload wrap_answer(std::optional<stream_artifact::RuntimeStreamArtifactError> lost,
                                    ReplayAnswer<Record> answer) {
    if (lost) return protocol_failure_response(stream_artifact_error_failure(*lost));
    if (!answer) return protocol_failure_response(std::move(answer.error()));
    return replay_answer<Answer>(std::move(*answer));
}

// Serves one operation: takes its request record out of the envelope, runs
// the handler and puts its answer back into one.
using ServeOperation = ProtocolResponsePayload (*)(ReplayRequestContext&, const ProtocolRequestPayload&);

// Runs a read's handler and puts its answer into the envelope; a read of one
// replay works on the recording unpacked.  `whole` sees an answer that no
// lost frame bytes spoilt.  A read that met lost frame bytes, or failed on
// what a file of the recording holds (an event body, an index, a document),
// found a file changed or lost, which may have been so for a while (written
// through a link no watch sees): whatever was kept of the recording is
// dropped, so that no read after this one answers what the file no longer
// holds while others fail on it.
template <ProtocolResponseKind Answer, auto Handler, class Request, class Whole>
ProtocolResponsePayload answer_read(ReplayRequestContext& context, const Request& typed, Whole&& whole) {
    std::optional<recording_storage::UnpackedRecording> working_copy;
    if constexpr (requires { typed.replay.replay_id; }) {
        auto unpacked = replay_prologue(context, typed.replay.replay_id.text());
        if (!unpacked) return protocol_failure_response(std::move(unpacked.error()));
        working_copy = std::move(*unpacked);
    }
    const stream_artifact::FrameLossWatch watch = context.frame_read_start
                                                      ? stream_artifact::FrameLossWatch(*context.frame_read_start)
                                                      : stream_artifact::FrameLossWatch();
    auto answer = Handler(context, typed);
    auto lost = watch.lost();
    if (lost)
        forget_changed_files(context);
    else if (!answer)
        forget_if_failed_on_saved_data(context, answer.error());
    else
        whole(*answer);
    return wrap_answer<Answer>(std::move(lost), std::move(answer));
}

// A read names its request record, its answer kind and its handler.
template <class Request, ProtocolResponseKind Answer, auto Handler>
ProtocolResponsePayload serve_read(ReplayRequestContext& context, const ProtocolRequestPayload& request) {
    return answer_read<Answer, Handler>(context, request_record<Request>(request), [](const auto&) {});
}

// A read whose answers are kept (answer_memo.h): a request equal in every
// member to one asked while nothing below the storage changed since, and no
// read found a file of the recording changed since, is answered with the
// kept answer, without the recording being resolved or read.  Only answers
// are kept; a failure is worked out again every time.
template <class Request, ProtocolResponseKind Answer, auto Handler, auto Kept>
ProtocolResponsePayload serve_kept_read(ReplayRequestContext& context, const ProtocolRequestPayload& request) {
    ReplayAnswerMemo* memo = context.answer_memo.get();
    if (!memo) return serve_read<Request, Answer, Handler>(context, request);
    const Request& typed = request_record<Request>(request);
    std::optional<std::uint64_t> generation;
    {
        // Counted before the memo is locked: the replay cache's mutex is
        // never taken inside another.
        const std::uint64_t changed = files_found_changed(context);
        std::lock_guard lock(memo->mutex);
        generation = memo->current(changed);
        if (generation)
            if (auto kept = (memo->*Kept).find(typed)) {
                ++memo->answered_from_kept;
                return replay_answer<Answer>(typename decltype(kept)::element_type(*kept));
            }
    }
    return answer_read<Answer, Handler>(context, typed, [&](const auto& answer) {
        if (!generation) return;
        const std::uint64_t changed = files_found_changed(context);
        std::lock_guard lock(memo->mutex);
        // A change while the answer was worked out, or a file found changed
        // meanwhile, may not be in it.
        if (memo->current(changed) == generation)
            (memo->*Kept).keep(typed, std::make_shared<const std::decay_t<decltype(answer)>>(answer));
    });
}

// A repair's preview and run share one record and one handler, and every
// failure is an outcome of the answer.
template <bool Run>
ProtocolResponsePayload serve_repair(ReplayRequestContext& context, const ProtocolRequestPayload& request) {
    const auto& typed = request_record<ProtocolObservationReplayRepairRequest>(request);
    return replay_answer<Answer::observation_replay_repair>(
        handle_observation_replay_repair(context, typed.reason_code, Run));
}

struct ReplayOperation {
    Kind kind;
    // Whether the viewer's entry takes it; the others come from a host's
    // own dispatcher only.
    bool viewer_admitted;
    ServeOperation serve;
};

// Every operation this dispatcher serves, and from it both what the viewer's
// entry admits and how each request is answered.
constexpr std::array kReplayOperations{
    ReplayOperation{Kind::list_observation_replays, true,
                    serve_read<ProtocolObservationReplayListRequest, Answer::observation_replay_list,
                               handle_list_observation_replays>},
    ReplayOperation{Kind::describe_observation_replay, true,
                    serve_read<ProtocolObservationReplayDescribeRequest, Answer::observation_replay_description,
                               handle_describe_observation_replay>},
    ReplayOperation{Kind::inspect_observation_replay_window, true,
                    serve_read<ProtocolObservationReplayWindowRequest, Answer::observation_replay_window,
                               handle_inspect_observation_replay_window>},
    ReplayOperation{
        Kind::read_observation_replay_plorimeth_tiles, true,
        serve_read<ProtocolObservationReplayPlorimethTileRequest, Answer::observation_replay_plorimeth_tiles,
                   handle_read_observation_replay_plorimeth_tiles>},
    ReplayOperation{Kind::project_observation_replay_plorimeth_view, true,
                    serve_read<ProtocolObservationReplayPlorimethViewRequest, Answer::observation_replay_plorimeth_view,
                               handle_project_observation_replay_plorimeth_view>},
    ReplayOperation{
        Kind::project_observation_replay_plorimeth_event_overlay, true,
        serve_kept_read<ProtocolObservationReplayPlorimethEventOverlayRequest,
                        Answer::observation_replay_plorimeth_event_overlay,
                        handle_project_observation_replay_plorimeth_event_overlay, &ReplayAnswerMemo::event_overlays>},
    ReplayOperation{
        Kind::project_observation_replay_plorimeth_view_tracks, true,
        serve_read<ProtocolObservationReplayPlorimethViewTrackRequest, Answer::observation_replay_plorimeth_view_tracks,
                   handle_project_observation_replay_plorimeth_view_tracks>},
    ReplayOperation{
        Kind::project_observation_replay_plorimeth_spectrum, true,
        serve_read<ProtocolObservationReplayPlorimethSpectrumRequest, Answer::observation_replay_plorimeth_spectrum,
                   handle_project_observation_replay_plorimeth_spectrum>},
    ReplayOperation{Kind::project_observation_replay_plorimeth_xy, true,
                    serve_read<ProtocolObservationReplayPlorimethXyRequest, Answer::observation_replay_plorimeth_xy,
                               handle_project_observation_replay_plorimeth_xy>},
    ReplayOperation{Kind::read_observation_replay_raster_prefix, true,
                    serve_read<ProtocolReadObservationReplayRasterPrefix, Answer::observation_replay_raster_prefix,
                               handle_read_observation_replay_raster_prefix>},
    ReplayOperation{Kind::read_observation_replay_scene_frame, true,
                    serve_read<ProtocolReadObservationReplaySceneFrame, Answer::observation_replay_scene_frame,
                               handle_read_observation_replay_scene_frame>},
    ReplayOperation{Kind::read_observation_model, true,
                    serve_read<ProtocolReadObservationModel, Answer::observation_model, handle_read_observation_model>},
    ReplayOperation{
        Kind::read_observation_replay_sample_frame_at_cursor, true,
        serve_read<ProtocolReadObservationReplaySampleFrameAtCursor, Answer::observation_replay_sample_frame_at_cursor,
                   handle_read_observation_replay_sample_frame_at_cursor>},
    ReplayOperation{Kind::set_observation_replay_viewing, false,
                    serve_read<ProtocolObservationReplayViewing, Answer::observation_replay_viewing,
                               handle_set_observation_replay_viewing>},
    ReplayOperation{Kind::preview_observation_replay_repair, false, serve_repair<false>},
    ReplayOperation{Kind::run_observation_replay_repair, false, serve_repair<true>},
};

// A kind listed twice would leave its second row unreachable.
constexpr bool kinds_are_distinct() {
    for (std::size_t i = 0; i < kReplayOperations.size(); ++i)
        for (std::size_t j = i + 1; j < kReplayOperations.size(); ++j)
            if (kReplayOperations[i].kind == kReplayOperations[j].kind) return false;
    return true;
}
static_assert(kinds_are_distinct(), "a replay operation kind is listed twice");

const ReplayOperation* find_replay_operation(Kind kind) {
    const auto it = std::ranges::find(kReplayOperations, kind, &ReplayOperation::kind);
    return it == kReplayOperations.end() ? nullptr : &*it;
}

}  // namespace

bool is_admitted_replay_operation(Kind kind) {
    const ReplayOperation* operation = find_replay_operation(kind);
    return operation && operation->viewer_admitted;
}

DispatchResult dispatch_viewer_observation_replay_request(ObservationReplayRuntime& runtime,
                                                          ProtocolRequestPayload request) {
    const Kind kind = operation_kind_of_request_payload(request);
    if (!is_admitted_replay_operation(kind)) return unsupported(kind);
    ReplayRequestContext context = new_replay_request_context(runtime.storage, runtime.publication_store);
    context.preloaded_catalog = &runtime.catalog;
    context.replay_cache = runtime.replay_cache;
    context.answer_memo = runtime.answer_memo;
    return dispatch_observation_replay_request(context, std::move(request));
}

DispatchResult dispatch_observation_replay_request(ReplayRequestContext& context, ProtocolRequestPayload request) {
    const Kind kind = operation_kind_of_request_payload(request);
    const StorageReadScope files(context);
    if (const ReplayOperation* operation = find_replay_operation(kind)) return operation->serve(context, request);
    if (context.resident_runtime) return (*context.resident_runtime)(kind, std::nullopt, std::move(request));
    return unsupported(kind);
}

}  // namespace observation_replay
