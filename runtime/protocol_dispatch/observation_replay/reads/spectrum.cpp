/*
 * Computes the magnitude spectrum of one channel over a time window of a replay. The handler
 * resolves the replay and its sample artifact, then takes one of two paths: a segment-aware
 * recording is rebuilt from its single segment and its window shifted to that segment's own time,
 * while a plain recording is projected directly from frames that may come from the session's
 * cache. Both paths use compute_channel_spectrum, translate its errors through
 * spectrum_transform_failure and meet again in assemble_spectrum_answer, so their answers and
 * failure texts have the same form.
 */
#include "runtime/protocol_dispatch/observation_replay/reads/spectrum.h"

#include <string>
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/projection/segment_collection.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "runtime/protocol_dispatch/observation_replay/replay_selection.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"
#include "observation-core/stream_artifact/sample_stream_access.h"

namespace observation_replay {

namespace {

using sample_stream::SpectrumError;
using std::to_string;

// Separates with a bare comma, so the ids "a" and "b" give "a,b"; an empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) {
        if (!out.empty()) out += ',';
        out += id;
    }
    return out;
}

// Turns each spectrum error into a protocol failure with its own message. std::visit needs an
// overload for every alternative, so a new error kind without one does not compile.
struct FailureText {
    ProtocolFailure operator()(const SpectrumError::WindowEmpty& e) const {
        return new_protocol_failure(FailureCode::replay_plorimeth_spectrum_window_empty,
                                    "spectrum time_range must be non-empty; start_us=" + to_string(e.start_us) +
                                        " end_us_exclusive=" + to_string(e.end_us));
    }
    ProtocolFailure operator()(const SpectrumError::ChannelUnknown& e) const {
        return new_protocol_failure(FailureCode::replay_plorimeth_spectrum_channel_unknown,
                                    "spectrum channel_id=" + e.channel_id +
                                        " is unknown; eligible_channel_ids=" + joined(e.eligible_channel_ids));
    }
    // Shares its failure code with RuntimeIntegerBounds below, so only the message tells the two
    // apart.
    ProtocolFailure operator()(const SpectrumError::MaxBinCountTooSmall& e) const {
        return new_protocol_failure(
            FailureCode::replay_plorimeth_spectrum_projection_failed,
            "spectrum max_bin_count must be at least " + to_string(e.minimum) + "; got " + to_string(e.max_bin_count));
    }
    // Reports the requested and the recorded extent side by side, both with exclusive ends, so
    // that a caller can choose a window that fits.
    ProtocolFailure operator()(const SpectrumError::WindowOutOfRange& e) const {
        return new_protocol_failure(FailureCode::replay_plorimeth_spectrum_window_out_of_range,
                                    "spectrum time_range is outside recorded sample extent; requested_start_us=" +
                                        to_string(e.start_us) + " requested_end_us_exclusive=" + to_string(e.end_us) +
                                        " recorded_start_us=" + to_string(e.recorded_start_us) +
                                        " recorded_end_us_exclusive=" + to_string(e.recorded_end_us));
    }
    ProtocolFailure operator()(const SpectrumError::ChannelWindowEmpty& e) const {
        return new_protocol_failure(FailureCode::replay_plorimeth_spectrum_channel_window_empty,
                                    "spectrum channel_id=" + e.channel_id +
                                        " has no samples in requested in-range window; start_us=" +
                                        to_string(e.start_us) + " end_us_exclusive=" + to_string(e.end_us));
    }
    ProtocolFailure operator()(const SpectrumError::TooFewSamples& e) const {
        return new_protocol_failure(FailureCode::replay_plorimeth_spectrum_too_few_samples,
                                    "spectrum requires at least " + to_string(e.minimum) +
                                        " samples; actual_sample_count=" + to_string(e.actual));
    }
    ProtocolFailure operator()(const SpectrumError::MissingSamples& e) const {
        return new_protocol_failure(FailureCode::replay_plorimeth_spectrum_missing_samples,
                                    "spectrum window contains missing samples at frame_index=" +
                                        to_string(e.frame_index) + "; select a continuous interval");
    }
    ProtocolFailure operator()(const SpectrumError::NonFiniteSample& e) const {
        return new_protocol_failure(
            FailureCode::replay_plorimeth_spectrum_non_finite_sample,
            "spectrum channel_id=" + e.channel_id +
                " contains a non-finite decoded sample at frame_index=" + to_string(e.frame_index));
    }
    ProtocolFailure operator()(const SpectrumError::RuntimeIntegerBounds&) const {
        return new_protocol_failure(FailureCode::replay_plorimeth_spectrum_projection_failed,
                                    "spectrum projection exceeded runtime integer bounds");
    }
};

}  // namespace

ProtocolFailure spectrum_transform_failure(const SpectrumError& error) {
    return std::visit(FailureText{}, error.value);
}

// The initialiser is positional: channel, bin limit, window start, exclusive window end. It has to
// follow the field order of ChannelSpectrumQuery.
sample_stream::ChannelSpectrumQuery spectrum_parameters(
    const ProtocolObservationReplayPlorimethSpectrumRequest& request) {
    return {request.channel_id.text(), request.max_bin_count, request.time_range.start_us,
            request.time_range.end_us_exclusive};
}

// Joins what is known about the replay (the frame) with what was computed (the spectrum). Both are
// taken by value so that their strings and vectors can be moved into the answer.
ProtocolObservationReplayPlorimethSpectrum assemble_spectrum_answer(SpectrumAnswerFrame frame,
                                                                    const Identifier& channel_id,
                                                                    sample_stream::ChannelSpectrum spectrum) {
    ProtocolObservationReplayPlorimethSpectrum answer;
    answer.replay = std::move(frame.replay);
    answer.replay_revision = frame.replay_revision;
    answer.sample_artifact = std::move(frame.sample_artifact);
    answer.channel_id = channel_id;
    answer.window_start_us = spectrum.window_start_us;
    answer.window_end_us = spectrum.window_end_us;
    answer.sample_rate_hz = spectrum.sample_rate_hz;
    answer.sample_timing = std::move(spectrum.sample_timing);
    answer.sample_count = spectrum.sample_count;
    answer.transform_sample_count = spectrum.transform_sample_count;
    answer.window_function = std::move(spectrum.window_function);
    answer.scaling = std::move(spectrum.scaling);
    answer.bin_width_hz = spectrum.bin_width_hz;
    answer.magnitudes = std::move(spectrum.magnitudes);
    answer.peak_frequency_hz = spectrum.peak_frequency_hz;
    answer.peak_magnitude = spectrum.peak_magnitude;
    answer.nyquist_hz = spectrum.nyquist_hz;
    // The replay's own diagnostics come first and the spectrum's warnings are appended after them.
    answer.diagnostics = std::move(frame.diagnostics);
    for (auto& warning : spectrum.diagnostics) answer.diagnostics.push_back(std::move(warning));
    return answer;
}

// The path for a plain recording: the request's window goes to the transform unshifted, and the
// window in the answer is the one the transform reports.
std::expected<ProtocolObservationReplayPlorimethSpectrum, ProtocolFailure> project_sample_spectrum(
    const sample_stream::SampleStreamRecording& recording,
    const ProtocolObservationReplayPlorimethSpectrumRequest& request, SpectrumAnswerFrame frame) {
    auto spectrum = sample_stream::compute_channel_spectrum(recording, spectrum_parameters(request));
    if (!spectrum) return std::unexpected(spectrum_transform_failure(spectrum.error()));
    return assemble_spectrum_answer(std::move(frame), request.channel_id, std::move(*spectrum));
}

// Takes the query by value because its window is rewritten below. The caller's window and the
// returned one are both on the display axis; only the transform in between works on the segment's
// own time.
std::expected<sample_stream::ChannelSpectrum, ProtocolFailure> project_segment_aware_spectrum(
    const SegmentAwareSampleReplay& model, sample_stream::ChannelSpectrumQuery query) {
    // Several segments are refused because they do not form one uniformly sampled stream. A model
    // with no segments is refused here too, which is what makes the front() call below valid.
    if (model.segments.size() != 1)
        return std::unexpected(new_protocol_failure(
            FailureCode::replay_plorimeth_spectrum_timebase_unsupported,
            "spectrum projection requires a uniform native sample interval; segment-aware replay samples are not "
            "supported in this first gate"));
    auto payload = collect_segment_frame_bytes(model);
    if (!payload) return std::unexpected(std::move(payload.error()));
    auto recording = sample_stream::load_sample_stream_recording(model.descriptor, 0, 0, std::move(*payload));
    // The loader's own error is dropped here in favour of one fixed message.
    if (!recording)
        return std::unexpected(new_protocol_failure(FailureCode::replay_plorimeth_projection_failed,
                                                    "segment-aware spectrum sample stream is invalid"));
    // Moves the window from the display axis to the segment's time, clamping at zero because the
    // values are unsigned. With an offset of 5000, a window of 7000 to 9000 becomes 2000 to 4000,
    // and 3000 to 9000 becomes 0 to 4000. A window wholly before the segment, such as 3000 to
    // 4000, becomes 0 to 0 and is left to the transform to judge.
    const std::uint64_t offset = model.segments.front().display_start_us;
    query.start_us = query.start_us > offset ? query.start_us - offset : 0;
    query.end_us = query.end_us > offset ? query.end_us - offset : 0;
    auto spectrum = sample_stream::compute_channel_spectrum(*recording, query);
    if (!spectrum) return std::unexpected(spectrum_transform_failure(spectrum.error()));
    // Moves the reported window back to the display axis, so 2000 with an offset of 5000 is 7000
    // again. The builtin returns true when the sum does not fit, and the request then fails
    // instead of reporting a wrapped time.
    if (__builtin_add_overflow(spectrum->window_start_us, offset, &spectrum->window_start_us) ||
        __builtin_add_overflow(spectrum->window_end_us, offset, &spectrum->window_end_us))
        return std::unexpected(
            new_protocol_failure(FailureCode::replay_clock_overflow, "Replay clock exceeds timestamp range"));
    return std::move(*spectrum);
}

// Resolves the artifact, opens it and picks the projection path. The segment-aware check has to
// come before the plain load, since a segmented recording must not be projected as one continuous
// stream.
ReplayAnswer<ProtocolObservationReplayPlorimethSpectrum> handle_project_observation_replay_plorimeth_spectrum(
    const ReplayRequestContext& context, const ProtocolObservationReplayPlorimethSpectrumRequest& request) {
    const auto fail = [](ProtocolFailure failure) { return std::unexpected(std::move(failure)); };
    auto record =
        resolve_observation_replay(context, request.replay.replay_id.text(), ReplaySummaryScope::without_total_size);
    if (!record) return fail(std::move(record.error()));
    // Stays empty when the request names no sample artifact, which leaves the choice to
    // select_sample_artifact.
    std::optional<std::string> requested;
    if (request.sample_artifact_id) requested = request.sample_artifact_id->text();
    auto artifact = select_sample_artifact(*record, requested);
    if (!artifact) return fail(std::move(artifact.error()));
    // This read finds the artifact in the catalog itself; its failures carry
    // the replay codes directly.
    auto catalog = stream_artifact::load_stream_artifact_catalog(context.storage);
    if (!catalog)
        return fail(new_protocol_failure(FailureCode::replay_authority_unavailable,
                                         "observation replay stream artifact catalog is unavailable"));
    const auto* entry = stream_artifact::find_artifact_manifest_by_uri(*catalog, artifact->artifact.uri);
    if (!entry)
        return fail(new_protocol_failure(FailureCode::replay_sample_artifact_unknown,
                                         "sample stream artifact uri is not present in the runtime catalog"));
    // The kind is checked on the catalog entry before opening, so a URI that belongs to another
    // kind of stream fails as unavailable without the artifact being opened.
    if (entry->artifact_kind != RuntimeStreamArtifactKind::SampleStream)
        return fail(
            new_protocol_failure(FailureCode::replay_stream_unavailable, "sample replay stream is unavailable"));
    const std::string artifact_id = entry->artifact_id;
    auto opened = stream_artifact::open_stream_artifact(context.storage, *catalog, artifact_id);
    if (!opened) return fail(stream_artifact_error_failure(opened.error()));
    // Copies the artifact and the diagnostics instead of moving them, because the record and the
    // artifact are still read below for the replay clock and the cache key.
    SpectrumAnswerFrame frame{request.replay, record->summary.revision, *artifact, record->summary.diagnostics};
    // The segment-aware model is kept in the session's cache; a context
    // without one still learns whether the artifact is segmented.
    observation_replay_cache::ObservationReplayCache scratch;
    // The reference may bind to scratch, which therefore has to be declared in this scope and
    // outlive every use of the cache.
    auto& cache = replay_cache_or_scratch(context, scratch);
    auto model = load_segment_aware_sample_replay(cache, opened->manifest, opened->folder, record->replay_clock);
    if (!model) return fail(std::move(model.error()));
    // A successful load with an empty model means that the recording is not segmented, and control
    // falls through to the plain path.
    if (*model) {
        auto spectrum = project_segment_aware_spectrum(**model, spectrum_parameters(request));
        if (!spectrum) return fail(std::move(spectrum.error()));
        return assemble_spectrum_answer(std::move(frame), request.channel_id, std::move(*spectrum));
    }
    // The frames are the ones the view reads: checked once per stored
    // content and kept in the session's cache, so a spectrum does not map and
    // check the whole stream again for its window.
    const auto load = [&] { return stream_artifact::read_admitted_sample_stream(*opened, frame_checks_of(context)); };
    // Holds the frames until the projection is done, whether they are shared with the cache or
    // were loaded for this request alone.
    observation_replay_cache::SharedSampleData frames;
    if (context.replay_cache) {
        // The key combines the replay id, the artifact and the opened manifest, so frames are
        // looked up for this particular artifact and not for the replay id alone.
        const auto key = make_replay_cache_key(record->summary.replay_id.text(), artifact->artifact, opened->manifest);
        auto shared = observation_replay_cache::get_or_load_replay_sample_data(*context.replay_cache, key, load);
        if (!shared) return fail(stream_artifact_error_failure(shared.error()));
        frames = std::move(*shared);
    } else {
        // Without a session cache the stream is loaded for this request and wrapped in the same
        // shared type, so the projection below need not know where the frames came from.
        auto loaded = load();
        if (!loaded) return fail(stream_artifact_error_failure(loaded.error()));
        frames = std::make_shared<const sample_stream::SampleStreamRecording>(std::move(*loaded));
    }
    // The frames are passed as const because other requests may share them; the answer frame is
    // moved, as this is its last use.
    auto answer = project_sample_spectrum(*frames, request, std::move(frame));
    if (!answer) return fail(std::move(answer.error()));
    return std::move(*answer);
}

}  // namespace observation_replay
