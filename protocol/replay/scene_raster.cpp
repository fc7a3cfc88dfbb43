#include "protocol/replay/scene_raster.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<ProtocolReadObservationLiveSceneFrame> {
    using T = ProtocolReadObservationLiveSceneFrame;
    static constexpr std::string_view type_name = "ProtocolReadObservationLiveSceneFrame";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("live_session_id", &T::live_session_id),
        codec::required("ingestion_session_id", &T::ingestion_session_id),
        codec::required("view_id", &T::view_id),
        codec::required("request_generation", &T::request_generation));
};

template <> struct codec::RecordSpec<ProtocolReadObservationReplaySceneFrame> {
    using T = ProtocolReadObservationReplaySceneFrame;
    static constexpr std::string_view type_name = "ProtocolReadObservationReplaySceneFrame";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("replay_revision", &T::replay_revision),
        codec::required("event_artifact_id", &T::event_artifact_id),
        codec::required("view_id", &T::view_id),
        codec::required("cursor_us", &T::cursor_us),
        codec::required("request_generation", &T::request_generation));
};

template <> struct codec::RecordSpec<ProtocolReadObservationLiveRasterPackets> {
    using T = ProtocolReadObservationLiveRasterPackets;
    static constexpr std::string_view type_name = "ProtocolReadObservationLiveRasterPackets";
    static constexpr auto fields = codec::fields(
        codec::required("live_session_id", &T::live_session_id),
        codec::required("ingestion_session_id", &T::ingestion_session_id),
        codec::required("view_id", &T::view_id),
        codec::required("request_generation", &T::request_generation),
        codec::optional("after_sequence", &T::after_sequence),
        codec::required("max_payload_bytes", &T::max_payload_bytes));
};

template <> struct codec::RecordSpec<ProtocolReadObservationReplayRasterPrefix> {
    using T = ProtocolReadObservationReplayRasterPrefix;
    static constexpr std::string_view type_name = "ProtocolReadObservationReplayRasterPrefix";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("replay_revision", &T::replay_revision),
        codec::required("event_artifact_id", &T::event_artifact_id),
        codec::required("view_id", &T::view_id),
        codec::required("cursor_us", &T::cursor_us),
        codec::required("request_generation", &T::request_generation),
        codec::optional("after_sequence", &T::after_sequence),
        codec::required("max_payload_bytes", &T::max_payload_bytes));
};

template <> struct codec::RecordSpec<ProtocolObservationLiveSceneView> {
    using T = ProtocolObservationLiveSceneView;
    static constexpr std::string_view type_name = "ProtocolObservationLiveSceneView";
    static constexpr auto fields = codec::fields(
        codec::required("ingestion_session_id", &T::ingestion_session_id),
        codec::required("view", &T::view));
};

template <> struct codec::RecordSpec<ProtocolObservationReplaySceneView> {
    using T = ProtocolObservationReplaySceneView;
    static constexpr std::string_view type_name = "ProtocolObservationReplaySceneView";
    static constexpr auto fields = codec::fields(
        codec::required("event_artifact_id", &T::event_artifact_id),
        codec::required("view", &T::view),
        codec::optional("first_frame_display_timestamp_us", &T::first_frame_display_timestamp_us));
};

template <> struct codec::RecordSpec<ProtocolObservationLiveRasterView> {
    using T = ProtocolObservationLiveRasterView;
    static constexpr std::string_view type_name = "ProtocolObservationLiveRasterView";
    static constexpr auto fields = codec::fields(
        codec::required("ingestion_session_id", &T::ingestion_session_id),
        codec::required("view", &T::view));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayRasterView> {
    using T = ProtocolObservationReplayRasterView;
    static constexpr std::string_view type_name = "ProtocolObservationReplayRasterView";
    static constexpr auto fields = codec::fields(
        codec::required("event_artifact_id", &T::event_artifact_id),
        codec::required("view", &T::view),
        codec::optional("first_frame_display_timestamp_us", &T::first_frame_display_timestamp_us));
};

template <> struct codec::RecordSpec<ProtocolSceneFramePacket> {
    using T = ProtocolSceneFramePacket;
    static constexpr std::string_view type_name = "ProtocolSceneFramePacket";
    static constexpr auto fields = codec::fields(codec::required("sequence", &T::sequence),
                                                 codec::required("timestamp_us", &T::timestamp_us),
                                                 codec::required("data_base64", &T::data_base64));
};

template <> struct codec::RecordSpec<ProtocolRasterPacket> {
    using T = ProtocolRasterPacket;
    static constexpr std::string_view type_name = "ProtocolRasterPacket";
    static constexpr auto fields = codec::fields(codec::required("sequence", &T::sequence),
                                                 codec::required("timestamp_us", &T::timestamp_us),
                                                 codec::required("key", &T::key),
                                                 codec::required("data_base64", &T::data_base64));
};

template <> struct codec::RecordSpec<ProtocolObservationLiveSceneFrame> {
    using T = ProtocolObservationLiveSceneFrame;
    static constexpr std::string_view type_name = "ProtocolObservationLiveSceneFrame";
    static constexpr auto fields = codec::fields(
        codec::required("live_session_id", &T::live_session_id),
        codec::required("ingestion_session_id", &T::ingestion_session_id),
        codec::required("view_id", &T::view_id),
        codec::required("request_generation", &T::request_generation),
        codec::optional("frame", &T::frame));
};

template <> struct codec::RecordSpec<ProtocolObservationReplaySceneFrame> {
    using T = ProtocolObservationReplaySceneFrame;
    static constexpr std::string_view type_name = "ProtocolObservationReplaySceneFrame";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("replay_revision", &T::replay_revision),
        codec::required("event_artifact_id", &T::event_artifact_id),
        codec::required("view_id", &T::view_id),
        codec::required("cursor_us", &T::cursor_us),
        codec::required("request_generation", &T::request_generation),
        codec::required("coverage", &T::coverage),
        codec::optional("segment_id", &T::segment_id),
        codec::optional("target_display_timestamp_us", &T::target_display_timestamp_us),
        codec::optional("frame", &T::frame));
};

template <> struct codec::RecordSpec<ProtocolObservationLiveRasterPackets> {
    using T = ProtocolObservationLiveRasterPackets;
    static constexpr std::string_view type_name = "ProtocolObservationLiveRasterPackets";
    static constexpr auto fields = codec::fields(
        codec::required("live_session_id", &T::live_session_id),
        codec::required("ingestion_session_id", &T::ingestion_session_id),
        codec::required("view_id", &T::view_id),
        codec::required("request_generation", &T::request_generation),
        codec::required("reset", &T::reset),
        codec::required("packets", &T::packets),
        codec::optional("last_sequence", &T::last_sequence),
        codec::optional("latest_sequence", &T::latest_sequence),
        codec::required("has_more", &T::has_more));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayRasterPrefix> {
    using T = ProtocolObservationReplayRasterPrefix;
    static constexpr std::string_view type_name = "ProtocolObservationReplayRasterPrefix";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("replay_revision", &T::replay_revision),
        codec::required("event_artifact_id", &T::event_artifact_id),
        codec::required("view_id", &T::view_id),
        codec::required("cursor_us", &T::cursor_us),
        codec::required("request_generation", &T::request_generation),
        codec::required("coverage", &T::coverage),
        codec::optional("segment_id", &T::segment_id),
        codec::optional("target_sequence", &T::target_sequence),
        codec::optional("target_source_timestamp_us", &T::target_source_timestamp_us),
        codec::optional("target_display_timestamp_us", &T::target_display_timestamp_us),
        codec::required("packets", &T::packets),
        codec::optional("last_sequence", &T::last_sequence),
        codec::required("has_more", &T::has_more));
};

template struct codec::Codec<ProtocolReadObservationLiveSceneFrame>;
template struct codec::Codec<ProtocolReadObservationReplaySceneFrame>;
template struct codec::Codec<ProtocolReadObservationLiveRasterPackets>;
template struct codec::Codec<ProtocolReadObservationReplayRasterPrefix>;
template struct codec::Codec<ProtocolObservationLiveSceneView>;
template struct codec::Codec<ProtocolObservationReplaySceneView>;
template struct codec::Codec<ProtocolObservationLiveRasterView>;
template struct codec::Codec<ProtocolObservationReplayRasterView>;
template struct codec::Codec<ProtocolSceneFramePacket>;
template struct codec::Codec<ProtocolRasterPacket>;
template struct codec::Codec<ProtocolObservationLiveSceneFrame>;
template struct codec::Codec<ProtocolObservationReplaySceneFrame>;
template struct codec::Codec<ProtocolObservationLiveRasterPackets>;
template struct codec::Codec<ProtocolObservationReplayRasterPrefix>;
