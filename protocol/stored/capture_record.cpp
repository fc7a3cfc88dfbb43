/*
 * Maps a capture and its nested parts to stored keys and attaches text rules to single fields.
 * Identifiers and timestamps get a rule through checked(), while free text such as names and
 * locations gets none. The specs run from the small parts up to the capture record, whose write
 * rules decide which absent values are left out of the file.
 */
#include "protocol/stored/capture_record.h"

#include "protocol/codec/declare.h"

// Both bounds are required, so a half-known extent cannot be stored; a generation without a known
// extent leaves out the whole object instead.
PLORIMETH_RECORD(RuntimeStreamCaptureTimeExtent, required("start_us", &T::start_us),
                 required("end_us_exclusive", &T::end_us_exclusive));

// The two ids must pass the identifier rule, whereas display_name is free text that may be
// missing.
PLORIMETH_RECORD(RuntimeStreamCaptureObservationAdapterIdentity,
                 required("backend_id", &T::backend_id).checked(&stored::identifier_rule),
                 required("adapter_id", &T::adapter_id).checked(&stored::identifier_rule),
                 defaulted("display_name", &T::display_name));

// Everything in a log reference is required, including both byte counts, so retained_bytes can be
// set against capture_limit_bytes without a fallback. The rule covers the two ids but not
// location.
PLORIMETH_RECORD(RuntimeStreamCaptureDiagnosticLogReference,
                 required("log_id", &T::log_id).checked(&stored::identifier_rule),
                 required("attempt_id", &T::attempt_id).checked(&stored::identifier_rule),
                 required("location", &T::location), required("content_state", &T::content_state),
                 required("retained_bytes", &T::retained_bytes),
                 required("capture_limit_bytes", &T::capture_limit_bytes));

// The list rule is a template, so its container type is spelled out to obtain one concrete
// function to point at. A generation that supersedes nothing may leave the key out and reads back
// with an empty list. artifact_id has no identifier rule, in line with its plain string type here
// and in the manifest.
PLORIMETH_RECORD(RuntimeStreamCaptureTrackGeneration,
                 required("generation_id", &T::generation_id).checked(&stored::identifier_rule),
                 required("role", &T::role), required("artifact_id", &T::artifact_id),
                 required("content_revision", &T::content_revision),
                 defaulted("covered_time_extent", &T::covered_time_extent),
                 defaulted("supersedes_generation_ids", &T::supersedes_generation_ids)
                     .checked(&stored::identifiers_rule<std::vector<Identifier>>),
                 defaulted("diagnostics", &T::diagnostics));

// Because generations is defaulted, a track that has none yet still reads. The rules for the
// entries themselves belong to the generation record and are not repeated here.
PLORIMETH_RECORD(RuntimeStreamCaptureLogicalTrack, required("track_id", &T::track_id).checked(&stored::identifier_rule),
                 required("stream_kind", &T::stream_kind), defaulted("author_hint", &T::author_hint),
                 required("content_revision", &T::content_revision), defaulted("generations", &T::generations));

// The catalog writer always writes the run and the label (null when
// absent) and leaves the other absent values and an empty track list out.
PLORIMETH_RECORD(
    RuntimeStreamCaptureRecord, required("capture_id", &T::capture_id), required("sequence", &T::sequence),
    optional("workflow_run_id", &T::workflow_run_id), optional("label", &T::label),
    defaulted("observation_adapter", &T::observation_adapter, WriteRule::omit_absent),
    defaulted("adapter_diagnostic_log", &T::adapter_diagnostic_log, WriteRule::omit_absent),
    defaulted("recorded_at", &T::recorded_at, WriteRule::omit_absent).checked(&stored::optional_timestamp_rule),
    defaulted("name", &T::name, WriteRule::omit_absent),
    defaulted("description", &T::description, WriteRule::omit_absent),
    defaulted("folder_id", &T::folder_id, WriteRule::omit_absent).checked(&stored::optional_identifier_rule),
    defaulted("archived_at", &T::archived_at, WriteRule::omit_absent).checked(&stored::optional_timestamp_rule),
    defaulted("archive_expires_at", &T::archive_expires_at, WriteRule::omit_absent)
        .checked(&stored::optional_timestamp_rule),
    required("prepared_artifact_count", &T::prepared_artifact_count),
    required("finalized_artifact_count", &T::finalized_artifact_count),
    required("rejected_artifact_count", &T::rejected_artifact_count),
    required("aborted_artifact_count", &T::aborted_artifact_count),
    required("finalized_payload_bytes", &T::finalized_payload_bytes),
    required("pressure_rejection_count", &T::pressure_rejection_count),
    defaulted("logical_tracks", &T::logical_tracks, WriteRule::omit_empty));
