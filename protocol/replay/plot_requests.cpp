#include "protocol/replay/plot_requests.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethXyRequest> {
    using T = ProtocolObservationReplayPlorimethXyRequest;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethXyRequest";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::optional("sample_artifact_id", &T::sample_artifact_id),
        codec::required("x_channel_id", &T::x_channel_id),
        codec::required("y_channel_id", &T::y_channel_id),
        codec::required("time_range", &T::time_range),
        codec::defaulted("frame_offset", &T::frame_offset));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethSpectrumRequest> {
    using T = ProtocolObservationReplayPlorimethSpectrumRequest;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethSpectrumRequest";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::defaulted("sample_artifact_id", &T::sample_artifact_id),
        codec::required("channel_id", &T::channel_id),
        codec::required("time_range", &T::time_range),
        codec::defaulted("max_bin_count", &T::max_bin_count));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethViewRequest> {
    using T = ProtocolObservationReplayPlorimethViewRequest;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethViewRequest";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::defaulted("sample_artifact_id", &T::sample_artifact_id),
        codec::required("viewport", &T::viewport));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethTileRequest> {
    using T = ProtocolObservationReplayPlorimethTileRequest;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethTileRequest";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::defaulted("sample_artifact_id", &T::sample_artifact_id),
        codec::defaulted("selected_channel_ids", &T::selected_channel_ids),
        codec::required("time_range", &T::time_range),
        codec::defaulted("target_bucket_us", &T::target_bucket_us),
        codec::defaulted("target_bucket_count", &T::target_bucket_count),
        codec::defaulted("level_id", &T::level_id),
        codec::defaulted("max_tile_count", &T::max_tile_count),
        codec::defaulted("max_bucket_count", &T::max_bucket_count),
        codec::defaulted("sidecar_policy", &T::sidecar_policy));
};

template struct codec::Codec<ProtocolObservationReplayPlorimethXyRequest>;
template struct codec::Codec<ProtocolObservationReplayPlorimethSpectrumRequest>;
template struct codec::Codec<ProtocolObservationReplayPlorimethViewRequest>;
template struct codec::Codec<ProtocolObservationReplayPlorimethTileRequest>;
