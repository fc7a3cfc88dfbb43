#include "protocol/replay/replay_requests.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<ProtocolObservationReplayListRequest> {
    using T = ProtocolObservationReplayListRequest;
    static constexpr std::string_view type_name = "ProtocolObservationReplayListRequest";
    static constexpr auto fields = codec::fields(codec::defaulted("max_replays", &T::max_replays),
                                                 codec::defaulted("cursor", &T::cursor));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayRepairRequest> {
    using T = ProtocolObservationReplayRepairRequest;
    static constexpr std::string_view type_name = "ProtocolObservationReplayRepairRequest";
    static constexpr auto fields = codec::fields(codec::defaulted("reason_code", &T::reason_code));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayDescribeRequest> {
    using T = ProtocolObservationReplayDescribeRequest;
    static constexpr std::string_view type_name = "ProtocolObservationReplayDescribeRequest";
    static constexpr auto fields = codec::fields(codec::required("replay", &T::replay));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayWindowRequest> {
    using T = ProtocolObservationReplayWindowRequest;
    static constexpr std::string_view type_name = "ProtocolObservationReplayWindowRequest";
    static constexpr auto fields = codec::fields(codec::required("replay", &T::replay),
                                                 codec::defaulted("sample_bounds", &T::sample_bounds),
                                                 codec::defaulted("event_bounds", &T::event_bounds));
};

template <> struct codec::RecordSpec<ProtocolArchivedObservationReplayListRequest> {
    using T = ProtocolArchivedObservationReplayListRequest;
    static constexpr std::string_view type_name = "ProtocolArchivedObservationReplayListRequest";
    static constexpr auto fields = codec::fields(codec::defaulted("max_replays", &T::max_replays));
};

template <> struct codec::RecordSpec<ProtocolUpdateObservationReplayMetadata> {
    using T = ProtocolUpdateObservationReplayMetadata;
    static constexpr std::string_view type_name = "ProtocolUpdateObservationReplayMetadata";
    static constexpr auto fields = codec::fields(codec::required("replay", &T::replay),
                                                 codec::required("name", &T::name),
                                                 codec::required("description", &T::description));
};

template <> struct codec::RecordSpec<ProtocolArchiveObservationReplay> {
    using T = ProtocolArchiveObservationReplay;
    static constexpr std::string_view type_name = "ProtocolArchiveObservationReplay";
    static constexpr auto fields = codec::fields(codec::required("replay", &T::replay));
};

template <> struct codec::RecordSpec<ProtocolExportObservationRecording> {
    using T = ProtocolExportObservationRecording;
    static constexpr std::string_view type_name = "ProtocolExportObservationRecording";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay), codec::required("destination_path", &T::destination_path));
};

template <> struct codec::RecordSpec<ProtocolImportObservationRecording> {
    using T = ProtocolImportObservationRecording;
    static constexpr std::string_view type_name = "ProtocolImportObservationRecording";
    static constexpr auto fields = codec::fields(codec::required("source_path", &T::source_path));
};

template <> struct codec::RecordSpec<ProtocolRestoreObservationReplay> {
    using T = ProtocolRestoreObservationReplay;
    static constexpr std::string_view type_name = "ProtocolRestoreObservationReplay";
    static constexpr auto fields = codec::fields(codec::required("replay", &T::replay));
};

template <> struct codec::RecordSpec<ProtocolDeleteArchivedObservationReplayPermanently> {
    using T = ProtocolDeleteArchivedObservationReplayPermanently;
    static constexpr std::string_view type_name = "ProtocolDeleteArchivedObservationReplayPermanently";
    static constexpr auto fields = codec::fields(codec::required("replay", &T::replay));
};

template struct codec::Codec<ProtocolObservationReplayListRequest>;
template struct codec::Codec<ProtocolObservationReplayRepairRequest>;
template struct codec::Codec<ProtocolObservationReplayDescribeRequest>;
template struct codec::Codec<ProtocolObservationReplayWindowRequest>;
template struct codec::Codec<ProtocolArchivedObservationReplayListRequest>;
template struct codec::Codec<ProtocolUpdateObservationReplayMetadata>;
template struct codec::Codec<ProtocolArchiveObservationReplay>;
template struct codec::Codec<ProtocolExportObservationRecording>;
template struct codec::Codec<ProtocolImportObservationRecording>;
template struct codec::Codec<ProtocolRestoreObservationReplay>;
template struct codec::Codec<ProtocolDeleteArchivedObservationReplayPermanently>;
