#include "protocol/replay/event_stream_dumps.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

template <> struct codec::RecordSpec<ProtocolEventStreamInspectionSession> {
    using T = ProtocolEventStreamInspectionSession;
    static constexpr std::string_view type_name = "ProtocolEventStreamInspectionSession";
    static constexpr auto fields = codec::fields(
        codec::required("descriptor", &T::descriptor),
        codec::defaulted("behavior_timeline", &T::behavior_timeline),
        codec::required("chunks", &T::chunks));
};

template <> struct codec::RecordSpec<ProtocolEventStreamDumpBounds> {
    using T = ProtocolEventStreamDumpBounds;
    static constexpr std::string_view type_name = "ProtocolEventStreamDumpBounds";
    static constexpr auto fields = codec::fields(
        codec::defaulted("record_count_limit", &T::record_count_limit, WriteRule::omit_absent),
        codec::defaulted("start_timestamp", &T::start_timestamp, WriteRule::omit_absent),
        codec::defaulted("end_timestamp", &T::end_timestamp, WriteRule::omit_absent),
        codec::defaulted("start_chunk_sequence", &T::start_chunk_sequence, WriteRule::omit_absent),
        codec::defaulted("end_chunk_sequence", &T::end_chunk_sequence, WriteRule::omit_absent),
        codec::defaulted("event_kind_indexes", &T::event_kind_indexes, WriteRule::omit_empty),
        codec::defaulted("source_indexes", &T::source_indexes, WriteRule::omit_empty),
        codec::defaulted("byte_limit", &T::byte_limit, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolEventStreamInspectRequest> {
    using T = ProtocolEventStreamInspectRequest;
    static constexpr std::string_view type_name = "ProtocolEventStreamInspectRequest";
    static constexpr auto fields = codec::fields(codec::required("session", &T::session));
};

template <> struct codec::RecordSpec<ProtocolEventStreamDumpRequest> {
    using T = ProtocolEventStreamDumpRequest;
    static constexpr std::string_view type_name = "ProtocolEventStreamDumpRequest";
    static constexpr auto fields = codec::fields(codec::required("session", &T::session),
                                                 codec::required("bounds", &T::bounds));
};

template <> struct codec::RecordSpec<ProtocolEventStreamArtifactInspectRequest> {
    using T = ProtocolEventStreamArtifactInspectRequest;
    static constexpr std::string_view type_name = "ProtocolEventStreamArtifactInspectRequest";
    static constexpr auto fields = codec::fields(codec::required("artifact", &T::artifact));
};

template <> struct codec::RecordSpec<ProtocolEventStreamArtifactDumpRequest> {
    using T = ProtocolEventStreamArtifactDumpRequest;
    static constexpr std::string_view type_name = "ProtocolEventStreamArtifactDumpRequest";
    static constexpr auto fields = codec::fields(codec::required("artifact", &T::artifact),
                                                 codec::required("bounds", &T::bounds));
};

template <> struct codec::RecordSpec<ProtocolEventStreamDumpEvent> {
    using T = ProtocolEventStreamDumpEvent;
    static constexpr std::string_view type_name = "ProtocolEventStreamDumpEvent";
    static constexpr auto fields = codec::fields(
        codec::required("timestamp", &T::timestamp),
        codec::required("event_kind_id", &T::event_kind_id),
        codec::required("event_kind_index", &T::event_kind_index),
        codec::optional("source_id", &T::source_id),
        codec::optional("source_index", &T::source_index),
        codec::required("event_flag_ids", &T::event_flag_ids),
        codec::required("event_flag_indexes", &T::event_flag_indexes),
        codec::required("payload_hex", &T::payload_hex));
};

template <> struct codec::RecordSpec<ProtocolEventStreamDump> {
    using T = ProtocolEventStreamDump;
    static constexpr std::string_view type_name = "ProtocolEventStreamDump";
    static constexpr auto fields = codec::fields(
        codec::required("descriptor", &T::descriptor),
        codec::required("bounds", &T::bounds),
        codec::required("chunk_metadata", &T::chunk_metadata),
        codec::required("events", &T::events),
        codec::required("truncated", &T::truncated));
};

template <> struct codec::RecordSpec<ProtocolEventStreamSinkAdmission> {
    using T = ProtocolEventStreamSinkAdmission;
    static constexpr std::string_view type_name = "ProtocolEventStreamSinkAdmission";
    static constexpr auto fields = codec::fields(codec::required("storage", &T::storage),
                                                 codec::required("visualization", &T::visualization));
};

template <> struct codec::RecordSpec<ProtocolEventStreamLossSignal> {
    using T = ProtocolEventStreamLossSignal;
    static constexpr std::string_view type_name = "ProtocolEventStreamLossSignal";
    static constexpr auto fields = codec::fields(
        codec::required("code", &T::code),
        codec::optional("event_count", &T::event_count, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolEventStreamEventFlagCount> {
    using T = ProtocolEventStreamEventFlagCount;
    static constexpr std::string_view type_name = "ProtocolEventStreamEventFlagCount";
    static constexpr auto fields = codec::fields(codec::required("event_flag_id", &T::event_flag_id),
                                                 codec::required("event_count", &T::event_count));
};

template <> struct codec::RecordSpec<ProtocolEventStreamSessionSummary> {
    using T = ProtocolEventStreamSessionSummary;
    static constexpr std::string_view type_name = "ProtocolEventStreamSessionSummary";
    static constexpr auto fields = codec::fields(
        codec::required("sink_admission", &T::sink_admission),
        codec::required("accepted_event_count", &T::accepted_event_count),
        codec::required("chunk_count", &T::chunk_count),
        codec::required("retained_event_count", &T::retained_event_count),
        codec::required("retained_chunk_count", &T::retained_chunk_count),
        codec::required("dropped_event_count", &T::dropped_event_count),
        codec::required("filtered_event_count", &T::filtered_event_count),
        codec::required("overwritten_event_count", &T::overwritten_event_count),
        codec::required("recording_limit_policy", &T::recording_limit_policy),
        codec::optional("effective_recording_limit_bytes", &T::effective_recording_limit_bytes,
                        WriteRule::omit_absent),
        codec::required("loss_signals", &T::loss_signals),
        codec::required("producer_event_flag_counts", &T::producer_event_flag_counts),
        codec::required("diagnostics", &T::diagnostics));
};

template struct codec::Codec<ProtocolEventStreamInspectionSession>;
template struct codec::Codec<ProtocolEventStreamDumpBounds>;
template struct codec::Codec<ProtocolEventStreamInspectRequest>;
template struct codec::Codec<ProtocolEventStreamDumpRequest>;
template struct codec::Codec<ProtocolEventStreamArtifactInspectRequest>;
template struct codec::Codec<ProtocolEventStreamArtifactDumpRequest>;
template struct codec::Codec<ProtocolEventStreamDumpEvent>;
template struct codec::Codec<ProtocolEventStreamDump>;
template struct codec::Codec<ProtocolEventStreamSinkAdmission>;
template struct codec::Codec<ProtocolEventStreamLossSignal>;
template struct codec::Codec<ProtocolEventStreamEventFlagCount>;
template struct codec::Codec<ProtocolEventStreamSessionSummary>;
