#include "protocol/stored/capture_record.h"

#include "protocol/codec/declare.h"
#include "protocol/common/declare_enum.h"

PLORIMETH_STORED_ENUM(RuntimeStreamCaptureTrackGenerationRole, "initial", "append", "supersede");
PLORIMETH_STORED_ENUM(RuntimeStreamCaptureDiagnosticLogContentState, "complete", "empty", "truncated");

template <> struct codec::RecordSpec<RuntimeStreamCaptureTimeExtent> {
    using T = RuntimeStreamCaptureTimeExtent;
    static constexpr std::string_view type_name = "RuntimeStreamCaptureTimeExtent";
    static constexpr auto fields = codec::fields(
        codec::required("start_us", &T::start_us),
        codec::required("end_us_exclusive", &T::end_us_exclusive));
};

template <> struct codec::RecordSpec<RuntimeStreamCaptureObservationAdapterIdentity> {
    using T = RuntimeStreamCaptureObservationAdapterIdentity;
    static constexpr std::string_view type_name = "RuntimeStreamCaptureObservationAdapterIdentity";
    static constexpr auto fields = codec::fields(
        codec::required("backend_id", &T::backend_id).checked(&stored::identifier_rule),
        codec::required("adapter_id", &T::adapter_id).checked(&stored::identifier_rule),
        codec::defaulted("display_name", &T::display_name));
};

template <> struct codec::RecordSpec<RuntimeStreamCaptureDiagnosticLogReference> {
    using T = RuntimeStreamCaptureDiagnosticLogReference;
    static constexpr std::string_view type_name = "RuntimeStreamCaptureDiagnosticLogReference";
    static constexpr auto fields = codec::fields(
        codec::required("log_id", &T::log_id).checked(&stored::identifier_rule),
        codec::required("attempt_id", &T::attempt_id).checked(&stored::identifier_rule),
        codec::required("location", &T::location),
        codec::required("content_state", &T::content_state),
        codec::required("retained_bytes", &T::retained_bytes),
        codec::required("capture_limit_bytes", &T::capture_limit_bytes));
};

template <> struct codec::RecordSpec<RuntimeStreamCaptureTrackGeneration> {
    using T = RuntimeStreamCaptureTrackGeneration;
    static constexpr std::string_view type_name = "RuntimeStreamCaptureTrackGeneration";
    static constexpr auto fields = codec::fields(
        codec::required("generation_id", &T::generation_id).checked(&stored::identifier_rule),
        codec::required("role", &T::role),
        codec::required("artifact_id", &T::artifact_id),
        codec::required("content_revision", &T::content_revision),
        codec::defaulted("covered_time_extent", &T::covered_time_extent),
        codec::defaulted("supersedes_generation_ids", &T::supersedes_generation_ids)
            .checked(&stored::identifiers_rule<std::vector<Identifier>>),
        codec::defaulted("diagnostics", &T::diagnostics));
};

template <> struct codec::RecordSpec<RuntimeStreamCaptureLogicalTrack> {
    using T = RuntimeStreamCaptureLogicalTrack;
    static constexpr std::string_view type_name = "RuntimeStreamCaptureLogicalTrack";
    static constexpr auto fields = codec::fields(
        codec::required("track_id", &T::track_id).checked(&stored::identifier_rule),
        codec::required("stream_kind", &T::stream_kind),
        codec::defaulted("author_hint", &T::author_hint),
        codec::required("content_revision", &T::content_revision),
        codec::defaulted("generations", &T::generations));
};

template <> struct codec::RecordSpec<RuntimeStreamCaptureRecord> {
    using T = RuntimeStreamCaptureRecord;
    static constexpr std::string_view type_name = "RuntimeStreamCaptureRecord";
    static constexpr auto omit = codec::WriteRule::omit_absent;
    // The catalog writer always writes the run and the label (null when
    // absent) and leaves the other absent values and an empty track list out.
    static constexpr auto fields = codec::fields(
        codec::required("capture_id", &T::capture_id), codec::required("sequence", &T::sequence),
        codec::optional("workflow_run_id", &T::workflow_run_id),
        codec::optional("label", &T::label),
        codec::defaulted("observation_adapter", &T::observation_adapter, omit),
        codec::defaulted("adapter_diagnostic_log", &T::adapter_diagnostic_log, omit),
        codec::defaulted("recorded_at", &T::recorded_at, omit).checked(&stored::optional_timestamp_rule),
        codec::defaulted("name", &T::name, omit),
        codec::defaulted("description", &T::description, omit),
        codec::defaulted("folder_id", &T::folder_id, omit).checked(&stored::optional_identifier_rule),
        codec::defaulted("archived_at", &T::archived_at, omit).checked(&stored::optional_timestamp_rule),
        codec::defaulted("archive_expires_at", &T::archive_expires_at, omit)
            .checked(&stored::optional_timestamp_rule),
        codec::required("prepared_artifact_count", &T::prepared_artifact_count),
        codec::required("finalized_artifact_count", &T::finalized_artifact_count),
        codec::required("rejected_artifact_count", &T::rejected_artifact_count),
        codec::required("aborted_artifact_count", &T::aborted_artifact_count),
        codec::required("finalized_payload_bytes", &T::finalized_payload_bytes),
        codec::required("pressure_rejection_count", &T::pressure_rejection_count),
        codec::defaulted("logical_tracks", &T::logical_tracks, codec::WriteRule::omit_empty));
};

template struct codec::Codec<RuntimeStreamCaptureTimeExtent>;
template struct codec::Codec<RuntimeStreamCaptureObservationAdapterIdentity>;
template struct codec::Codec<RuntimeStreamCaptureDiagnosticLogReference>;
template struct codec::Codec<RuntimeStreamCaptureTrackGeneration>;
template struct codec::Codec<RuntimeStreamCaptureLogicalTrack>;
template struct codec::Codec<RuntimeStreamCaptureRecord>;
