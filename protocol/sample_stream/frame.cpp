#include "protocol/sample_stream/frame.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<ProtocolSampleStreamFrameIntegrityStatus> {
    static constexpr std::string_view type_name = "ProtocolSampleStreamFrameIntegrityStatus";
    static constexpr std::array<std::string_view, 4> names = {"not_present", "provided", "verified", "invalid"};
};
template <> struct codec::EnumSpec<ProtocolSampleStreamSinkAdmissionStatus> {
    static constexpr std::string_view type_name = "ProtocolSampleStreamSinkAdmissionStatus";
    static constexpr std::array<std::string_view, 4> names = {"not_requested", "accepted", "rejected", "pending"};
};
template <> struct codec::EnumSpec<ProtocolSampleStreamStoragePressureStatus> {
    static constexpr std::string_view type_name = "ProtocolSampleStreamStoragePressureStatus";
    static constexpr std::array<std::string_view, 4> names = {"ok", "pressure", "degraded", "stopped"};
};

template <> struct codec::RecordSpec<ProtocolSampleStreamFrameIntegrity> {
    using T = ProtocolSampleStreamFrameIntegrity;
    static constexpr std::string_view type_name = "ProtocolSampleStreamFrameIntegrity";
    static constexpr auto fields = codec::fields(codec::required("status", &T::status),
                                                 codec::optional("checksum", &T::checksum));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamFrameMetadata> {
    using T = ProtocolSampleStreamFrameMetadata;
    static constexpr std::string_view type_name = "ProtocolSampleStreamFrameMetadata";
    static constexpr auto fields = codec::fields(
        codec::required("sequence", &T::sequence),
        codec::required("body_len", &T::body_len),
        codec::required("sample_index", &T::sample_index),
        codec::required("timestamp_us", &T::timestamp_us),
        codec::optional("source_timestamp_us", &T::source_timestamp_us, WriteRule::omit_absent),
        codec::required("service", &T::service),
        codec::required("quality_flags", &T::quality_flags),
        codec::required("integrity", &T::integrity));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamFrame> {
    using T = ProtocolSampleStreamFrame;
    static constexpr std::string_view type_name = "ProtocolSampleStreamFrame";
    static constexpr auto fields = codec::fields(codec::required("metadata", &T::metadata),
                                                 codec::required("body_hex", &T::body_hex));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamSinkAdmission> {
    using T = ProtocolSampleStreamSinkAdmission;
    static constexpr std::string_view type_name = "ProtocolSampleStreamSinkAdmission";
    static constexpr auto fields = codec::fields(codec::required("storage", &T::storage),
                                                 codec::required("visualization", &T::visualization));
};

template <> struct codec::RecordSpec<ProtocolDiagnostic> {
    using T = ProtocolDiagnostic;
    static constexpr std::string_view type_name = "ProtocolDiagnostic";
    static constexpr auto fields = codec::fields(codec::required("code", &T::code),
                                                 codec::required("message", &T::message));
};

template <> struct codec::RecordSpec<ProtocolDeviceBindingProjectState> {
    using T = ProtocolDeviceBindingProjectState;
    static constexpr std::string_view type_name = "ProtocolDeviceBindingProjectState";
    static constexpr auto fields = codec::fields(codec::required("state", &T::state));
};

template struct codec::Codec<ProtocolSampleStreamFrameIntegrityStatus>;
template struct codec::Codec<ProtocolSampleStreamSinkAdmissionStatus>;
template struct codec::Codec<ProtocolSampleStreamStoragePressureStatus>;
template struct codec::Codec<ProtocolSampleStreamFrameIntegrity>;
template struct codec::Codec<ProtocolSampleStreamFrameMetadata>;
template struct codec::Codec<ProtocolSampleStreamFrame>;
template struct codec::Codec<ProtocolSampleStreamSinkAdmission>;
template struct codec::Codec<ProtocolDiagnostic>;
template struct codec::Codec<ProtocolDeviceBindingProjectState>;
