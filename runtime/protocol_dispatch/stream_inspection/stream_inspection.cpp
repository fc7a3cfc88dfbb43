/*
 * Answers the inspection requests for recorded event streams and sample streams. Each handler
 * rebuilds its session from the request, by loading an event recording or admitting a sample
 * session, and then derives one view of it: descriptor, summary, metadata or dump. Nothing is kept
 * between requests, so asking for two views of one session does that work twice. Any stream error
 * along the way ends the handler with a failure response, whose code is chosen at compile time
 * from the error's variant type and whose message carries the error's debugging form. The summary
 * builders and collectors only read the finished recording or session.
 */
#include "runtime/protocol_dispatch/stream_inspection/stream_inspection.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "observation-core/event_stream/event_dump.h"
#include "observation-core/event_stream/recording.h"
#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/wide_arithmetic.h"
#include "protocol/common/debugging_form.h"
#include "protocol/envelope/failure.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/sample_frames.h"
#include "runtime/protocol_dispatch/observation_replay/replay_answers.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

namespace {

using Answer = ProtocolResponseKind;
using observation_replay::FailureCode;
using observation_replay::replay_answer;

// True when `V` is exactly one of `Ts`. References and const count as differences, so callers must
// pass a decayed type.
template <class V, class... Ts> constexpr bool is_one_of = (std::is_same_v<V, Ts> || ...);
// False for any type, but dependent on the template parameter, so a `static_assert` on it fires
// only when its branch is instantiated. A plain `false` could be rejected even with every variant
// mapped.
template <class> constexpr bool unmapped_variant = false;

// Every variant has its row: a variant added to the error without one fails
// to compile here instead of answering a wrong code.
template <class V> constexpr FailureCode event_stream_error_code() {
    using E = EventStreamError;
    // Errors in the descriptor itself come first; the long group below covers chunks, recording
    // limits and capture. The remaining variants each have a code of their own, so a client can
    // tell a wrong filter or viewport from damaged data. `if constexpr` leaves a single return in
    // each instantiation.
    if constexpr (is_one_of<V, E::InvalidFormat, E::EmptyEventKindCatalog, E::DuplicateEventKindId,
                            E::DuplicateEventKindIndex, E::DuplicateSourceId, E::DuplicateSourceIndex,
                            E::DuplicateEventFlagId, E::DuplicateEventFlagIndex, E::DescriptorIndexOutOfRange,
                            E::InvalidPresenceBitset>)
        return FailureCode::event_stream_descriptor_invalid;
    else if constexpr (is_one_of<V, E::UnknownEventKindIndex, E::UnknownSourceIndex, E::UnknownEventFlagIndex,
                                 E::OffsetOverflow, E::SourceNotAllowed, E::SourceRequired, E::PresenceBitsetRequired,
                                 E::PayloadSizeMismatch, E::PayloadSizeExceedsLimit, E::NonIncreasingTimestamp,
                                 E::TimestampOverflow, E::DescriptorAmendmentUnsupported, E::UnsupportedChunkKind,
                                 E::ChunkRecordCountMismatch, E::ChunkRangeMismatch, E::ChunkBodyTrailingBytes,
                                 E::MalformedChunkBody, E::ProtocolAdmissionBodyLengthMismatch,
                                 E::ProtocolAdmissionUsizeOverflow, E::ProtocolAdmissionInvalidHex,
                                 E::RecordingLimitReached, E::RecordingLimitBelowChunkSize,
                                 E::RecordingLimitBelowDependencyGroup, E::FixedWindowCaptureNotTriggered,
                                 E::FixedWindowCaptureAlreadyCommitted, E::InvalidSessionIntent,
                                 E::ProtocolAdmissionUnsupportedChunkKind, E::ProtocolAdmissionChunkKindMismatch,
                                 E::TruncatedVarint, E::VarintOverflow>)
        return FailureCode::event_stream_chunk_admission_failed;
    else if constexpr (std::is_same_v<V, E::InvalidBehaviorTimelineMapping>)
        return FailureCode::event_stream_behavior_timeline_mapping_invalid;
    else if constexpr (std::is_same_v<V, E::InvalidViewProjection>)
        return FailureCode::event_stream_viewport_invalid;
    else if constexpr (std::is_same_v<V, E::UnknownViewChannel>)
        return FailureCode::event_stream_view_channel_unknown;
    else if constexpr (std::is_same_v<V, E::UnknownEventKindFilter>)
        return FailureCode::event_stream_event_kind_filter_unknown;
    else if constexpr (std::is_same_v<V, E::UnknownSourceFilter>)
        return FailureCode::event_stream_source_filter_unknown;
    else if constexpr (std::is_same_v<V, E::DumpBoundsRequired>)
        return FailureCode::event_stream_dump_bounds_required;
    else if constexpr (std::is_same_v<V, E::ProtocolProjectionFailed>)
        return FailureCode::event_stream_projection_failed;
    else
        static_assert(unmapped_variant<V>, "an event-stream error variant has no inspection failure code");
}

// Works like the event-stream mapping but groups differently. View projection and unknown-channel
// errors fall under frame admission here, and a bad behavior-timeline mapping counts as an invalid
// descriptor, whereas event streams give these codes of their own.
template <class V> constexpr FailureCode sample_stream_error_code() {
    using E = SampleStreamError;
    // Failures to read the descriptor's bytes, such as a missing length prefix or a truncated
    // body, belong to admission. The next group is for a descriptor whose contents are
    // unacceptable.
    if constexpr (is_one_of<V, E::MissingDescriptorLengthPrefix, E::DescriptorLengthExceedsLimit,
                            E::StreamExceedsMaxBytes, E::DescriptorTruncated, E::DescriptorCodec, E::PartialFrame,
                            E::InvalidServiceInverse, E::ReservedServiceBitsSet, E::FrameIndexOutOfRange,
                            E::ChannelIndexOutOfRange, E::InvalidSessionIntent, E::FixedWindowCaptureNotTriggered,
                            E::FixedWindowCaptureByteQuotaExceeded, E::VisualizationSinkAlreadyActive,
                            E::InvalidRecordingName, E::FinalRecordingAlreadyExists, E::RecordingBufferOverflow,
                            E::InvalidViewProjection, E::ProtocolAdmissionInvalidHex,
                            E::ProtocolAdmissionBodyLengthMismatch, E::ProtocolAdmissionUsizeOverflow,
                            E::ProtocolAdmissionFrameSequenceMismatch, E::ProtocolAdmissionFrameMetadataMismatch,
                            E::UnknownViewChannel, E::OffsetOverflow>)
        return FailureCode::sample_stream_frame_admission_failed;
    else if constexpr (is_one_of<V, E::InvalidFormat, E::EmptyChannels, E::InvalidSpatialView, E::InvalidTimebase,
                                 E::ZeroScaleNumerator, E::ZeroScaleDenominator, E::DuplicateChannelId,
                                 E::InvalidBehaviorTimelineMapping, E::InvalidChannelDisplayMetadata>)
        return FailureCode::sample_stream_descriptor_invalid;
    else if constexpr (std::is_same_v<V, E::RecordingLimitBelowFrameSize>)
        return FailureCode::sample_stream_recording_limit_below_frame_size;
    else if constexpr (std::is_same_v<V, E::DumpBoundsRequired>)
        return FailureCode::sample_stream_dump_bounds_required;
    else if constexpr (std::is_same_v<V, E::ProtocolProjectionFailed>)
        return FailureCode::sample_stream_projection_failed;
    else
        static_assert(unmapped_variant<V>, "a sample-stream error variant has no inspection failure code");
}

// Makes a stream error an ordinary response, which is why the handlers below return a payload and
// not an `expected`.
ProtocolResponsePayload event_failure_answer(const EventStreamError& error) {
    return protocol_failure_response(event_stream_inspection_failure(error));
}

ProtocolResponsePayload sample_failure_answer(const SampleStreamError& error) {
    return protocol_failure_response(sample_stream_inspection_failure(error));
}

// Used both to look up the recording's warning and as the code of the loss signal, so the two
// cannot drift apart.
constexpr std::string_view kChunkExceedsLimit = "event_stream_recording_chunk_exceeds_limit";

// Compares the whole code; the warning's message plays no part.
bool has_warning(const EventStreamRecording& recording, std::string_view code) {
    return std::any_of(recording.warnings.begin(), recording.warnings.end(),
                       [&](const EventStreamRecordingWarning& w) { return w.code == code; });
}

// Reports the recording's loss counters as coded signals, in the fixed order of the table below.
std::vector<ProtocolEventStreamLossSignal> collect_loss_signals(const EventStreamRecording& r) {
    // The filtered events are the ones the byte limit refused; the code says
    // whether a single chunk was larger than the whole limit.
    const std::string_view filtered_code =
        has_warning(r, kChunkExceedsLimit) ? kChunkExceedsLimit : "event_stream_recording_limit_reached";
    // The views point at string literals or the constant above, so they stay valid until the codes
    // are copied into the result. The first row's count is the same whichever code was chosen.
    const std::pair<std::string_view, std::uint64_t> counts[] = {
        {filtered_code, r.limit_dropped_event_count},
        {"event_stream_rolling_window_overwriting", r.overwritten_event_count},
        {"transport_loss", r.transport_loss_count},
        {"capture_pre_window_incomplete", r.capture_pre_window_incomplete_count},
        {"capture_post_window_incomplete", r.capture_post_window_incomplete_count},
    };
    std::vector<ProtocolEventStreamLossSignal> out;
    // Zero counts are left out: with 3 events refused by the limit, 1 transport loss and the other
    // counters at zero, the result has two entries. An empty list means that none of the five
    // counters moved.
    for (const auto& [code, count] : counts)
        if (count != 0) out.push_back({std::string(code), count});
    return out;
}

// Sorting by flag id makes the answer independent of the order in which the recording's container
// is walked.
std::vector<ProtocolEventStreamEventFlagCount> collect_event_flag_counts(const EventStreamRecording& r) {
    std::vector<ProtocolEventStreamEventFlagCount> out;
    out.reserve(r.producer_event_flag_counts.size());
    for (const auto& [id, count] : r.producer_event_flag_counts) out.push_back({id, count});
    // std::string compares its bytes as unsigned, so a prefix sorts first.
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.event_flag_id < b.event_flag_id; });
    return out;
}

// Copies the code and message of each warning in the recording's order. Repeats are kept.
std::vector<ProtocolDiagnostic> copy_stream_diagnostics(const std::vector<EventStreamRecordingWarning>& warnings) {
    std::vector<ProtocolDiagnostic> out;
    out.reserve(warnings.size());
    for (const auto& w : warnings) out.push_back({w.code, w.message});
    return out;
}

}  // namespace

ProtocolFailure event_stream_inspection_failure(const EventStreamError& error) {
    const auto code =
        std::visit([](const auto& v) { return event_stream_error_code<std::decay_t<decltype(v)>>(); }, error.value);
    return observation_replay::new_protocol_failure(code, "event-stream inspection failed: " + debugging_form(error));
}

ProtocolFailure sample_stream_inspection_failure(const SampleStreamError& error) {
    const auto code =
        std::visit([](const auto& v) { return sample_stream_error_code<std::decay_t<decltype(v)>>(); }, error.value);
    return observation_replay::new_protocol_failure(code, "sample-stream inspection failed: " + debugging_form(error));
}

// Gathers the counters kept while recording together with the sizes of what is still held. The
// accepted count comes from the recorder, the retained counts from the containers, so the two
// differ once events have been overwritten.
ProtocolEventStreamSessionSummary build_event_stream_session_summary(const EventStreamRecording& r) {
    ProtocolEventStreamSessionSummary s;
    s.sink_admission = {r.storage_admission, r.visualization_admission};
    s.accepted_event_count = r.accepted_event_count;
    // The recording keeps no count of the chunks it evicted, so the total
    // reads the chunks held, as the retained count does; loading evicts
    // nothing, so for an inspected session the two agree anyway.
    s.chunk_count = r.retained_chunks.size();
    s.retained_event_count = r.events.size();
    s.retained_chunk_count = r.retained_chunks.size();
    // Dropped, filtered and overwritten events come from three separate counters. The filtered one
    // also feeds the first loss signal, so that signal repeats this number and does not add to it.
    s.dropped_event_count = r.dropped_event_count;
    s.filtered_event_count = r.limit_dropped_event_count;
    s.overwritten_event_count = r.overwritten_event_count;
    s.recording_limit_policy = r.options.rolling_window ? ProtocolEventStreamRecordingLimitPolicy::rolling_window
                                                        : ProtocolEventStreamRecordingLimitPolicy::stop_at_limit;
    // The limit stays absent when storage was not requested. When storage was requested it is
    // reported whatever the admission's outcome.
    if (r.storage_admission != ProtocolEventStreamSinkAdmissionStatus::not_requested)
        s.effective_recording_limit_bytes = effective_recording_limit(r.options);
    s.loss_signals = collect_loss_signals(r);
    s.producer_event_flag_counts = collect_event_flag_counts(r);
    s.diagnostics = copy_stream_diagnostics(r.warnings);
    return s;
}

// Describes the chunks still held, in their stored order; an empty recording gives an empty list.
std::vector<ProtocolEventStreamChunkMetadata> collect_event_stream_chunk_metadata(const EventStreamRecording& r) {
    std::vector<ProtocolEventStreamChunkMetadata> out;
    out.reserve(r.retained_chunks.size());
    for (const auto& chunk : r.retained_chunks) out.push_back(event_chunk_metadata(chunk));
    return out;
}

// The range runs from 0 to the start of the last accepted frame: for 1000 frames that is the time
// of index 999. A single frame therefore gives a range that starts and ends at the time of index
// 0.
std::optional<std::array<std::uint64_t, 2>> sample_stream_time_range_us(std::uint64_t accepted_frame_count,
                                                                        const ProtocolSampleStreamRateRational& rate) {
    // Without this return the subtraction below would wrap around for an empty stream, and the
    // range would end at a huge time instead of being absent.
    if (accepted_frame_count == 0) return std::nullopt;
    // The time of the last frame, saturated where it does not fit (or the
    // rate is zero, which admission refuses).
    const sample_stream::RateScale scale{rate.numerator, rate.denominator};
    // `time_floor` rounds down, and an empty result becomes `UINT64_MAX`, so the caller gets a
    // range even when the time cannot be expressed.
    return std::array<std::uint64_t, 2>{0, scale.time_floor(accepted_frame_count - 1).value_or(UINT64_MAX)};
}

// Nearly everything comes from the writer's outcome; the session itself adds the byte total and
// the descriptor's rate.
ProtocolSampleStreamSessionSummary build_sample_stream_session_summary(
    const sample_stream::AdmittedSampleStreamSession& session) {
    const auto& outcome = session.writer_outcome;
    ProtocolSampleStreamSessionSummary s;
    s.sink_admission = outcome.admission.protocol();
    s.accepted_frame_count = outcome.frames_admitted;
    // The rolling window drops frames from the front, so the first retained
    // frame's index is the number dropped.
    s.retained_first_frame_index = outcome.frames_dropped;
    s.retained_frame_count = outcome.frames_retained;
    s.retained_time_extent = outcome.retained_window;
    s.visualization_frame_count = outcome.frames_in_visualization_window;
    s.byte_count = session.total_bytes;
    // This range covers the accepted frames, including those the window has since dropped, while
    // `retained_time_extent` above covers what is left. `accepted_frame_count` must already be set
    // when this line reads it.
    s.time_range_us = sample_stream_time_range_us(
        s.accepted_frame_count,
        {session.recording.descriptor.rate_numerator, session.recording.descriptor.rate_denominator});
    const auto& status = outcome.storage_status;
    // Filled by position, so the order must follow the fields of the target struct; two swapped
    // byte counts could still compile.
    s.storage_pressure = {status.pressure,      status.storage_buffered_bytes, status.buffer_limit_bytes,
                          status.limit_reached, status.bytes_available,        status.message};
    // An inspected session is admitted in memory and discarded with the
    // request: nothing is ever published for it.
    s.published_storage = std::nullopt;
    // This fixed entry goes first and the writer's warnings follow in their own order, so a
    // summary has at least one diagnostic even when nothing went wrong.
    s.diagnostics.push_back(
        {"sample_stream_inspection_admitted", "sample-stream inspection session admitted through runtime data plane"});
    s.diagnostics.insert(s.diagnostics.end(), outcome.warnings.begin(), outcome.warnings.end());
    return s;
}

// The descriptor is converted from the loaded recording and not from the request, so a session
// that fails to load yields a failure and no descriptor.
ProtocolResponsePayload answer_inspect_event_stream_descriptor(ProtocolEventStreamInspectRequest request) {
    auto recording = load_event_stream_recording(request.session);
    if (!recording) return event_failure_answer(recording.error());
    return replay_answer<Answer::event_stream_descriptor>(
        convert_event_stream_recording_descriptor_to_protocol(*recording));
}

ProtocolResponsePayload answer_inspect_event_stream_session_summary(ProtocolEventStreamInspectRequest request) {
    auto recording = load_event_stream_recording(request.session);
    if (!recording) return event_failure_answer(recording.error());
    return replay_answer<Answer::event_stream_session_summary>(build_event_stream_session_summary(*recording));
}

// The whole session is loaded even though only chunk metadata is returned, so a fault in any part
// that loading checks fails this request too.
ProtocolResponsePayload answer_inspect_event_stream_chunk_metadata(ProtocolEventStreamInspectRequest request) {
    auto recording = load_event_stream_recording(request.session);
    if (!recording) return event_failure_answer(recording.error());
    return replay_answer<Answer::event_stream_chunk_metadata>(collect_event_stream_chunk_metadata(*recording));
}

ProtocolResponsePayload answer_inspect_event_stream_dump(ProtocolEventStreamDumpRequest request) {
    auto recording = load_event_stream_recording(request.session);
    if (!recording) return event_failure_answer(recording.error());
    // Works on the chunks the recording retained. The bounds are checked at this point, after
    // loading, so a bad session is reported ahead of bad bounds.
    auto dump = dump_event_stream(recording->descriptor, recording->retained_chunks, request.bounds);
    // Dump errors share the variant type of loading errors and pass through the same code mapping,
    // which has a separate code for missing bounds.
    if (!dump) return event_failure_answer(dump.error());
    return replay_answer<Answer::event_stream_dump>(std::move(*dump));
}

ProtocolResponsePayload answer_inspect_sample_stream_descriptor(ProtocolSampleStreamInspectRequest request) {
    // Admission is the common first step of the four sample-stream handlers, and its errors get
    // the same answer in each.
    auto session = sample_stream::admit_sample_stream_inspection_session(request.session);
    if (!session) return sample_failure_answer(session.error());
    // Admission validated this descriptor already, so the projection cannot
    // fail; were it to, its error is answered like any admission failure.
    auto descriptor = sample_stream::project_sample_stream_descriptor(session->recording.descriptor);
    if (!descriptor) return sample_failure_answer(descriptor.error());
    return replay_answer<Answer::sample_stream_descriptor>(std::move(*descriptor));
}

ProtocolResponsePayload answer_inspect_sample_stream_session_summary(ProtocolSampleStreamInspectRequest request) {
    auto session = sample_stream::admit_sample_stream_inspection_session(request.session);
    if (!session) return sample_failure_answer(session.error());
    // The summary is built by value, so nothing in the answer depends on the session, which ends
    // with this call.
    return replay_answer<Answer::sample_stream_session_summary>(build_sample_stream_session_summary(*session));
}

ProtocolResponsePayload answer_inspect_sample_stream_frame_metadata(ProtocolSampleStreamInspectRequest request) {
    auto session = sample_stream::admit_sample_stream_inspection_session(request.session);
    if (!session) return sample_failure_answer(session.error());
    // The metadata is taken from the admitted session, after admission has checked the frames the
    // request supplied.
    return replay_answer<Answer::sample_stream_frame_metadata>(session->frame_metadata());
}

ProtocolResponsePayload answer_inspect_sample_stream_dump(ProtocolSampleStreamDumpRequest request) {
    auto session = sample_stream::admit_sample_stream_inspection_session(request.session);
    if (!session) return sample_failure_answer(session.error());
    // The bounds are passed by name and not moved, because the conversion below needs them again.
    // The dump itself has no further use here and is moved.
    auto dump = sample_stream::build_sample_stream_dump(*session, request.bounds);
    if (!dump) return sample_failure_answer(dump.error());
    // The conversion receives the same bounds the dump was built with, so the answer and its
    // contents refer to one request. It cannot fail at this point; the last error exit is the
    // check above.
    return replay_answer<Answer::sample_stream_dump>(
        observation_replay::protocol_sample_stream_dump(std::move(*dump), request.bounds));
}
