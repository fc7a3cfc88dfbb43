/*
 * Turns errors from artifact lookup, storage and the stream core into failures with a replay code
 * and a two-part presentation. Each mapping picks a code first, by the error's type or by the
 * variant name at the start of its debugging text, and then builds the failure. The summary comes
 * from a fixed table looked up by code, while the detail keeps the original diagnostic. The
 * presentation is derived from the code already stored in the failure, so the code has to be final
 * before it is attached. The last check sorts codes, mapped or not, into those that blame the
 * recording's files and the rest.
 */
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"

#include <algorithm>
#include <array>
#include <utility>

#include "protocol/sample_stream/sample_stream_error.h"
#include "protocol/event_stream/event_stream_error.h"
#include "protocol/presentation/presentation_records.h"

namespace observation_replay {

namespace {

// The text is a view, so an entry must point at storage that lasts as long as the program, as the
// string literals below do.
struct SafeText {
    FailureCode code;
    std::string_view text;
};

// Only codes with a sentence of their own are listed. A code left out still gets a summary through
// kDefaultSafeText; replay_plorimeth_projection_failed is one that takes this way.
constexpr std::array kSafeTexts{
    SafeText{FailureCode::replay_saved_data_missing, "The saved data for this recording is missing."},
    SafeText{FailureCode::replay_saved_data_corrupt,
             "The saved data for this recording could not be decoded or validated."},
    SafeText{FailureCode::replay_saved_data_unreadable, "The saved data for this recording could not be read."},
    SafeText{FailureCode::replay_stream_unavailable, "The requested recording stream is unavailable for this read."},
    SafeText{FailureCode::replay_authority_unavailable, "The recording library is unavailable for this request."},
    SafeText{FailureCode::replay_plorimeth_event_kind_unknown,
             "The requested event kind is not declared by this recording stream."},
    SafeText{FailureCode::replay_plorimeth_source_unknown,
             "The requested event source is not declared by this recording stream."},
    SafeText{FailureCode::replay_plorimeth_channel_unknown,
             "The requested channel is not declared by this recording stream."},
    SafeText{FailureCode::replay_plorimeth_viewport_invalid, "The requested recording view parameters are invalid."},
    SafeText{FailureCode::replay_plorimeth_event_overlay_failed,
             "The recording's event overlay could not be projected."},
};
constexpr std::string_view kDefaultSafeText = "The recording's data view could not be projected.";

// The id joins the code and the part: code text `c` with part `detail` gives `c.reader-detail`.
// Summary and detail of one failure thus differ in id, and a change of code changes both ids.
ProtocolPresentationPayload presentation_part(std::string_view code, std::string_view part, std::string_view text) {
    ProtocolPresentationRef ref;
    ref.presentation_id = std::string(code) + ".reader-" + std::string(part);
    ref.owner = ProtocolPresentationOwner::runtime_system;
    ref.fallback_text = std::string(text);
    return ProtocolPresentationPayload{std::nullopt, std::move(ref)};
}

// Goes through the code's text so that message and summary come from the same lookup. The view
// returned points at a constant and does not depend on a failure staying alive.
std::string_view safe_text_of(FailureCode code) { return replay_failure_safe_text(failure_code_text(code)); }

// The order matters: the presentation reads failure.code, which new_protocol_failure has just
// filled in.
ProtocolFailure mapped_failure(FailureCode code, std::string_view message, std::string_view detail) {
    ProtocolFailure failure = new_protocol_failure(code, message);
    attach_replay_failure_presentation(failure, detail);
    return failure;
}

// Sorts a storage error by its type alone, without looking at its contents. Trouble with the
// catalog or general input and output blames the library, and trouble with one artifact file
// blames the recording's saved data.
FailureCode storage_error_code(const stream_artifact::RuntimeStreamArtifactError& error) {
    namespace e = stream_artifact::artifact_error;
    return std::visit(
        [](const auto& v) -> FailureCode {
            using V = std::decay_t<decltype(v)>;
            // The chain is resolved for each variant at compile time and ends in a catch-all. A
            // variant newly added to the error type therefore compiles without a change here and
            // is reported as replay_stream_unavailable until it is listed.
            if constexpr (std::is_same_v<V, e::Io> || std::is_same_v<V, e::CatalogFileMalformed> ||
                          std::is_same_v<V, e::CatalogSchemaUnsupported> || std::is_same_v<V, e::CatalogFileWrite> ||
                          std::is_same_v<V, e::CatalogFileRename> || std::is_same_v<V, e::CatalogDuplicateCaptureId> ||
                          std::is_same_v<V, e::CatalogDuplicateArtifactId> ||
                          std::is_same_v<V, e::CatalogArtifactOrderInvalid> ||
                          std::is_same_v<V, e::CatalogIdSequenceRegression>)
                return FailureCode::replay_authority_unavailable;
            else if constexpr (std::is_same_v<V, e::ArtifactFileMissing>)
                return FailureCode::replay_saved_data_missing;
            else if constexpr (std::is_same_v<V, e::ArtifactFileUnreadable>)
                return FailureCode::replay_saved_data_unreadable;
            else if constexpr (std::is_same_v<V, e::ArtifactFileInvalid> || std::is_same_v<V, e::Codec> ||
                               std::is_same_v<V, e::EventStreamAdmission> ||
                               std::is_same_v<V, e::SampleStreamAdmission> ||
                               std::is_same_v<V, e::SampleStreamStorageIntent>)
                return FailureCode::replay_saved_data_corrupt;
            else
                // Catalog, the artifact-state variants and storage pressure.
                return FailureCode::replay_stream_unavailable;
        },
        error.value);
}

// For an error that arrives unwrapped, so the variant itself can be tested. It must agree with
// wrapped_sample_error_code, which makes the same choice from text.
FailureCode sample_error_code(const SampleStreamError& error) {
    if (std::holds_alternative<SampleStreamError::InvalidViewProjection>(error.value))
        return FailureCode::replay_plorimeth_viewport_invalid;
    if (std::holds_alternative<SampleStreamError::UnknownViewChannel>(error.value))
        return FailureCode::replay_plorimeth_channel_unknown;
    return FailureCode::replay_plorimeth_projection_failed;
}

// A storage error keeps the stream-core error it wraps as that error's
// debugging form, which opens with the variant's name ("Name" or
// "Name { ... }").  The whole leading name is compared, so that
// `UnknownEventKindIndex` is not taken for `UnknownEventKindFilter`.
bool names_variant(std::string_view debug_text, std::string_view variant) {
    // With the variant `UnknownViewChannel`, the texts `UnknownViewChannel` and
    // `UnknownViewChannel { ... }` match, while `UnknownViewChannelIndex` passes the prefix test
    // and is then rejected because the next character is `I`.
    if (!debug_text.starts_with(variant)) return false;
    // An exact match has to return here, since the line after it reads the character behind the
    // name, and there is none.
    if (debug_text.size() == variant.size()) return true;
    const char next = debug_text[variant.size()];
    return next == ' ' || next == '(' || next == '{';
}

// Looks into the reason only when the error is a SampleStreamAdmission. Another storage error,
// such as a missing artifact file, becomes replay_plorimeth_projection_failed here, whereas
// storage_error_code would call it replay_saved_data_missing. Which public mapping a caller picks
// therefore decides the code.
FailureCode wrapped_sample_error_code(const stream_artifact::RuntimeStreamArtifactError& error) {
    const auto* admission = std::get_if<stream_artifact::artifact_error::SampleStreamAdmission>(&error.value);
    if (admission) {
        if (names_variant(admission->reason, SampleStreamError::InvalidViewProjection::debug_name))
            return FailureCode::replay_plorimeth_viewport_invalid;
        if (names_variant(admission->reason, SampleStreamError::UnknownViewChannel::debug_name))
            return FailureCode::replay_plorimeth_channel_unknown;
    }
    return FailureCode::replay_plorimeth_projection_failed;
}

// The event counterpart tells apart an unknown event kind and an unknown source, and falls back to
// the overlay code. That code has its own sentence in kSafeTexts, unlike the sample side's
// fallback.
FailureCode wrapped_event_error_code(const stream_artifact::RuntimeStreamArtifactError& error) {
    const auto* admission = std::get_if<stream_artifact::artifact_error::EventStreamAdmission>(&error.value);
    if (admission) {
        if (names_variant(admission->reason, EventStreamError::InvalidViewProjection::debug_name))
            return FailureCode::replay_plorimeth_viewport_invalid;
        if (names_variant(admission->reason, EventStreamError::UnknownEventKindFilter::debug_name))
            return FailureCode::replay_plorimeth_event_kind_unknown;
        if (names_variant(admission->reason, EventStreamError::UnknownSourceFilter::debug_name))
            return FailureCode::replay_plorimeth_source_unknown;
    }
    return FailureCode::replay_plorimeth_event_overlay_failed;
}

}  // namespace

ProtocolFailure new_protocol_failure(FailureCode code, std::string_view message,
                                     std::optional<ExplanationReference> explanation) {
    ProtocolFailure failure;
    failure.code = std::string(failure_code_text(code));
    failure.message = std::string(message);
    failure.explanation = std::move(explanation);
    return failure;
}

std::unexpected<ProtocolFailure> failure_answer(FailureCode code, std::string_view message) {
    return std::unexpected(new_protocol_failure(code, message));
}

// Returns the first entry whose code text matches and never an empty result: an unknown or empty
// code gets the default sentence.
std::string_view replay_failure_safe_text(std::string_view code) {
    for (const auto& entry : kSafeTexts)
        if (failure_code_text(entry.code) == code) return entry.text;
    return kDefaultSafeText;
}

// Call it after the last change to failure.code. A later change would leave the ids and the
// summary describing the old code.
void attach_replay_failure_presentation(ProtocolFailure& failure, std::string_view detail_text) {
    ProtocolFailurePresentation presentation;
    presentation.summary = presentation_part(failure.code, "summary", replay_failure_safe_text(failure.code));
    presentation.detail = presentation_part(failure.code, "detail", detail_text);
    failure.presentation = std::move(presentation);
}

// Rewrites the failure it is given, so fields not touched here, such as the explanation, are kept.
// A file-missing failure with message `m` ends with the replay code for missing saved data as both
// code and message, the table's sentence as summary, and a detail that quotes the old code and
// `m`.
ProtocolFailure remap_artifact_access_failure(ProtocolFailure failure) {
    FailureCode code = FailureCode::replay_stream_unavailable;
    if (has_failure_code(failure, FailureCode::stream_artifact_catalog_unavailable))
        code = FailureCode::replay_authority_unavailable;
    else if (has_failure_code(failure, FailureCode::stream_artifact_file_unreadable))
        code = FailureCode::replay_saved_data_unreadable;
    else if (has_failure_code(failure, FailureCode::stream_artifact_file_missing))
        code = FailureCode::replay_saved_data_missing;
    else if (has_failure_code(failure, FailureCode::stream_artifact_file_invalid))
        code = FailureCode::replay_saved_data_corrupt;
    // Built before the next two assignments, which overwrite the code and message quoted here.
    const std::string detail = "Reader code: " + failure.code + "\nReader diagnostic: " + failure.message;
    failure.code = std::string(failure_code_text(code));
    failure.message = failure.code;
    attach_replay_failure_presentation(failure, detail);
    return failure;
}

// The list holds both replay codes and the lookup's own `stream_artifact_...` codes, so a failure
// can be tested before it has been remapped. Codes about the request, such as an invalid viewport
// or an unknown channel, are absent, and so are replay_stream_unavailable and
// replay_authority_unavailable.
bool failed_on_saved_data(const ProtocolFailure& failure) {
    static constexpr FailureCode kSavedData[] = {
        FailureCode::replay_saved_data_missing,
        FailureCode::replay_saved_data_unreadable,
        FailureCode::replay_saved_data_corrupt,
        FailureCode::replay_plorimeth_event_overlay_failed,
        FailureCode::replay_plorimeth_projection_failed,
        FailureCode::replay_plorimeth_tiles_sidecar_missing,
        FailureCode::replay_plorimeth_tiles_sidecar_corrupt,
        FailureCode::replay_plorimeth_tiles_sidecar_stale,
        FailureCode::replay_plorimeth_tiles_sidecar_partial,
        FailureCode::model_unavailable,
        FailureCode::model_integrity_mismatch,
        FailureCode::stream_artifact_file_missing,
        FailureCode::stream_artifact_file_unreadable,
        FailureCode::stream_artifact_file_invalid,
        FailureCode::stream_artifact_admission_failed,
        FailureCode::event_stream_chunk_admission_failed,
        FailureCode::sample_stream_frame_admission_failed,
    };
    return std::ranges::any_of(kSavedData, [&](FailureCode code) { return has_failure_code(failure, code); });
}

std::string stream_artifact_error_debug_text(const stream_artifact::RuntimeStreamArtifactError& error) {
    std::string out;
    stream_artifact::write_debugging_form(out, error);
    return out;
}

// The message is the bare code text here, while the three mappings below use the code's sentence.
// The readable sentence still reaches the viewer through the presentation's summary.
ProtocolFailure stream_artifact_error_failure(const stream_artifact::RuntimeStreamArtifactError& error) {
    const FailureCode code = storage_error_code(error);
    return mapped_failure(
        code, failure_code_text(code),
        "Reader diagnostic: " + error.to_string() + "\nOriginal error: " + stream_artifact_error_debug_text(error));
}

ProtocolFailure sample_admission_error_failure(const stream_artifact::RuntimeStreamArtifactError& error) {
    const FailureCode code = wrapped_sample_error_code(error);
    return mapped_failure(code, safe_text_of(code),
                          error.to_string() + "\nOriginal error: " + stream_artifact_error_debug_text(error));
}

// There is no storage wrapper around this error, so the detail holds only its debugging form.
ProtocolFailure sample_stream_error_failure(const SampleStreamError& error) {
    const FailureCode code = sample_error_code(error);
    return mapped_failure(code, safe_text_of(code), "Original error: " + debugging_form(error));
}

ProtocolFailure event_admission_error_failure(const stream_artifact::RuntimeStreamArtifactError& error) {
    const FailureCode code = wrapped_event_error_code(error);
    return mapped_failure(code, safe_text_of(code),
                          error.to_string() + "\nOriginal error: " + stream_artifact_error_debug_text(error));
}

}  // namespace observation_replay
