#include "protocol/replay/sample_stream_dumps.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

template <> struct codec::RecordSpec<ProtocolSampleStreamStorageIntentPromoteOnComplete> {
    using T = ProtocolSampleStreamStorageIntentPromoteOnComplete;
    static constexpr std::string_view type_name = "ProtocolSampleStreamStorageIntentPromoteOnComplete";
    static constexpr auto fields = codec::fields(codec::required("name", &T::name));
};

template <> struct codec::UnionSpec<ProtocolSampleStreamStorageIntent> {
    static constexpr std::string_view type_name = "ProtocolSampleStreamStorageIntent";
    static constexpr auto variants = codec::variants(
        codec::bare("none", "None"), codec::bare("temporary", "Temporary"),
        codec::fields_variant("promote_on_complete", "PromoteOnComplete"));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamInspectionIntent> {
    using T = ProtocolSampleStreamInspectionIntent;
    static constexpr std::string_view type_name = "ProtocolSampleStreamInspectionIntent";
    static constexpr auto fields = codec::fields(
        codec::required("visualization", &T::visualization),
        codec::required("storage", &T::storage),
        codec::required("storage_overflow", &T::storage_overflow),
        codec::defaulted("recording_limit_policy", &T::recording_limit_policy),
        codec::required("max_stream_bytes", &T::max_stream_bytes),
        codec::required("storage_buffer_max_bytes", &T::storage_buffer_max_bytes));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamDumpBounds> {
    using T = ProtocolSampleStreamDumpBounds;
    static constexpr std::string_view type_name = "ProtocolSampleStreamDumpBounds";
    static constexpr auto fields = codec::fields(
        codec::defaulted("frame_count_limit", &T::frame_count_limit, WriteRule::omit_absent),
        codec::defaulted("start_sample_index", &T::start_sample_index, WriteRule::omit_absent),
        codec::defaulted("end_sample_index", &T::end_sample_index, WriteRule::omit_absent),
        codec::defaulted("start_timestamp_us", &T::start_timestamp_us, WriteRule::omit_absent),
        codec::defaulted("end_timestamp_us", &T::end_timestamp_us, WriteRule::omit_absent),
        codec::defaulted("start_frame_sequence", &T::start_frame_sequence, WriteRule::omit_absent),
        codec::defaulted("end_frame_sequence", &T::end_frame_sequence, WriteRule::omit_absent),
        codec::defaulted("channel_ids", &T::channel_ids, WriteRule::omit_empty),
        codec::defaulted("byte_limit", &T::byte_limit, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamInspectionSession> {
    using T = ProtocolSampleStreamInspectionSession;
    static constexpr std::string_view type_name = "ProtocolSampleStreamInspectionSession";
    static constexpr auto fields = codec::fields(
        codec::required("descriptor", &T::descriptor),
        codec::required("frames", &T::frames),
        codec::defaulted("intent", &T::intent));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamInspectRequest> {
    using T = ProtocolSampleStreamInspectRequest;
    static constexpr std::string_view type_name = "ProtocolSampleStreamInspectRequest";
    static constexpr auto fields = codec::fields(codec::required("session", &T::session));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamDumpRequest> {
    using T = ProtocolSampleStreamDumpRequest;
    static constexpr std::string_view type_name = "ProtocolSampleStreamDumpRequest";
    static constexpr auto fields = codec::fields(codec::required("session", &T::session),
                                                 codec::required("bounds", &T::bounds));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamArtifactInspectRequest> {
    using T = ProtocolSampleStreamArtifactInspectRequest;
    static constexpr std::string_view type_name = "ProtocolSampleStreamArtifactInspectRequest";
    static constexpr auto fields = codec::fields(codec::required("artifact", &T::artifact));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamArtifactDumpRequest> {
    using T = ProtocolSampleStreamArtifactDumpRequest;
    static constexpr std::string_view type_name = "ProtocolSampleStreamArtifactDumpRequest";
    static constexpr auto fields = codec::fields(codec::required("artifact", &T::artifact),
                                                 codec::required("bounds", &T::bounds));
};

codec::Result<ProtocolSampleStreamRawValue> codec::Codec<ProtocolSampleStreamRawValue>::read(
    codec::Source&) {
    return codec::fail("expected value");
}

void codec::Codec<ProtocolSampleStreamRawValue>::write(const ProtocolSampleStreamRawValue& value,
                                                       codec::Sink& sink) {
    if (const auto* i = std::get_if<std::int64_t>(&value.value)) sink.i64(*i);
    else if (const auto* f = std::get_if<double>(&value.value)) sink.f64(*f);  // null when not finite
    else sink.null();
}

template <> struct codec::RecordSpec<ProtocolSampleStreamJsonSample> {
    using T = ProtocolSampleStreamJsonSample;
    static constexpr std::string_view type_name = "ProtocolSampleStreamJsonSample";
    static constexpr auto fields = codec::fields(codec::required("channel_id", &T::channel_id),
                                                 codec::required("raw_value", &T::raw_value));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamJsonFrame> {
    using T = ProtocolSampleStreamJsonFrame;
    static constexpr std::string_view type_name = "ProtocolSampleStreamJsonFrame";
    static constexpr auto fields = codec::fields(
        codec::required("sequence", &T::sequence),
        codec::required("sample_index", &T::sample_index),
        codec::required("timestamp_us", &T::timestamp_us),
        codec::optional("source_timestamp_us", &T::source_timestamp_us, WriteRule::omit_absent),
        codec::required("service", &T::service),
        codec::required("quality_flags", &T::quality_flags),
        codec::required("samples", &T::samples));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamDump> {
    using T = ProtocolSampleStreamDump;
    static constexpr std::string_view type_name = "ProtocolSampleStreamDump";
    static constexpr auto fields = codec::fields(
        codec::required("descriptor", &T::descriptor),
        codec::required("bounds", &T::bounds),
        codec::required("frame_metadata", &T::frame_metadata),
        codec::required("frames", &T::frames),
        codec::required("truncated", &T::truncated));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamStoragePressure> {
    using T = ProtocolSampleStreamStoragePressure;
    static constexpr std::string_view type_name = "ProtocolSampleStreamStoragePressure";
    static constexpr auto fields = codec::fields(
        codec::required("status", &T::status),
        codec::required("writer_lag_bytes", &T::writer_lag_bytes),
        codec::required("buffer_max_bytes", &T::buffer_max_bytes),
        codec::required("max_stream_bytes_reached", &T::max_stream_bytes_reached),
        codec::required("last_session_replay_available", &T::last_session_replay_available),
        codec::optional("message", &T::message));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamSessionSummary> {
    using T = ProtocolSampleStreamSessionSummary;
    static constexpr std::string_view type_name = "ProtocolSampleStreamSessionSummary";
    static constexpr auto fields = codec::fields(
        codec::required("sink_admission", &T::sink_admission),
        codec::required("accepted_frame_count", &T::accepted_frame_count),
        codec::required("retained_first_frame_index", &T::retained_first_frame_index),
        codec::required("retained_frame_count", &T::retained_frame_count),
        codec::optional("retained_time_extent", &T::retained_time_extent),
        codec::required("visualization_frame_count", &T::visualization_frame_count),
        codec::required("byte_count", &T::byte_count),
        codec::optional("time_range_us", &T::time_range_us),
        codec::required("storage_pressure", &T::storage_pressure),
        codec::optional("published_storage", &T::published_storage),
        codec::required("diagnostics", &T::diagnostics));
};

template struct codec::Codec<ProtocolSampleStreamStorageIntent>;
template struct codec::Codec<ProtocolSampleStreamInspectionIntent>;
template struct codec::Codec<ProtocolSampleStreamDumpBounds>;
template struct codec::Codec<ProtocolSampleStreamInspectionSession>;
template struct codec::Codec<ProtocolSampleStreamInspectRequest>;
template struct codec::Codec<ProtocolSampleStreamDumpRequest>;
template struct codec::Codec<ProtocolSampleStreamArtifactInspectRequest>;
template struct codec::Codec<ProtocolSampleStreamArtifactDumpRequest>;
template struct codec::Codec<ProtocolSampleStreamJsonSample>;
template struct codec::Codec<ProtocolSampleStreamJsonFrame>;
template struct codec::Codec<ProtocolSampleStreamDump>;
template struct codec::Codec<ProtocolSampleStreamStoragePressure>;
template struct codec::Codec<ProtocolSampleStreamSessionSummary>;
