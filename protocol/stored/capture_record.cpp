#include "protocol/stored/capture_record.h"

#include "protocol/codec/declare.h"
#include "protocol/stored/declare_enum.h"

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
        codec::required("backend_id", &T::backend_id), codec::required("adapter_id", &T::adapter_id),
        codec::defaulted("display_name", &T::display_name));
    static codec::Result<void> check(T& v) {
        if (auto r = stored::require_identifier(v.backend_id); !r) return r;
        return stored::require_identifier(v.adapter_id);
    }
};

template <> struct codec::RecordSpec<RuntimeStreamCaptureDiagnosticLogReference> {
    using T = RuntimeStreamCaptureDiagnosticLogReference;
    static constexpr std::string_view type_name = "RuntimeStreamCaptureDiagnosticLogReference";
    static constexpr auto fields = codec::fields(
        codec::required("log_id", &T::log_id), codec::required("attempt_id", &T::attempt_id),
        codec::required("location", &T::location),
        codec::required("content_state", &T::content_state),
        codec::required("retained_bytes", &T::retained_bytes),
        codec::required("capture_limit_bytes", &T::capture_limit_bytes));
    static codec::Result<void> check(T& v) {
        if (auto r = stored::require_identifier(v.log_id); !r) return r;
        return stored::require_identifier(v.attempt_id);
    }
};

template <> struct codec::RecordSpec<RuntimeStreamCaptureTrackGeneration> {
    using T = RuntimeStreamCaptureTrackGeneration;
    static constexpr std::string_view type_name = "RuntimeStreamCaptureTrackGeneration";
    static constexpr auto fields = codec::fields(
        codec::required("generation_id", &T::generation_id), codec::required("role", &T::role),
        codec::required("artifact_id", &T::artifact_id),
        codec::required("content_revision", &T::content_revision),
        codec::defaulted("covered_time_extent", &T::covered_time_extent),
        codec::defaulted("supersedes_generation_ids", &T::supersedes_generation_ids),
        codec::defaulted("diagnostics", &T::diagnostics));
    static codec::Result<void> check(T& v) {
        if (auto r = stored::require_identifier(v.generation_id); !r) return r;
        return stored::require_identifiers(v.supersedes_generation_ids);
    }
};

template <> struct codec::RecordSpec<RuntimeStreamCaptureLogicalTrack> {
    using T = RuntimeStreamCaptureLogicalTrack;
    static constexpr std::string_view type_name = "RuntimeStreamCaptureLogicalTrack";
    static constexpr auto fields = codec::fields(
        codec::required("track_id", &T::track_id), codec::required("stream_kind", &T::stream_kind),
        codec::defaulted("author_hint", &T::author_hint),
        codec::required("content_revision", &T::content_revision),
        codec::defaulted("generations", &T::generations));
    static codec::Result<void> check(T& v) { return stored::require_identifier(v.track_id); }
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
        codec::defaulted("recorded_at", &T::recorded_at, omit),
        codec::defaulted("name", &T::name, omit),
        codec::defaulted("description", &T::description, omit),
        codec::defaulted("folder_id", &T::folder_id, omit),
        codec::defaulted("archived_at", &T::archived_at, omit),
        codec::defaulted("archive_expires_at", &T::archive_expires_at, omit),
        codec::required("prepared_artifact_count", &T::prepared_artifact_count),
        codec::required("finalized_artifact_count", &T::finalized_artifact_count),
        codec::required("rejected_artifact_count", &T::rejected_artifact_count),
        codec::required("aborted_artifact_count", &T::aborted_artifact_count),
        codec::required("finalized_payload_bytes", &T::finalized_payload_bytes),
        codec::required("pressure_rejection_count", &T::pressure_rejection_count),
        codec::defaulted("logical_tracks", &T::logical_tracks, codec::WriteRule::omit_empty));
    static codec::Result<void> check(T& v) {
        if (auto r = stored::require_present("timestamp", v.recorded_at); !r) return r;
        if (auto r = stored::require_present("identifier", v.folder_id); !r) return r;
        if (auto r = stored::require_present("timestamp", v.archived_at); !r) return r;
        return stored::require_present("timestamp", v.archive_expires_at);
    }
};

template struct codec::Codec<RuntimeStreamCaptureTimeExtent>;
template struct codec::Codec<RuntimeStreamCaptureObservationAdapterIdentity>;
template struct codec::Codec<RuntimeStreamCaptureDiagnosticLogReference>;
template struct codec::Codec<RuntimeStreamCaptureTrackGeneration>;
template struct codec::Codec<RuntimeStreamCaptureLogicalTrack>;
template struct codec::Codec<RuntimeStreamCaptureRecord>;
