#include "protocol/replay/replay_summary.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

template <> struct codec::RecordSpec<ProtocolObservationReplayViewing> {
    using T = ProtocolObservationReplayViewing;
    static constexpr std::string_view type_name = "ProtocolObservationReplayViewing";
    static constexpr auto fields = codec::fields(codec::optional("replay", &T::replay));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayAdapter> {
    using T = ProtocolObservationReplayAdapter;
    static constexpr std::string_view type_name = "ProtocolObservationReplayAdapter";
    static constexpr auto fields = codec::fields(
        codec::required("backend_id", &T::backend_id), codec::required("adapter_id", &T::adapter_id),
        codec::optional("display_name", &T::display_name, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayTimebase> {
    using T = ProtocolObservationReplayTimebase;
    static constexpr std::string_view type_name = "ProtocolObservationReplayTimebase";
    static constexpr auto fields = codec::fields(codec::required("timebase_id", &T::timebase_id),
                                                 codec::required("authority", &T::authority));
};

template <> struct codec::RecordSpec<ProtocolObservationProducerArtifactCorrelationReference> {
    using T = ProtocolObservationProducerArtifactCorrelationReference;
    static constexpr std::string_view type_name = "ProtocolObservationProducerArtifactCorrelationReference";
    static constexpr auto fields = codec::fields(
        codec::required("relation_kind", &T::relation_kind),
        codec::required("target_kind", &T::target_kind), codec::required("target_id", &T::target_id),
        codec::defaulted("target_uri", &T::target_uri, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayArtifact> {
    using T = ProtocolObservationReplayArtifact;
    static constexpr std::string_view type_name = "ProtocolObservationReplayArtifact";
    static constexpr auto fields = codec::fields(
        codec::required("stream_kind", &T::stream_kind), codec::required("artifact", &T::artifact),
        codec::required("correlation_refs", &T::correlation_refs));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayTrackGeneration> {
    using T = ProtocolObservationReplayTrackGeneration;
    static constexpr std::string_view type_name = "ProtocolObservationReplayTrackGeneration";
    static constexpr auto fields = codec::fields(
        codec::required("generation_id", &T::generation_id),
        codec::required("role", &T::role),
        codec::optional("artifact", &T::artifact, WriteRule::omit_absent),
        codec::required("status", &T::status),
        codec::required("content_revision", &T::content_revision),
        codec::optional("covered_time_extent", &T::covered_time_extent, WriteRule::omit_absent),
        codec::required("supersedes_generation_ids", &T::supersedes_generation_ids),
        codec::required("diagnostics", &T::diagnostics));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayTrack> {
    using T = ProtocolObservationReplayTrack;
    static constexpr std::string_view type_name = "ProtocolObservationReplayTrack";
    static constexpr auto fields = codec::fields(
        codec::required("track_id", &T::track_id),
        codec::required("stream_kind", &T::stream_kind),
        codec::required("content_revision", &T::content_revision),
        codec::required("bandwidth_class", &T::bandwidth_class),
        codec::required("transport_placement", &T::transport_placement),
        codec::required("backing_generations", &T::backing_generations),
        codec::optional("artifact", &T::artifact, WriteRule::omit_absent),
        codec::required("correlation_refs", &T::correlation_refs),
        codec::required("diagnostics", &T::diagnostics));
};

template <> struct codec::RecordSpec<ProtocolObservationReplaySummary> {
    using T = ProtocolObservationReplaySummary;
    static constexpr std::string_view type_name = "ProtocolObservationReplaySummary";
    static constexpr auto fields = codec::fields(
        codec::required("replay_id", &T::replay_id),
        codec::required("revision", &T::revision),
        codec::optional("recorded_at", &T::recorded_at, WriteRule::omit_absent),
        codec::optional("name", &T::name, WriteRule::omit_absent),
        codec::optional("description", &T::description, WriteRule::omit_absent),
        codec::optional("total_size_bytes", &T::total_size_bytes, WriteRule::omit_absent),
        codec::optional("folder_id", &T::folder_id, WriteRule::omit_absent),
        codec::optional("archived_at", &T::archived_at, WriteRule::omit_absent),
        codec::optional("archive_expires_at", &T::archive_expires_at, WriteRule::omit_absent),
        codec::optional("adapter", &T::adapter, WriteRule::omit_absent),
        codec::optional("persistence_state", &T::persistence_state, WriteRule::omit_absent),
        codec::optional("is_current_temporary", &T::is_current_temporary, WriteRule::omit_absent),
        codec::required("observation_session_ids", &T::observation_session_ids),
        codec::required("timebase", &T::timebase),
        codec::required("tracks", &T::tracks),
        codec::optional("publication_ordering_token", &T::publication_ordering_token,
                        WriteRule::omit_absent),
        codec::optional("adapter_diagnostic_log", &T::adapter_diagnostic_log, WriteRule::omit_absent),
        codec::optional("observation_problem", &T::observation_problem, WriteRule::omit_absent),
        codec::required("diagnostics", &T::diagnostics));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayRepairInvocation> {
    using T = ProtocolObservationReplayRepairInvocation;
    static constexpr std::string_view type_name = "ProtocolObservationReplayRepairInvocation";
    static constexpr auto fields = codec::fields(
        codec::required("preview_operation", &T::preview_operation),
        codec::required("run_operation", &T::run_operation),
        codec::defaulted("reason_codes", &T::reason_codes, WriteRule::omit_empty));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayRepairAvailability> {
    using T = ProtocolObservationReplayRepairAvailability;
    static constexpr std::string_view type_name = "ProtocolObservationReplayRepairAvailability";
    static constexpr auto fields = codec::fields(
        codec::required("available", &T::available),
        codec::required("recommended", &T::recommended),
        codec::defaulted("reason_codes", &T::reason_codes, WriteRule::omit_empty),
        codec::optional("invocation", &T::invocation, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayList> {
    using T = ProtocolObservationReplayList;
    static constexpr std::string_view type_name = "ProtocolObservationReplayList";
    static constexpr auto fields = codec::fields(
        codec::required("replays", &T::replays),
        codec::optional("observation_problem", &T::observation_problem, WriteRule::omit_absent),
        codec::optional("next_cursor", &T::next_cursor, WriteRule::omit_absent),
        codec::defaulted("diagnostics", &T::diagnostics, WriteRule::omit_empty),
        codec::optional("subsystem_health", &T::subsystem_health, WriteRule::omit_absent),
        codec::optional("repair", &T::repair, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayDescription> {
    using T = ProtocolObservationReplayDescription;
    static constexpr std::string_view type_name = "ProtocolObservationReplayDescription";
    static constexpr auto fields = codec::fields(
        codec::required("summary", &T::summary),
        codec::optional("display_time_origin_us", &T::display_time_origin_us, WriteRule::omit_absent),
        codec::optional("sample_time_extent", &T::sample_time_extent, WriteRule::omit_absent),
        codec::optional("replay_time_extent", &T::replay_time_extent, WriteRule::omit_absent),
        codec::optional("sample_descriptor", &T::sample_descriptor, WriteRule::omit_absent),
        codec::optional("event_descriptor", &T::event_descriptor, WriteRule::omit_absent),
        codec::optional("sample_displays_applicable", &T::sample_displays_applicable,
                        WriteRule::omit_absent),
        codec::defaulted("raster_views", &T::raster_views, WriteRule::omit_empty),
        codec::defaulted("scene_views", &T::scene_views, WriteRule::omit_empty),
        codec::optional("event_marker_index", &T::event_marker_index, WriteRule::omit_absent),
        codec::optional("running_context_occurrence_index", &T::running_context_occurrence_index,
                        WriteRule::omit_absent),
        codec::optional("state_occurrence_index", &T::state_occurrence_index, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayWindow> {
    using T = ProtocolObservationReplayWindow;
    static constexpr std::string_view type_name = "ProtocolObservationReplayWindow";
    static constexpr auto fields = codec::fields(
        codec::required("summary", &T::summary),
        codec::optional("sample_dump", &T::sample_dump, WriteRule::omit_absent),
        codec::optional("event_dump", &T::event_dump, WriteRule::omit_absent));
};

template struct codec::Codec<ProtocolObservationReplayViewing>;
template struct codec::Codec<ProtocolObservationReplayAdapter>;
template struct codec::Codec<ProtocolObservationReplayTimebase>;
template struct codec::Codec<ProtocolObservationProducerArtifactCorrelationReference>;
template struct codec::Codec<ProtocolObservationReplayArtifact>;
template struct codec::Codec<ProtocolObservationReplayTrackGeneration>;
template struct codec::Codec<ProtocolObservationReplayTrack>;
template struct codec::Codec<ProtocolObservationReplaySummary>;
template struct codec::Codec<ProtocolObservationReplayRepairInvocation>;
template struct codec::Codec<ProtocolObservationReplayRepairAvailability>;
template struct codec::Codec<ProtocolObservationReplayList>;
template struct codec::Codec<ProtocolObservationReplayDescription>;
template struct codec::Codec<ProtocolObservationReplayWindow>;
