/*
 * Lists the wire keys of the replay answers, from the small parts up to the list, description and
 * window that nest them. The write rules decide what a client sees for missing data: `omit_absent`
 * drops the key of an unset optional, `omit_empty` drops the key of an empty list, and a required
 * list is written even when empty. Changing a rule therefore changes the wire form without any
 * change to the structs.
 */
#include "protocol/replay/replay_summary.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

// The only optional key in this file without `omit_absent`. With that rule an unset replay would
// lose its key, and the explicit null that stands for no viewed replay would be gone.
PLORIMETH_RECORD(ProtocolObservationReplayViewing, optional("replay", &T::replay));

// The struct is declared beside the replay handle, because observation problems name an adapter
// too, but its keys are bound here.
PLORIMETH_RECORD(ProtocolObservationReplayAdapter, required("backend_id", &T::backend_id),
                 required("adapter_id", &T::adapter_id),
                 optional("display_name", &T::display_name, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolObservationReplayTimebase, required("timebase_id", &T::timebase_id),
                 required("authority", &T::authority));

PLORIMETH_RECORD(ProtocolObservationProducerArtifactCorrelationReference, required("relation_kind", &T::relation_kind),
                 required("target_kind", &T::target_kind), required("target_id", &T::target_id),
                 defaulted("target_uri", &T::target_uri, WriteRule::omit_absent));

// An artifact without correlations still writes `correlation_refs`, as an empty list.
PLORIMETH_RECORD(ProtocolObservationReplayArtifact, required("stream_kind", &T::stream_kind),
                 required("artifact", &T::artifact), required("correlation_refs", &T::correlation_refs));

// A generation may have no artifact or time extent, and then those keys are missing. One that
// replaces nothing still writes `supersedes_generation_ids` as an empty list.
PLORIMETH_RECORD(ProtocolObservationReplayTrackGeneration, required("generation_id", &T::generation_id),
                 required("role", &T::role), optional("artifact", &T::artifact, WriteRule::omit_absent),
                 required("status", &T::status), required("content_revision", &T::content_revision),
                 optional("covered_time_extent", &T::covered_time_extent, WriteRule::omit_absent),
                 required("supersedes_generation_ids", &T::supersedes_generation_ids),
                 required("diagnostics", &T::diagnostics));

// The track's own `artifact` is a separate key from those inside `backing_generations`; neither is
// derived from the other here, so whoever builds a track fills in both.
PLORIMETH_RECORD(ProtocolObservationReplayTrack, required("track_id", &T::track_id),
                 required("stream_kind", &T::stream_kind), required("content_revision", &T::content_revision),
                 required("bandwidth_class", &T::bandwidth_class),
                 required("transport_placement", &T::transport_placement),
                 required("backing_generations", &T::backing_generations),
                 optional("artifact", &T::artifact, WriteRule::omit_absent),
                 required("correlation_refs", &T::correlation_refs), required("diagnostics", &T::diagnostics));

// Omission depends on whether a member is set, not on its value: `is_current_temporary` holding
// false and `total_size_bytes` holding 0 are both written, and only unset ones disappear.
PLORIMETH_RECORD(ProtocolObservationReplaySummary, required("replay_id", &T::replay_id),
                 required("revision", &T::revision), optional("recorded_at", &T::recorded_at, WriteRule::omit_absent),
                 optional("name", &T::name, WriteRule::omit_absent),
                 optional("description", &T::description, WriteRule::omit_absent),
                 optional("total_size_bytes", &T::total_size_bytes, WriteRule::omit_absent),
                 optional("folder_id", &T::folder_id, WriteRule::omit_absent),
                 optional("archived_at", &T::archived_at, WriteRule::omit_absent),
                 optional("archive_expires_at", &T::archive_expires_at, WriteRule::omit_absent),
                 optional("adapter", &T::adapter, WriteRule::omit_absent),
                 optional("persistence_state", &T::persistence_state, WriteRule::omit_absent),
                 optional("is_current_temporary", &T::is_current_temporary, WriteRule::omit_absent),
                 required("observation_session_ids", &T::observation_session_ids), required("timebase", &T::timebase),
                 required("tracks", &T::tracks),
                 optional("publication_ordering_token", &T::publication_ordering_token, WriteRule::omit_absent),
                 optional("adapter_diagnostic_log", &T::adapter_diagnostic_log, WriteRule::omit_absent),
                 optional("observation_problem", &T::observation_problem, WriteRule::omit_absent),
                 required("diagnostics", &T::diagnostics));

// Both operations are required, so an invocation that offers the run also names its preview.
PLORIMETH_RECORD(ProtocolObservationReplayRepairInvocation, required("preview_operation", &T::preview_operation),
                 required("run_operation", &T::run_operation),
                 defaulted("reason_codes", &T::reason_codes, WriteRule::omit_empty));

// The two flags are written even when false. Nothing here ties `invocation` to `available`, so the
// code that fills them in has to keep them consistent.
PLORIMETH_RECORD(ProtocolObservationReplayRepairAvailability, required("available", &T::available),
                 required("recommended", &T::recommended),
                 defaulted("reason_codes", &T::reason_codes, WriteRule::omit_empty),
                 optional("invocation", &T::invocation, WriteRule::omit_absent));

// An empty `diagnostics` is left out at this level, while each summary under `replays` writes its
// own even when empty. An empty `replays` is written too, so a list without replays still has the
// key.
PLORIMETH_RECORD(ProtocolObservationReplayList, required("replays", &T::replays),
                 optional("observation_problem", &T::observation_problem, WriteRule::omit_absent),
                 optional("next_cursor", &T::next_cursor, WriteRule::omit_absent),
                 defaulted("diagnostics", &T::diagnostics, WriteRule::omit_empty),
                 optional("subsystem_health", &T::subsystem_health, WriteRule::omit_absent),
                 optional("repair", &T::repair, WriteRule::omit_absent));

// The view lists are dropped when empty, so a client cannot tell an empty `raster_views` from one
// that was never filled. For the optionals the two cases differ: a `display_time_origin_us` of 0
// is written, an unset one is not.
PLORIMETH_RECORD(ProtocolObservationReplayDescription, required("summary", &T::summary),
                 optional("display_time_origin_us", &T::display_time_origin_us, WriteRule::omit_absent),
                 optional("sample_time_extent", &T::sample_time_extent, WriteRule::omit_absent),
                 optional("replay_time_extent", &T::replay_time_extent, WriteRule::omit_absent),
                 optional("sample_descriptor", &T::sample_descriptor, WriteRule::omit_absent),
                 optional("event_descriptor", &T::event_descriptor, WriteRule::omit_absent),
                 optional("sample_displays_applicable", &T::sample_displays_applicable, WriteRule::omit_absent),
                 defaulted("raster_views", &T::raster_views, WriteRule::omit_empty),
                 defaulted("scene_views", &T::scene_views, WriteRule::omit_empty),
                 optional("event_marker_index", &T::event_marker_index, WriteRule::omit_absent),
                 optional("running_context_occurrence_index", &T::running_context_occurrence_index,
                          WriteRule::omit_absent),
                 optional("state_occurrence_index", &T::state_occurrence_index, WriteRule::omit_absent));

// The summary goes with each window; either dump can be missing without the other.
PLORIMETH_RECORD(ProtocolObservationReplayWindow, required("summary", &T::summary),
                 optional("sample_dump", &T::sample_dump, WriteRule::omit_absent),
                 optional("event_dump", &T::event_dump, WriteRule::omit_absent));
